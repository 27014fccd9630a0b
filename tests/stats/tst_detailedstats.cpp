/*
 * Checks DetailedStats, the sortable, finger-filtered views over the two per-character tables:
 * tblbukva for the summary and tblbukva2 for the current exercise. Each test gets a fresh
 * StatsFixture with one student, whose two tables typeSome fills with the same characters, and a
 * DetailedStats built on the fixture's context. showTables comes first. It filters both tables to
 * the student's typed rows and clears earlier choices. sortBy and showFinger then change the index
 * or the filter of the one table they name and record the choice, and leaveTables puts both tables
 * back on id2ind. The helpers read a view by walking its cursor.
 */
#include "StatsFixture.h"

#include "stats/DetailedStats.h"

#include <QLocale>
#include <QSignalSpy>
#include <memory>

// Registers DetailedTable with Qt's meta-type system so values of it can travel in QVariant.
Q_DECLARE_METATYPE(DetailedTable)

class TestDetailedStats : public QObject {
    Q_OBJECT

    std::unique_ptr<StatsFixture> f;
    // Rebuilt in init for every test, after the fixture it reads through.
    std::unique_ptr<DetailedStats> stats;
    // The student typeSome writes for; every expected filter below embeds this id.
    qint64 id = 0;

    // Characters of the view in its order, and the fingers among them.
    static QString characters(Table& t) {
        QString s;
        for (t.first(); !t.eof(); t.next())
            s += t.asText(BukvaField::Bukva);
        // Rewinds, so anything that reads the current row afterwards starts from the first row,
        // not from eof.
        t.first();
        return s;
    }
    // Collects the distinct Palez values of the view; a one-finger filter must give at most one.
    static QSet<qint64> fingers(Table& t) {
        QSet<qint64> set;
        for (t.first(); !t.eof(); t.next())
            set.insert(t.asInt(BukvaField::Palez));
        t.first();
        return set;
    }
    // True picks the summary table tblbukva and false the exercise table tblbukva2; which maps the
    // same flag to the enum DetailedStats takes.
    Table& table(bool summary) { return summary ? f->store.tblbukva : f->store.tblbukva2; }
    static DetailedTable which(bool summary) {
        return summary ? DetailedTable::Summary : DetailedTable::Exercise;
    }

