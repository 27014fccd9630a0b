#include "StatsFixture.h"
#include "support/StoreFaults.h"

#include "stats/KeyboardMap.h"
#include "stats/MapView.h"
#include "store/StoreError.h"

#include <QLocale>
#include <memory>

namespace {
const QString Space = QStringLiteral("space");
}

class TestMapView : public QObject {
    Q_OBJECT

    std::unique_ptr<StatsFixture> f;
    std::unique_ptr<MapView> view;
    qint64 id = 0;

    QString text(ControlName name) const { return f->form.text(name); }
    // Labels of a key (1..47) or of the space bar (0): clicks, errors, time.
    QStringList values(int key) const {
        const MapEntry e = key == 0 ? KeyboardMap::spaceEntry() : KeyboardMap::entries().at(key - 1);
        return {text(e.clicks), text(e.errors), text(e.time)};
    }
    void drawCurrent() {
        f->lesson.StatSource = StatSource::Urok;
        view->StatUrok();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void init() {
        f = std::make_unique<StatsFixture>();
        view = std::make_unique<MapView>(f->ctx);
        view->initControls();
        id = f->addStudent();
    }
    void cleanup() {
        view.reset();
        f.reset();
    }

    void startState() {
        QCOMPARE(text(Ctl::btnAbsOtn), MapView::ShowRelative);
        QCOMPARE(text(Ctl::btnTblStat), MapView::ShowSummary);
        QVERIFY(!f->form.isVisible(Ctl::btnAddStat));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 45)), QStringLiteral("L1"));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 188)), QStringLiteral("L4"));
        QVERIFY(!f->form.isFilled(ControlName::numbered(Ctl::dr, 12)));
    }

    void currentExerciseKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("summa");
        QTest::addColumn<int>("error");
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("filled");
        const struct {
            const char* name;
            int key;
            bool shift;
            int summa;
            int error;
            double time;
            const char* character;
            QStringList labels;
            bool filled;
        } rows[] = {
            {"typed key", 18, false, 12, 3, 4.5, "к", {"12", "3", "4,500"}, false},
            {"never typed, with errors", 30, false, 0, 2, 0.0, "а", {"0", "2", "0,000"}, true},
            {"shift: key 1 is Ё", 1, true, 7, 1, 2.25, "Ё", {"7", "1", "2,250"}, false},
            {"shift: key 47 is comma", 47, true, 5, 0, 1.0, ",", {"5", "0", "1,000"}, false},
            {"shift: never typed", 19, true, 0, 0, 0.0, "Е", {"0", "0", "0,000"}, true},
        };
        for (const auto& r : rows)
            QTest::addRow("%s", r.name) << r.key << r.shift << r.summa << r.error << r.time
                                        << QString::fromUtf8(r.character) << r.labels << r.filled;
    }
    void currentExerciseKey() {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, summa);
        QFETCH(int, error);
        QFETCH(double, time);
        QFETCH(QString, character);
        QFETCH(QStringList, labels);
        QFETCH(bool, filled);
        const int row = KeyboardMap::tableRow(key, shift);
        const int otherRow = KeyboardMap::tableRow(key, !shift);
        StatsFixture::setCounts(f->store.tblbukva2, id, row, summa, error, time);
        // The other layer holds other numbers, so that a wrong row shows.
        StatsFixture::setCounts(f->store.tblbukva2, id, otherRow, 99, 98, 97);
        // The filled flag must follow the row, not what the frame held before.
        f->form.setFilled(KeyboardMap::key(key).frame(), !filled);

        f->lesson.ShiftLayer = shift;
        drawCurrent();

        QCOMPARE(text(KeyboardMap::key(key).characterLabel()), character);
        QCOMPARE(values(key), labels);
        QCOMPARE(f->form.isFilled(KeyboardMap::key(key).frame()), filled);
    }

    void spaceShowsLastRowInBothLayers_data() {
        QTest::addColumn<bool>("shift");
        QTest::addRow("lower") << false;
        QTest::addRow("upper") << true;
    }
    void spaceShowsLastRowInBothLayers() {
        QFETCH(bool, shift);
        StatsFixture::setCounts(f->store.tblbukva2, id, KeyboardMap::SpaceTableRow, 40, 1, 6.5);
        f->lesson.ShiftLayer = shift;
        drawCurrent();
        QCOMPARE(values(0), (QStringList{"40", "1", "6,500"}));
    }

    void shiftButtonRedrawsOtherLayer() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 2, 4, 0, 2);
        StatsFixture::setCounts(f->store.tblbukva2, id, 49, 6, 1, 3);
        drawCurrent();
        QCOMPARE(text(ControlName::numbered(Ctl::L, 5)), QStringLiteral("1"));
        view->btnShiftClick();
        QVERIFY(f->lesson.ShiftLayer);
        QCOMPARE(text(ControlName::numbered(Ctl::L, 5)), QStringLiteral("!"));
        QCOMPARE(values(2), (QStringList{"6", "1", "3,000"}));
        QCOMPARE(text(Ctl::btnShift), QStringLiteral("SHIFT"));
        view->btnShiftClick();
        QCOMPARE(values(2), (QStringList{"4", "0", "2,000"}));
    }

    void summaryShares_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("labels");
        QTest::addRow("30 of 400") << 1 << QStringList{"7,50", "10,00", "0,50"};
        QTest::addRow("error2 2.5") << 2 << QStringList{"10,00", "2,50", "0,25"};
        QTest::addRow("never typed") << 3 << QStringList{"0,00", "0,00", "0,00"};
        QTest::addRow("space bar") << 0 << QStringList{"75,00", "0,00", "0,03"};
    }
    void summaryShares() {
        QFETCH(int, key);
        QFETCH(QStringList, labels);
        Table& s = f->store.tblbukva;
        StatsFixture::setCounts(s, id, 1, 30, 3, 15);
        StatsFixture::setCounts(s, id, 2, 40, 1, 10);
        StatsFixture::setCounts(s, id, 50, 30, 0, 3); // other layer, counts in the total
        StatsFixture::setCounts(s, id, 95, 300, 0, 10);
        f->lesson.StatSource = StatSource::Summa;
        view->StatUrok();
        QCOMPARE(values(key), labels);
        QVERIFY(f->dialogs.shown.isEmpty());

        // The derived fields of every typed row were stored, the other layer's included.
        StatsFixture::moveToRow(s, id, 50);
        QCOMPARE(s.asFloat(BukvaField::Time2), 0.1);
        QCOMPARE(s.asFloat(BukvaField::Error2), 0.0);
        QVERIFY(!s.isNull(BukvaField::Time2));
        StatsFixture::moveToRow(s, id, 3);
        QVERIFY(s.isNull(BukvaField::Time2));
    }

    void summaryWithoutTypedKeysShowsZeroShares() {
        f->lesson.StatSource = StatSource::Summa;
        view->StatUrok();
        QVERIFY(f->dialogs.shown.isEmpty());
        for (int key = 0; key <= 47; ++key)
            QCOMPARE(values(key).first(), QStringLiteral("0,00"));
    }

    void emptySummaryKeepsMap() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 5, 3, 1, 1.5);
        drawCurrent();
        const QStringList before = f->mapTexts();
        Table& s = f->store.tblbukva;
        s.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        while (!s.eof())
            s.deleteRow();

        f->lesson.StatSource = StatSource::Summa;
        view->StatUrok();
        QCOMPARE(f->dialogs.texts(), QStringList{MapView::EmptySummaryText});
        QCOMPARE(f->mapTexts(), before);
    }

    void relativeView_data() {
        QTest::addColumn<int>("errorCount"); // of the finished lesson
        QTest::addColumn<int>("typedCount");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("untyped");
        QTest::addColumn<QStringList>("space");
        QTest::addRow("with errors") << 8 << 200 << QStringList{"5,00", "25,00", "0,45"}
                                     << QStringList{"0,00", "12,50", "0,000"}
                                     << QStringList{"10,00", "0,00", "0,15"};
        QTest::addRow("no errors keeps counts")
            << 0 << 200 << QStringList{"5,00", "2", "0,45"} << QStringList{"0,00", "1", "0,000"}
            << QStringList{"10,00", "0", "0,15"};
        QTest::addRow("a lesson the countdown ended before a correct character")
            << 0 << 0 << QStringList{"10", "2", "0,45"} << QStringList{"0", "1", "0,000"}
            << QStringList{"20", "0", "0,15"};
    }
    void relativeView() {
        QFETCH(int, errorCount);
        QFETCH(int, typedCount);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, untyped);
        QFETCH(QStringList, space);
        StatsFixture::setCounts(f->store.tblbukva2, id, 20, 10, 2, 4.5);
        StatsFixture::setCounts(f->store.tblbukva2, id, 21, 0, 1, 0);
        StatsFixture::setCounts(f->store.tblbukva2, id, 95, 20, 0, 3);
        drawCurrent();
        f->lesson.ErrorCount = errorCount;
        f->lesson.CharNo = typedCount + 1;

        view->btnAbsOtnClick();

        QCOMPARE(values(20), typed);
        QCOMPARE(values(21), untyped);
        QCOMPARE(values(0), space);
        QCOMPARE(text(Ctl::lbl1), MapView::TitleRelative);
        QCOMPARE(text(Ctl::btnAbsOtn), MapView::ShowAbsolute);
        QVERIFY(f->form.isFilled(ControlName::numbered(Ctl::dr, 21)));

        // Asked again: the absolute view comes back from the table.
        view->btnAbsOtnClick();
        QCOMPARE(values(20), (QStringList{"10", "2", "4,500"}));
        QCOMPARE(text(Ctl::lbl1), MapView::TitleAbsolute);
        QCOMPARE(text(Ctl::btnAbsOtn), MapView::ShowRelative);
    }

    void tableButtonSwitchesToSummaryAndBack() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 20, 10, 2, 4.5);
        StatsFixture::setCounts(f->store.tblbukva, id, 20, 50, 5, 10);
        drawCurrent();
        f->lesson.ErrorCount = 8;
        f->lesson.CharNo = 201;
        view->btnAbsOtnClick(); // relative view

        view->btnTblStatClick();
        QCOMPARE(f->lesson.StatSource, StatSource::Summa);
        QCOMPARE(text(Ctl::lbl1), MapView::TitleSummary);
        QCOMPARE(text(Ctl::btnAbsOtn), MapView::ShowRelative);
        QCOMPARE(text(Ctl::btnTblStat), MapView::ShowCurrent);
        QCOMPARE(values(20), (QStringList{"100,00", "10,00", "0,20"}));

        // In the summary the other button only flips its caption and draws the summary again.
        view->btnAbsOtnClick();
        QCOMPARE(text(Ctl::lbl1), MapView::TitleSummary);
        QCOMPARE(text(Ctl::btnAbsOtn), MapView::ShowAbsolute);
        QCOMPARE(values(20), (QStringList{"100,00", "10,00", "0,20"}));

        view->btnTblStatClick();
        QCOMPARE(f->lesson.StatSource, StatSource::Urok);
        QCOMPARE(text(Ctl::lbl1), MapView::TitleAbsolute);
        QCOMPARE(text(Ctl::btnAbsOtn), MapView::ShowRelative);
        QCOMPARE(text(Ctl::btnTblStat), MapView::ShowSummary);
        QCOMPARE(values(20), (QStringList{"10", "2", "4,500"}));
    }

    void addToSummary() {
        Table& s = f->store.tblbukva;
        Table& c = f->store.tblbukva2;
        StatsFixture::setCounts(s, id, 30, 100, 5, 50);
        StatsFixture::setCounts(c, id, 30, 20, 1, 9);
        // A key with no correct keystroke in either table keeps its stored averages.
        StatsFixture::setDerived(s, id, 31, 1.5, 3);
        StatsFixture::setCounts(c, id, 31, 0, 2, 0);
        StatsFixture::setCounts(c, id, 95, 7, 0, 2.1);
        f->form.setVisible(Ctl::btnAddStat, true);

        view->btnAddStatClick();

        StatsFixture::moveToRow(s, id, 30);
        QCOMPARE(s.asInt(BukvaField::Summa), 120);
        QCOMPARE(s.asInt(BukvaField::Error), 6);
        QCOMPARE(s.asFloat(BukvaField::Time), 59.0);
        QCOMPARE(s.asFloat(BukvaField::Time2), 0.49);
        QCOMPARE(s.asFloat(BukvaField::Error2), 5.0);
        StatsFixture::moveToRow(s, id, 31);
        QCOMPARE(s.asInt(BukvaField::Summa), 0);
        QCOMPARE(s.asInt(BukvaField::Error), 2);
        QCOMPARE(s.asFloat(BukvaField::Time2), 1.5);
        QCOMPARE(s.asFloat(BukvaField::Error2), 3.0);
        StatsFixture::moveToRow(s, id, 95);
        QCOMPARE(s.asInt(BukvaField::Summa), 7);
        QCOMPARE(s.asFloat(BukvaField::Time2), 0.3);

        // The current exercise stays as it was.
        StatsFixture::moveToRow(c, id, 30);
        QCOMPARE(c.asInt(BukvaField::Summa), 20);
        QCOMPARE(c.asFloat(BukvaField::Time), 9.0);

        QVERIFY(!f->form.isVisible(Ctl::btnAddStat));
        QCOMPARE(f->dialogs.texts(), QStringList{MapView::AddedText});
    }

    void addToSummaryIsAllOrNothing() {
        Table& s = f->store.tblbukva;
        StatsFixture::setCounts(f->store.tblbukva2, id, 1, 4, 1, 2);
        StatsFixture::setCounts(f->store.tblbukva2, id, 95, 3, 0, 1);
        f->form.setVisible(Ctl::btnAddStat, true);
        StoreFaults::failAfter(2); // the disk fails after the first changed row
        QVERIFY_THROWS_EXCEPTION(StoreError, view->btnAddStatClick());
        StoreFaults::failAfter(0);
        for (int row : {1, 95}) {
            StatsFixture::moveToRow(s, id, row);
            QCOMPARE(s.asInt(BukvaField::Summa), 0);
        }
        QVERIFY(f->form.isVisible(Ctl::btnAddStat));
        // Added again once the disk works: counted once.
        view->btnAddStatClick();
        StatsFixture::moveToRow(s, id, 1);
        QCOMPARE(s.asInt(BukvaField::Summa), 4);
        StatsFixture::moveToRow(s, id, 95);
        QCOMPARE(s.asInt(BukvaField::Summa), 3);
    }

    void passAddsAndMovesOnTogether() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 1, 4, 1, 2);
        f->form.setVisible(Ctl::btnAddStat, true);
        view->addToSummary(8);
        StatsFixture::moveToRow(f->store.tblbukva, id, 1);
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 4);
        f->selectStudent(id);
        QCOMPARE(f->store.tbluser.asInt(UserField::UrokN), 8);
        QVERIFY(!f->form.isVisible(Ctl::btnAddStat));
        // Nothing is left to finish at the next start.
        f->store.open(f->dir.path());
        StatsFixture::moveToRow(f->store.tblbukva, id, 1);
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 4);
        f->selectStudent(id);
        QCOMPARE(f->store.tbluser.asInt(UserField::UrokN), 8);
    }

    void addToSummaryLeavesOtherStudents() {
        const qint64 other = f->addStudent(QStringLiteral("Петров"));
        StatsFixture::setCounts(f->store.tblbukva, other, 1, 10, 0, 5);
        StatsFixture::setCounts(f->store.tblbukva2, other, 1, 10, 0, 5);
        f->selectStudent(id);
        StatsFixture::setCounts(f->store.tblbukva2, id, 1, 3, 0, 1);
        view->btnAddStatClick();
        StatsFixture::moveToRow(f->store.tblbukva, other, 1);
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 10);
        StatsFixture::moveToRow(f->store.tblbukva, id, 1);
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 3);
    }

    void showingTabUpdatesFieldsNotMap() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 10, 4, 1, 2);
        drawCurrent();
        StatsFixture::setCounts(f->store.tblbukva, id, 12, 8, 2, 3);
        StatsFixture::setCounts(f->store.tblbukva2, id, 10, 5, 1, 2);
        const QStringList before = f->mapTexts();
        f->store.tblbukva.setIndex("summa2inddesc");
        f->store.tblbukva2.setIndex("time22ind");

        view->tbsh2Show();

        QCOMPARE(f->mapTexts(), before);
        QCOMPARE(f->store.tblbukva.indexName(), QStringLiteral("id2ind"));
        QCOMPARE(f->store.tblbukva2.indexName(), QStringLiteral("id2ind"));
        QCOMPARE(f->store.tblbukva.filter(), QStringLiteral("IdUser='%1'").arg(id));
        StatsFixture::moveToRow(f->store.tblbukva, id, 12);
        QCOMPARE(f->store.tblbukva.asFloat(BukvaField::Time2), 0.38);
        QCOMPARE(f->store.tblbukva.asFloat(BukvaField::Error2), 25.0);
        StatsFixture::moveToRow(f->store.tblbukva2, id, 10);
        QCOMPARE(f->store.tblbukva2.asFloat(BukvaField::Time2), 0.4);
        QCOMPARE(f->store.tblbukva2.asFloat(BukvaField::Error2), 20.0);
    }
};

QTEST_GUILESS_MAIN(TestMapView)
#include "tst_mapview.moc"
