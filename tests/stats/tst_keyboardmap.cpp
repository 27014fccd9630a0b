/*
 * Checks KeyboardMap's numbering. A key 1..47 has its lower layer in table row key and its upper
 * layer 47 rows later, and the space bar takes the last table row and the last of 48 map entries.
 * Each key's finger must match the finger stored for its upper-layer row in KeyRows.
 */
#include "stats/KeyboardMap.h"
#include "store/KeyRows.h"

#include <QTest>

class TestKeyboardMap : public QObject {
    Q_OBJECT
private slots:
    void rowRule() {
        QCOMPARE(KeyboardMap::tableRow(1, false), 1);
        QCOMPARE(KeyboardMap::tableRow(1, true), 48);
        QCOMPARE(KeyboardMap::tableRow(47, true), 94);
        QCOMPARE(KeyboardMap::SpaceTableRow, KeyRows::RowCount);
        QCOMPARE(KeyboardMap::EntryCount, 48);
        QCOMPARE(KeyboardMap::SpaceEntry, 47);
    }

    // Both layers of a key are pressed by one finger: the lower layer's row tells it.
    void fingers_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("finger");
        QTest::addRow("ё") << 1 << 1;
        QTest::addRow("key 2") << 2 << 1;
        QTest::addRow("key 14") << 14 << 8;
        QTest::addRow("key 16") << 16 << 2;
        QTest::addRow("key 29") << 29 << 3;
        QTest::addRow("а") << 30 << 4;
        QTest::addRow("key 43") << 43 << 5;
        QTest::addRow("key 45") << 45 << 6;
        QTest::addRow("key 46") << 46 << 7;
        QTest::addRow("key 47") << 47 << 8;
    }
    void fingers() {
        QFETCH(int, key);
        QFETCH(int, finger);
        QCOMPARE(KeyboardMap::finger(key), finger);
        // KeyRows is indexed from 0, while table rows start at 1.
        QCOMPARE(KeyRows::all()[KeyboardMap::tableRow(key, true) - 1].finger, finger);
    }
};

QTEST_GUILESS_MAIN(TestKeyboardMap)
#include "tst_keyboardmap.moc"