    // The same typed characters in both tables; error percents 10 (ф), 50 (а), 0 (о), 25 (д), 20 (space),
    // and one character with errors only (ы), which no view shows.
    void typeSome() {
        for (Table* t : {&f->store.tblbukva, &f->store.tblbukva2}) {
            // The first two numbers after the row give the error percent: ф has 1 error in 10, so
            // 10, and а has 2 in 4, so 50.
            StatsFixture::setTyped(*t, id, 27, 10, 1, 5); // ф, finger 1
            StatsFixture::setTyped(*t, id, 30, 4, 2, 4);  // а, finger 4
            StatsFixture::setTyped(*t, id, 33, 8, 0, 2);  // о, finger 5 (right index)
            StatsFixture::setTyped(*t, id, 35, 4, 1, 1);  // д, finger 7 (right ring)
            StatsFixture::setTyped(*t, id, 95, 5, 1, 2);  // space, finger 9
            StatsFixture::setCounts(*t, id, 28, 0, 3, 0); // ы: errors, never correct
        }
    }

private slots:
    // Sets the Russian default locale once for the whole run, before any init.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void init() {
        f = std::make_unique<StatsFixture>();
        stats = std::make_unique<DetailedStats>(f->ctx);
        id = f->addStudent();
        typeSome();
    }
    void cleanup() {
        // Released before the fixture because it was built on the fixture's context.
        stats.reset();
        f.reset();
    }

    // The legend numbers the fingers 1 to 8 from the left little finger to the right little, with
    // 9 for the space. The sort buttons and the finger options have nine entries each, and the
    // fifth column shows time2.
    void legendNamesStoredFingers() {
        QCOMPARE(DetailedStats::fingerLegend(),
                 QStringLiteral("Пальцы: 1-лев миз, 2-лев без, 3-лев сред, 4-лев указ, 5-пр указ, 6-пр сред, "
                                "7-пр без, 8-пр миз, 9-пробел"));
        QCOMPARE(DetailedStats::columns().size(), 6);
        QCOMPARE(DetailedStats::columns().at(4).field, QStringLiteral("time2"));
        QCOMPARE(DetailedStats::sorts().size(), 9);
        QCOMPARE(DetailedStats::fingers().size(), 9);
    }

    void showingTabListsTypedCharacters() {
        // A second student with a typed row shows that the filter keeps only the selected
        // student's rows.
        const qint64 other = f->addStudent(QStringLiteral("Петров"));
        StatsFixture::setCounts(f->store.tblbukva, other, 1, 9, 0, 1);
        f->selectStudent(id);
        // Choices made on an earlier visit; leaving the tab and showing it again must drop them.
        stats->showTables();
        stats->sortBy(DetailedTable::Exercise, 2);
        stats->showFinger(DetailedTable::Summary, 7);
        stats->leaveTables();
        // The spy starts after the earlier visit, so only the second showTables is counted.
        QSignalSpy changed(stats.get(), &DetailedStats::choiceChanged);

        stats->showTables();

        // Summa<>0 drops ы, which has errors but no correct keystroke, and IdUser drops the other
        // student.
        const QString filter = QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(id);
        QCOMPARE(f->store.tblbukva.filter(), filter);
        QCOMPARE(f->store.tblbukva2.filter(), filter);
        // The rows come in the order typeSome wrote them: rows 27, 30, 33, 35 and 95.
        QCOMPARE(characters(f->store.tblbukva), QStringLiteral("фаод "));
        QCOMPARE(characters(f->store.tblbukva2), QStringLiteral("фаод "));
        QVERIFY(stats->columnsCreated());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stats->choice(DetailedTable::Summary), DetailedChoice{});
        QCOMPARE(stats->choice(DetailedTable::Exercise), DetailedChoice{});
    }

    void sortButtons_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("index");
        // Sort button i selects index i. The first five ascend, and the last four are the
        // descending twins of every index except palez2ind.
        const QStringList indexes{"summa2ind",     "error2ind",      "error22ind",
                                  "time22ind",     "palez2ind",      "summa2inddesc",
                                  "error2inddesc", "error22inddesc", "time22inddesc"};
        for (int i = 0; i < 9; ++i) {
            // Each sort is run against both tables.
            QTest::addRow("sort %d, current", i) << i << false << indexes[i];
            QTest::addRow("sort %d, summary", i) << i << true << indexes[i];
        }
    }
    void sortButtons() {
        QFETCH(int, sort);
        QFETCH(bool, summary);
        QFETCH(QString, index);
        stats->showTables();
        // The untouched table's index and the sorted table's filter are kept, to show that sortBy
        // changes only the index of the table it names.
        const QString otherIndex = table(!summary).indexName();
        const QString filter = table(summary).filter();

        stats->sortBy(which(summary), sort);

        QCOMPARE(table(summary).indexName(), index);
        QCOMPARE(table(summary).filter(), filter);
        QCOMPARE(table(!summary).indexName(), otherIndex);
        // Sorting records the button and leaves the finger slot at -1; the other table's choice
        // stays the default one.
        QCOMPARE(stats->choice(which(summary)), (DetailedChoice{sort, -1}));
        QCOMPARE(stats->choice(which(!summary)), DetailedChoice{});
        QCOMPARE(table(summary).currentRow(), 0);

        // The rows come in the index's order (ties as the store gives them).
        Table& t = table(summary);
        // The order is checked against the key field and direction the schema gives for the index,
        // not against a written list, so equal keys may come in any order.
        const IndexDef* def = t.schema().index(index);
        QVERIFY(def);
        const int pos = t.schema().fieldIndex(def->field);
        QList<double> keys;
        for (t.first(); !t.eof(); t.next())
            keys << t.asFloat(pos);
        // Five rows, because ы is still filtered out.
        QCOMPARE(keys.size(), 5);
        QList<double> sorted = keys;
        if (def->descending)
            std::sort(sorted.begin(), sorted.end(), std::greater<double>());
        else
            std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
    }

    void fingerButtons_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<int>("finger");
        QTest::addColumn<QString>("rows");
        // The option is the position in the list of finger buttons: positions 0 to 7 are fingers 1
        // to 8, and position 8 is finger 0, meaning every row. Finger 9, the space, has no button.
        const struct {
            int finger;
            const char* name;
            const char* rows;
        } cases[] = {
            {1, "left little", "ф"}, {2, "left ring", ""},    {3, "left middle", ""},
            {4, "left index", "а"},  {5, "right index", "о"}, {6, "right middle", ""},
            {7, "right ring", "д"},  {8, "right little", ""}, {0, "all", "фаод "},
        };
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const auto& c = cases[i];
            QTest::addRow("%s, current", c.name) << i << false << c.finger << QString::fromUtf8(c.rows);
            QTest::addRow("%s, summary", c.name) << i << true << c.finger << QString::fromUtf8(c.rows);
        }
    }
    void fingerButtons() {
        QFETCH(int, option);
        QFETCH(bool, summary);
        QFETCH(int, finger);
        QFETCH(QString, rows);
        stats->showTables();
        const QString otherFilter = table(!summary).filter();
        const QString otherRows = characters(table(!summary));

        QCOMPARE(DetailedStats::fingers().at(option).finger, finger);
        stats->showFinger(which(summary), option);
        QCOMPARE(stats->choice(which(summary)), (DetailedChoice{-1, option}));

        // Finger 0 adds no Palez term; any other finger goes between the student term and the
        // Summa term, so finger 4 gives (Palez=4) there.
        const QString expected =
            finger == 0 ? QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(id)
                        : QStringLiteral("(IdUser='%1')and(Palez=%2)and(Summa<>0)").arg(id).arg(finger);
        QCOMPARE(table(summary).filter(), expected);
        QCOMPARE(characters(table(summary)), rows);
        if (finger != 0) {
            QVERIFY(fingers(table(summary)).size() <= 1);
            QVERIFY(!rows.contains(QLatin1Char(' '))); // the space only under "ВСЕ"
        }
        // The other table keeps its filter and its rows.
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
        const DetailedTable t = which(summary);
        // Two more characters of the right ring finger; no two error percents are equal.
        StatsFixture::setTyped(table(summary), id, 46, 3, 1, 1);  // ю, error2 33.33
        StatsFixture::setTyped(table(summary), id, 11, 20, 1, 1); // 0, error2 5
        stats->showTables();

        // Sort 7 is error22inddesc: а 50, ю 33.33, д 25, space 20, ф 10, 0 at 5, о 0.
        stats->sortBy(t, 7); // error percent descending
        QCOMPARE(characters(table(summary)), QStringLiteral("аюд ф0о"));
        // Option 6 is finger 7; ю, д and 0 are on it and stay in descending order.
        stats->showFinger(t, 6); // right ring finger
        QCOMPARE(characters(table(summary)), QStringLiteral("юд0"));
        // Sort 2 is error22ind, which turns the same filtered rows around.
        stats->sortBy(t, 2); // error percent ascending, filter kept
        QCOMPARE(characters(table(summary)), QStringLiteral("0дю"));
        // Option 8 is finger 0: every row returns, still ascending, from о at 0 up to а at 50.
        stats->showFinger(t, 8); // all fingers, order kept
        QCOMPARE(characters(table(summary)), QStringLiteral("о0ф дюа"));
        // The choice holds both the last sort button and the last finger option.
        QCOMPARE(stats->choice(t), (DetailedChoice{2, 8}));
    }

    void leavingTabRestoresCreationOrder() {
        stats->showTables();
        stats->sortBy(DetailedTable::Exercise, 5);
        stats->sortBy(DetailedTable::Summary, 6);
        stats->leaveTables();
        // leaveTables puts both tables back on id2ind, whatever sort each had.
        QCOMPARE(f->store.tblbukva.indexName(), QStringLiteral("id2ind"));
        QCOMPARE(f->store.tblbukva2.indexName(), QStringLiteral("id2ind"));

        // Showing the tab again starts from creation order and default choices.
        stats->showTables();
        QCOMPARE(characters(f->store.tblbukva), QStringLiteral("фаод "));
        QCOMPARE(characters(f->store.tblbukva2), QStringLiteral("фаод "));
        QCOMPARE(stats->choice(DetailedTable::Exercise), DetailedChoice{});
        QCOMPARE(stats->choice(DetailedTable::Summary), DetailedChoice{});
    }
};

QTEST_GUILESS_MAIN(TestDetailedStats)
#include "tst_detailedstats.moc"
