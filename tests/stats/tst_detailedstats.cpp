#include "StatsFixture.h"

#include "stats/DetailedStats.h"

#include <QLocale>
#include <memory>

class TestDetailedStats : public QObject {
    Q_OBJECT

    std::unique_ptr<StatsFixture> f;
    std::unique_ptr<DetailedStats> stats;
    qint64 id = 0;

    // Characters of the view in its order, and the fingers among them.
    static QString characters(Table& t) {
        QString s;
        for (t.first(); !t.eof(); t.next())
            s += t.asText(BukvaField::Bukva);
        t.first();
        return s;
    }
    static QSet<qint64> fingers(Table& t) {
        QSet<qint64> set;
        for (t.first(); !t.eof(); t.next())
            set.insert(t.asInt(BukvaField::Palez));
        t.first();
        return set;
    }
    Table& table(bool summary) { return summary ? f->store.tblbukva : f->store.tblbukva2; }

    // The same typed characters in both tables; error percents 10 (ф), 50 (а), 0 (о), 25 (д), 20 (space),
    // and one character with errors only (ы), which no view shows.
    void typeSome() {
        for (Table* t : {&f->store.tblbukva, &f->store.tblbukva2}) {
            StatsFixture::setTyped(*t, id, 27, 10, 1, 5); // ф, finger 1
            StatsFixture::setTyped(*t, id, 30, 4, 2, 4);  // а, finger 4
            StatsFixture::setTyped(*t, id, 33, 8, 0, 2);  // о, finger 5 (right index)
            StatsFixture::setTyped(*t, id, 35, 4, 1, 1);  // д, finger 7 (right ring)
            StatsFixture::setTyped(*t, id, 95, 5, 1, 2);  // space, finger 9
            StatsFixture::setCounts(*t, id, 28, 0, 3, 0); // ы: errors, never correct
        }
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void init() {
        f = std::make_unique<StatsFixture>();
        stats = std::make_unique<DetailedStats>(f->ctx);
        stats->initControls();
        id = f->addStudent();
        typeSome();
    }
    void cleanup() {
        stats.reset();
        f.reset();
    }

    void legendNamesStoredFingers() {
        QCOMPARE(f->form.text(Ctl::Label22),
                 QStringLiteral("Пальцы: 1-лев миз, 2-лев без, 3-лев сред, 4-лев указ, 5-пр указ, 6-пр сред, "
                                "7-пр без, 8-пр миз, 9-пробел"));
        QCOMPARE(DetailedStats::columns().size(), 6);
        QCOMPARE(DetailedStats::columns().at(4).field, QStringLiteral("time2"));
        QCOMPARE(DetailedStats::buttons().size(), 36);
    }

    void showingTabListsTypedCharacters() {
        const qint64 other = f->addStudent(QStringLiteral("Петров"));
        StatsFixture::setCounts(f->store.tblbukva, other, 1, 9, 0, 1);
        f->selectStudent(id);
        f->form.setChecked(ControlName::numbered(Ctl::rbtn, 3), true);
        f->form.setChecked(ControlName::numbered(Ctl::LMDRadioButton, 26), true);

        stats->tbsh4Show();

        const QString filter = QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(id);
        QCOMPARE(f->store.tblbukva.filter(), filter);
        QCOMPARE(f->store.tblbukva2.filter(), filter);
        QCOMPARE(characters(f->store.tblbukva), QStringLiteral("фаод "));
        QCOMPARE(characters(f->store.tblbukva2), QStringLiteral("фаод "));
        QVERIFY(stats->columnsCreated());
        for (const StatsRadioButton& b : DetailedStats::buttons())
            QVERIFY2(!f->form.isChecked(b.name), qPrintable(b.name.toString()));
    }

    void sortButtons_data() {
        QTest::addColumn<ControlName>("button");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("index");
        const QStringList indexes{"summa2ind",     "error2ind",      "error22ind",
                                  "time22ind",     "palez2ind",      "summa2inddesc",
                                  "error2inddesc", "error22inddesc", "time22inddesc"};
        for (int i = 0; i < 9; ++i) {
            QTest::addRow("rbtn%d", i + 1) << ControlName::numbered(Ctl::rbtn, i + 1) << false << indexes[i];
            QTest::addRow("LMDRadioButton%d", i + 10)
                << ControlName::numbered(Ctl::LMDRadioButton, i + 10) << true << indexes[i];
        }
    }
    void sortButtons() {
        QFETCH(ControlName, button);
        QFETCH(bool, summary);
        QFETCH(QString, index);
        stats->tbsh4Show();
        const QString otherIndex = table(!summary).indexName();
        const QString filter = table(summary).filter();

        QVERIFY(stats->click(button));

        QCOMPARE(table(summary).indexName(), index);
        QCOMPARE(table(summary).filter(), filter);
        QCOMPARE(table(!summary).indexName(), otherIndex);
        QVERIFY(f->form.isChecked(button));
        QCOMPARE(table(summary).currentRow(), 0);

        // The rows come in the index's order (ties as the store gives them).
        Table& t = table(summary);
        const IndexDef* def = t.schema().index(index);
        QVERIFY(def);
        const int pos = t.schema().fieldIndex(def->field);
        QList<double> keys;
        for (t.first(); !t.eof(); t.next())
            keys << t.asFloat(pos);
        QCOMPARE(keys.size(), 5);
        QList<double> sorted = keys;
        if (def->descending)
            std::sort(sorted.begin(), sorted.end(), std::greater<double>());
        else
            std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
    }

    void fingerButtons_data() {
        QTest::addColumn<ControlName>("button");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<int>("finger");
        QTest::addColumn<QString>("rows");
        const struct {
            int current, summary, finger;
            const char* name;
            const char* rows;
        } cases[] = {
            {1, 19, 1, "left little", "ф"}, {2, 20, 2, "left ring", ""},    {3, 21, 3, "left middle", ""},
            {4, 22, 4, "left index", "а"},  {5, 23, 5, "right index", "о"}, {8, 24, 6, "right middle", ""},
            {7, 25, 7, "right ring", "д"},  {6, 26, 8, "right little", ""}, {9, 27, 0, "all", "фаод "},
        };
        for (const auto& c : cases) {
            QTest::addRow("%s, current", c.name) << ControlName::numbered(Ctl::LMDRadioButton, c.current)
                                                 << false << c.finger << QString::fromUtf8(c.rows);
            QTest::addRow("%s, summary", c.name) << ControlName::numbered(Ctl::LMDRadioButton, c.summary)
                                                 << true << c.finger << QString::fromUtf8(c.rows);
        }
    }
    void fingerButtons() {
        QFETCH(ControlName, button);
        QFETCH(bool, summary);
        QFETCH(int, finger);
        QFETCH(QString, rows);
        stats->tbsh4Show();
        const QString otherFilter = table(!summary).filter();
        const QString otherRows = characters(table(!summary));

        QVERIFY(stats->click(button));

        const QString expected =
            finger == 0 ? QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(id)
                        : QStringLiteral("(IdUser='%1')and(Palez=%2)and(Summa<>0)").arg(id).arg(finger);
        QCOMPARE(table(summary).filter(), expected);
        QCOMPARE(characters(table(summary)), rows);
        if (finger != 0) {
            QVERIFY(fingers(table(summary)).size() <= 1);
            QVERIFY(!rows.contains(QLatin1Char(' '))); // the space only under "ВСЕ"
        }
        QCOMPARE(table(!summary).filter(), otherFilter);
        QCOMPARE(characters(table(!summary)), otherRows);
    }

    void sortAndFingerCombine_data() {
        QTest::addColumn<bool>("summary");
        QTest::addRow("current exercise") << false;
        QTest::addRow("summary") << true;
    }
    void sortAndFingerCombine() {
        QFETCH(bool, summary);
        auto name = [&](int currentNumber, int summaryNumber, bool rbtn) {
            if (summary)
                return ControlName::numbered(Ctl::LMDRadioButton, summaryNumber);
            return rbtn ? ControlName::numbered(Ctl::rbtn, currentNumber)
                        : ControlName::numbered(Ctl::LMDRadioButton, currentNumber);
        };
        // Two more characters of the right ring finger; no two error percents are equal.
        StatsFixture::setTyped(table(summary), id, 46, 3, 1, 1);  // ю, error2 33.33
        StatsFixture::setTyped(table(summary), id, 11, 20, 1, 1); // 0, error2 5
        stats->tbsh4Show();

        stats->click(name(8, 17, true)); // error percent descending
        QCOMPARE(characters(table(summary)), QStringLiteral("аюд ф0о"));
        stats->click(name(7, 25, false)); // right ring finger
        QCOMPARE(characters(table(summary)), QStringLiteral("юд0"));
        stats->click(name(3, 12, true)); // error percent ascending, filter kept
        QCOMPARE(characters(table(summary)), QStringLiteral("0дю"));
        stats->click(name(9, 27, false)); // all fingers, order kept
        QCOMPARE(characters(table(summary)), QStringLiteral("о0ф дюа"));
        QVERIFY(!f->form.isChecked(name(8, 17, true)));
        QVERIFY(f->form.isChecked(name(3, 12, true)));
        QVERIFY(f->form.isChecked(name(9, 27, false)));
        QVERIFY(!f->form.isChecked(name(7, 25, false)));
    }

    void leavingTabRestoresCreationOrder() {
        stats->tbsh4Show();
        stats->click(ControlName::numbered(Ctl::rbtn, 6));
        stats->click(ControlName::numbered(Ctl::LMDRadioButton, 16));
        stats->tbsh4Exit();
        QCOMPARE(f->store.tblbukva.indexName(), QStringLiteral("id2ind"));
        QCOMPARE(f->store.tblbukva2.indexName(), QStringLiteral("id2ind"));

        stats->tbsh4Show();
        QCOMPARE(characters(f->store.tblbukva), QStringLiteral("фаод "));
        QCOMPARE(characters(f->store.tblbukva2), QStringLiteral("фаод "));
        QVERIFY(!f->form.isChecked(ControlName::numbered(Ctl::rbtn, 6)));
        QVERIFY(!f->form.isChecked(ControlName::numbered(Ctl::LMDRadioButton, 16)));
    }

    void unknownButton() { QVERIFY(!stats->click(ControlName::fromString(u"LMDRadioButton28"))); }
};

QTEST_GUILESS_MAIN(TestDetailedStats)
#include "tst_detailedstats.moc"
