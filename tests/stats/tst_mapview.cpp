/*
 * Checks MapView, which fills a 48-entry picture of the keyboard (47 keys plus the space bar) from
 * tblbukva2 for the current exercise or from tblbukva for the summary, and which adds the exercise
 * to the summary. Each test gets a fresh StatsFixture with one student. The view reads and writes
 * f->lesson (StatSource, ShiftLayer, ErrorCount, CharNo) and shows messages through f->dialogs.
 * Tests write rows with setCounts, redraw with drawMap or a toggle, and compare the shown strings,
 * which use the Russian decimal comma. Absolute figures give time per correct keystroke to three
 * decimals, and summary figures give percents and times to two.
 */
#include "StatsFixture.h"
#include "support/StoreFaults.h"

#include "stats/KeyboardMap.h"
#include "stats/MapView.h"
#include "store/StoreError.h"

#include <QLocale>
#include <QSignalSpy>
#include <memory>

namespace {
const QString Space = QStringLiteral("space");
}

class TestMapView : public QObject {
    Q_OBJECT

    std::unique_ptr<StatsFixture> f;
    std::unique_ptr<MapView> view;
    qint64 id = 0;

    const MapPicture& picture() const { return view->picture(); }
    // What a key (1..47) or the space bar (0) shows.
    const KeyFigures& entry(int key) const {
        // Keys 1..47 sit at entries 0..46, and the space bar sits at SpaceEntry, the last entry.
        return picture().entries.at(key == 0 ? KeyboardMap::SpaceEntry : key - 1);
    }
    // The figures of a key or the space bar: clicks, errors, time.
    QStringList values(int key) const {
        const KeyFigures& e = entry(key);
        return {e.clicks, e.errors, e.time};
    }
    // Every figure of the map, for "nothing changed" checks.
    QVector<KeyFigures> mapFigures() const { return picture().entries; }
    // The map draws whichever table StatSource names, so the source is set before each draw.
    void drawCurrent() {
        f->lesson.StatSource = StatSource::Urok;
        view->drawMap();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The view is rebuilt per test on the fixture's context and released before it in cleanup.
    void init() {
        f = std::make_unique<StatsFixture>();
        view = std::make_unique<MapView>(f->ctx);
        id = f->addStudent();
    }
    void cleanup() {
        view.reset();
        f.reset();
    }

    void startState() {
        // Before any draw the picture is absolute and not a summary, and it shows the labels it
        // starts with instead of table figures; the space bar entry has no character.
        QVERIFY(!picture().relative);
        QVERIFY(!picture().summary);
        QCOMPARE(picture().title, MapTitle::Absolute);
        QCOMPARE(picture().entries.size(), KeyboardMap::EntryCount);
        QCOMPARE(entry(12).character, QStringLiteral("L1"));
        QCOMPARE(entry(47).time, QStringLiteral("L4"));
        QVERIFY(entry(0).character.isEmpty());
        QVERIFY(!entry(12).untyped);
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
            {"typed key", 18, false, 12, 3, 4.5, "к", {"12", "3", "0,375"}, false},
            {"never typed, with errors", 30, false, 0, 2, 0.0, "а", {"0", "2", "0,000"}, true},
            {"shift: key 1 is Ё", 1, true, 7, 1, 2.25, "Ё", {"7", "1", "0,321"}, false},
            {"shift: key 47 is comma", 47, true, 5, 0, 1.0, ",", {"5", "0", "0,200"}, false},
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
        // row is the layer being drawn, and otherRow is the other layer of the same key.
        const int row = KeyboardMap::tableRow(key, shift);
        const int otherRow = KeyboardMap::tableRow(key, !shift);
        StatsFixture::setCounts(f->store.tblbukva2, id, row, summa, error, time);
        // The other layer holds other numbers, so that a wrong row shows.
        StatsFixture::setCounts(f->store.tblbukva2, id, otherRow, 99, 98, 97);
        f->lesson.ShiftLayer = shift;
        // The untyped mark must follow the row, not what the key showed before.
        StatsFixture::setCounts(f->store.tblbukva2, id, row, filled ? 1 : 0, error, time);
        // This draw sees the opposite state: a typed row where the case ends untyped, and the
        // other way round.
        drawCurrent();
        QCOMPARE(entry(key).untyped, !filled);
        StatsFixture::setCounts(f->store.tblbukva2, id, row, summa, error, time);
        drawCurrent();

        QCOMPARE(entry(key).character, character);
        QCOMPARE(values(key), labels);
        QCOMPARE(entry(key).untyped, filled);
    }

    void spaceShowsLastRowInBothLayers_data() {
        QTest::addColumn<bool>("shift");
        QTest::addRow("lower") << false;
        QTest::addRow("upper") << true;
    }
    void spaceShowsLastRowInBothLayers() {
        QFETCH(bool, shift);
        // The space bar has one table row, read in both layers: 6.5 / 40 = 0.1625 shows as 0,163.
        StatsFixture::setCounts(f->store.tblbukva2, id, KeyboardMap::SpaceTableRow, 40, 1, 6.5);
        f->lesson.ShiftLayer = shift;
        drawCurrent();
        QCOMPARE(values(0), (QStringList{"40", "1", "0,163"}));
    }

    void shiftButtonRedrawsOtherLayer() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 2, 4, 0, 2);
        StatsFixture::setCounts(f->store.tblbukva2, id, 49, 6, 1, 3);
        drawCurrent();
        QCOMPARE(entry(2).character, QStringLiteral("1"));
        // Toggling flips f->lesson.ShiftLayer and redraws at once. Key 2 now reads row 49: 6
        // correct, 1 error, 3 / 6 = 0.5.
        view->toggleShiftLayer();
        QVERIFY(f->lesson.ShiftLayer);
        QCOMPARE(entry(2).character, QStringLiteral("!"));
        QCOMPARE(values(2), (QStringList{"6", "1", "0,500"}));
        view->toggleShiftLayer();
        QCOMPARE(values(2), (QStringList{"4", "0", "0,500"}));
    }

    void summaryShares_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("labels");
        // Total correct keystrokes are 30 + 40 + 30 + 300 = 400. Key 1 shows 30 / 400 = 7,50
        // percent of keystrokes, 3 / 30 = 10,00 percent errors and 15 / 30 = 0,50 time. The space
        // bar shows 300 / 400 = 75,00, and 10 / 300 shows as 0,03.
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
        view->drawMap();
        QCOMPARE(values(key), labels);
        QVERIFY(f->dialogs.shown.isEmpty());

        // The derived fields of every typed row were stored, the other layer's included.
        StatsFixture::moveToRow(s, id, 50);
        // Row 50 stores Time2 3 / 30 = 0.1 and Error2 0; the untyped row 3 keeps Time2 null.
        QCOMPARE(s.asFloat(BukvaField::Time2), 0.1);
        QCOMPARE(s.asFloat(BukvaField::Error2), 0.0);
        QVERIFY(!s.isNull(BukvaField::Time2));
        StatsFixture::moveToRow(s, id, 3);
        QVERIFY(s.isNull(BukvaField::Time2));
    }

    void summaryWithoutTypedKeysShowsZeroShares() {
        // No counts are written, so every share is 0,00, and unlike an empty summary no message
        // appears.
        f->lesson.StatSource = StatSource::Summa;
        view->drawMap();
        QVERIFY(f->dialogs.shown.isEmpty());
        for (int key = 0; key <= 47; ++key)
            QCOMPARE(values(key).first(), QStringLiteral("0,00"));
    }

    void emptySummaryKeepsMap() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 5, 3, 1, 1.5);
        drawCurrent();
        const QVector<KeyFigures> before = mapFigures();
        Table& s = f->store.tblbukva;
        // Every summary row of the student is deleted, not only set to zero.
        s.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        // deleteRow moves the cursor on, so the loop ends at eof.
        while (!s.eof())
            s.deleteRow();

        f->lesson.StatSource = StatSource::Summa;
        view->drawMap();
        QCOMPARE(f->dialogs.texts(), QStringList{MapView::EmptySummaryText});
        // The map keeps the exercise figures it drew before the failed summary draw.
        QCOMPARE(mapFigures(), before);
    }

    void relativeView_data() {
        QTest::addColumn<int>("errorCount"); // of the finished lesson
        QTest::addColumn<int>("typedCount");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("untyped");
        QTest::addColumn<QStringList>("space");
        // With 200 typed characters and 8 errors, key 20 shows 10 / 200 = 5,00, 2 / 8 = 25,00 and
        // 4.5 / 10 = 0,45, and the space bar shows 20 / 200 = 10,00. With no errors the error
        // column keeps its counts, and with nothing typed the click column does, so no share
        // divides by zero.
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
        // CharNo is one past the number of typed characters.
        f->lesson.CharNo = typedCount + 1;

        // drawCurrent above drew the absolute view; this toggle builds the relative one from the
        // lesson totals.
        view->toggleRelative();

        QCOMPARE(values(20), typed);
        QCOMPARE(values(21), untyped);
        QCOMPARE(values(0), space);
        QCOMPARE(picture().title, MapTitle::Relative);
        QVERIFY(picture().relative);
        QVERIFY(entry(21).untyped);

        // Asked again: the absolute view comes back from the table.
        view->toggleRelative();
        // 4.5 / 10 shows to three decimals again, read from tblbukva2.
        QCOMPARE(values(20), (QStringList{"10", "2", "0,450"}));
        QCOMPARE(picture().title, MapTitle::Absolute);
        QVERIFY(!picture().relative);
    }

    void tableButtonSwitchesToSummaryAndBack() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 20, 10, 2, 4.5);
        StatsFixture::setCounts(f->store.tblbukva, id, 20, 50, 5, 10);
        drawCurrent();
        f->lesson.ErrorCount = 8;
        f->lesson.CharNo = 201;
        view->toggleRelative(); // relative view

        // Switching to the summary sets StatSource to Summa and turns the relative view off. Only
        // row 20 has summary counts, so it shows 50 / 50 = 100,00, 5 / 50 = 10,00 and 10 / 50 =
        // 0,20.
        view->toggleSource();
        QCOMPARE(f->lesson.StatSource, StatSource::Summa);
        QCOMPARE(picture().title, MapTitle::Summary);
        QVERIFY(!picture().relative);
        QVERIFY(picture().summary);
        QCOMPARE(values(20), (QStringList{"100,00", "10,00", "0,20"}));

        // In the summary the other choice only flips and draws the summary again.
        view->toggleRelative();
        QCOMPARE(picture().title, MapTitle::Summary);
        QVERIFY(picture().relative);
        QCOMPARE(values(20), (QStringList{"100,00", "10,00", "0,20"}));

        // Back on the current exercise the view is absolute again, with tblbukva2's figures.
        view->toggleSource();
        QCOMPARE(f->lesson.StatSource, StatSource::Urok);
        QCOMPARE(picture().title, MapTitle::Absolute);
        QVERIFY(!picture().relative);
        QVERIFY(!picture().summary);
        QCOMPARE(values(20), (QStringList{"10", "2", "0,450"}));
    }

    // A finished exercise shows its own absolute figures, whatever view was chosen before.
    void exerciseMapAfterALesson() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 20, 10, 2, 4.5);
        StatsFixture::setCounts(f->store.tblbukva, id, 20, 50, 5, 10);
        drawCurrent();
        view->toggleSource();
        view->toggleRelative();
        QSignalSpy changed(view.get(), &MapView::pictureChanged);

        // This resets source, relative and summary together, redraws, and emits pictureChanged.
        view->showExerciseMap();

        QVERIFY(!changed.isEmpty());
        QCOMPARE(f->lesson.StatSource, StatSource::Urok);
        QCOMPARE(picture().title, MapTitle::Absolute);
        QVERIFY(!picture().relative);
        QVERIFY(!picture().summary);
        QCOMPARE(values(20), (QStringList{"10", "2", "0,450"}));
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
        QSignalSpy added(view.get(), &MapView::addedToSummary);

        // Counts are summed per row. Row 30 gets 100 + 20 = 120 correct, 5 + 1 = 6 errors and 50 +
        // 9 = 59 time, then Time2 59 / 120 = 0.4917, stored as 0.49, and Error2 6 / 120 = 5
        // percent.
        view->addExerciseToSummary();

        StatsFixture::moveToRow(s, id, 30);
        QCOMPARE(s.asInt(BukvaField::Summa), 120);
        QCOMPARE(s.asInt(BukvaField::Error), 6);
        QCOMPARE(s.asFloat(BukvaField::Time), 59.0);
        QCOMPARE(s.asFloat(BukvaField::Time2), 0.49);
        QCOMPARE(s.asFloat(BukvaField::Error2), 5.0);
        StatsFixture::moveToRow(s, id, 31);
        // Row 31 takes the 2 errors but keeps 0 correct keystrokes.
        QCOMPARE(s.asInt(BukvaField::Summa), 0);
        QCOMPARE(s.asInt(BukvaField::Error), 2);
        QCOMPARE(s.asFloat(BukvaField::Time2), 1.5);
        QCOMPARE(s.asFloat(BukvaField::Error2), 3.0);
        StatsFixture::moveToRow(s, id, 95);
        QCOMPARE(s.asInt(BukvaField::Summa), 7);
        // Space row: Time2 is 2.1 / 7 = 0.3.
        QCOMPARE(s.asFloat(BukvaField::Time2), 0.3);

        // The current exercise stays as it was.
        StatsFixture::moveToRow(c, id, 30);
        QCOMPARE(c.asInt(BukvaField::Summa), 20);
        QCOMPARE(c.asFloat(BukvaField::Time), 9.0);

        // One addedToSummary signal and one AddedText message per successful add.
        QCOMPARE(added.size(), 1);
        QCOMPARE(f->dialogs.texts(), QStringList{MapView::AddedText});
    }

    void addToSummaryIsAllOrNothing() {
        Table& s = f->store.tblbukva;
        StatsFixture::setCounts(f->store.tblbukva2, id, 1, 4, 1, 2);
        StatsFixture::setCounts(f->store.tblbukva2, id, 95, 3, 0, 1);
        QSignalSpy added(view.get(), &MapView::addedToSummary);
        StoreFaults::failAfter(2); // the disk fails after the first changed row
        // The StoreError reaches the caller, and no summary row keeps a partial sum: rows 1 and 95
        // are still 0.
        QVERIFY_THROWS_EXCEPTION(StoreError, view->addExerciseToSummary());
        StoreFaults::failAfter(0);
        for (int row : {1, 95}) {
            StatsFixture::moveToRow(s, id, row);
            QCOMPARE(s.asInt(BukvaField::Summa), 0);
        }
        QVERIFY(added.isEmpty()); // it can still be added
        // Added again once the disk works: counted once.
        view->addExerciseToSummary();
        StatsFixture::moveToRow(s, id, 1);
        // The rows show 4 and 3, not 8 and 6, so the failed attempt left nothing behind.
        QCOMPARE(s.asInt(BukvaField::Summa), 4);
        StatsFixture::moveToRow(s, id, 95);
        QCOMPARE(s.asInt(BukvaField::Summa), 3);
    }

    void passAddsAndMovesOnTogether() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 1, 4, 1, 2);
        QSignalSpy added(view.get(), &MapView::addedToSummary);
        // addToSummary(8) adds the exercise and stores 8 as the student's UrokN in the same call.
        view->addToSummary(8);
        StatsFixture::moveToRow(f->store.tblbukva, id, 1);
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 4);
        f->selectStudent(id);
        QCOMPARE(f->store.tbluser.asInt(UserField::UrokN), 8);
        QCOMPARE(added.size(), 1);
        // Nothing is left to finish at the next start.
        f->store.open(f->dir.path());
        // Both the summed row and UrokN survive reopening the store from the fixture's directory.
        StatsFixture::moveToRow(f->store.tblbukva, id, 1);
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 4);
        f->selectStudent(id);
        QCOMPARE(f->store.tbluser.asInt(UserField::UrokN), 8);
    }

    void addToSummaryLeavesOtherStudents() {
        const qint64 other = f->addStudent(QStringLiteral("Петров"));
        // The other student has rows in both tables; adding the selected student's exercise must
        // change neither.
        StatsFixture::setCounts(f->store.tblbukva, other, 1, 10, 0, 5);
        StatsFixture::setCounts(f->store.tblbukva2, other, 1, 10, 0, 5);
        f->selectStudent(id);
        StatsFixture::setCounts(f->store.tblbukva2, id, 1, 3, 0, 1);
        view->addExerciseToSummary();
        StatsFixture::moveToRow(f->store.tblbukva, other, 1);
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 10);
        StatsFixture::moveToRow(f->store.tblbukva, id, 1);
        // The selected student's summary row gets only its own 3.
        QCOMPARE(f->store.tblbukva.asInt(BukvaField::Summa), 3);
    }

    void showingTabUpdatesFieldsNotMap() {
        StatsFixture::setCounts(f->store.tblbukva2, id, 10, 4, 1, 2);
        drawCurrent();
        StatsFixture::setCounts(f->store.tblbukva, id, 12, 8, 2, 3);
        StatsFixture::setCounts(f->store.tblbukva2, id, 10, 5, 1, 2);
        const QVector<KeyFigures> before = mapFigures();
        f->store.tblbukva.setIndex("summa2inddesc");
        f->store.tblbukva2.setIndex("time22ind");

        // Showing the tab leaves the picture as it was drawn, although both tables changed since.
        // It puts both tables back on id2ind and filters the summary by student.
        view->showKeyboardMap();

        QCOMPARE(mapFigures(), before);
        QCOMPARE(f->store.tblbukva.indexName(), QStringLiteral("id2ind"));
        QCOMPARE(f->store.tblbukva2.indexName(), QStringLiteral("id2ind"));
        QCOMPARE(f->store.tblbukva.filter(), QStringLiteral("IdUser='%1'").arg(id));
        StatsFixture::moveToRow(f->store.tblbukva, id, 12);
        // Derived fields are recomputed for changed rows. Summary row 12 gets 3 / 8 = 0.375,
        // stored as 0.38, and 2 / 8 = 25. Exercise row 10 gets 2 / 5 = 0.4 and 1 / 5 = 20.
        QCOMPARE(f->store.tblbukva.asFloat(BukvaField::Time2), 0.38);
        QCOMPARE(f->store.tblbukva.asFloat(BukvaField::Error2), 25.0);
        StatsFixture::moveToRow(f->store.tblbukva2, id, 10);
        QCOMPARE(f->store.tblbukva2.asFloat(BukvaField::Time2), 0.4);
        QCOMPARE(f->store.tblbukva2.asFloat(BukvaField::Error2), 20.0);
    }
};

QTEST_GUILESS_MAIN(TestMapView)
#include "tst_mapview.moc"
