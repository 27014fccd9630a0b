#include "store/KeyRows.h"

#include <QTest>

class TestKeyRows : public QObject {
    Q_OBJECT
private slots:
    void layersAndSpace() {
        const auto& rows = KeyRows::all();
        QCOMPARE(rows[0].character, QChar(u'ё'));
        QCOMPARE(rows[47].character, QChar(u'Ё'));
        QCOMPARE(rows[46].character, QChar(u'.'));
        QCOMPARE(rows[93].character, QChar(u','));
        QCOMPARE(rows[94].character, QChar(u' '));
        QCOMPARE(rows[94].finger, 9);
    }
    void rowOf_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("row");
        QTest::addRow("е lower") << QStringLiteral("е") << 18;
        QTest::addRow("Е upper") << QStringLiteral("Е") << 65;
        QTest::addRow("ё") << QStringLiteral("ё") << 0;
        QTest::addRow("quote") << QStringLiteral("\"") << 49;
        QTest::addRow("latin x has none") << QStringLiteral("x") << -1;
        QTest::addRow("apostrophe has none") << QStringLiteral("'") << -1;
    }
    void rowOf() {
        QFETCH(QString, character);
        QFETCH(int, row);
        QCOMPARE(KeyRows::rowOf(character.at(0)), row);
    }
};

QTEST_GUILESS_MAIN(TestKeyRows)
#include "tst_keyrows.moc"
