#include "StatsFixture.h"

#include "stats/KeyboardMap.h"

#include <memory>

Q_DECLARE_METATYPE(Color)

class TestKeyboardMap : public QObject {
    Q_OBJECT
private slots:
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("faceLeft");
        QTest::addColumn<int>("edgeLeft");
        QTest::addColumn<int>("top");
        QTest::addColumn<Color>("colour");
        QTest::addColumn<QStringList>("elements");
        QTest::addRow("key 1, ё") << 1 << "Shape1" << 1 << 1 << 20 << Color::system(Color::Desktop)
                                  << QStringList{"L1", "L2", "L3", "L4", "dr1"};
        QTest::addRow("key 2 is Shape46") << 2 << "Shape46" << 51 << 52 << 20 << Color::system(Color::Desktop)
                                          << QStringList{"L5", "L6", "L7", "L8", "dr2"};
        QTest::addRow("key 14 is Shape37") << 14 << "Shape37" << 663 << 663 << 20 << Colors::White
                                           << QStringList{"L53", "L54", "L55", "L56", "dr14"};
        QTest::addRow("key 16, olive") << 16 << "Shape6" << 132 << 132 << 100 << Colors::Olive
                                       << QStringList{"L61", "L62", "L63", "L64", "dr16"};
        QTest::addRow("key 29, lime") << 29 << "Shape11" << 202 << 203 << 180 << Colors::Lime
                                      << QStringList{"L113", "L114", "L115", "L116", "dr29"};
        QTest::addRow("key 30, aqua") << 30 << "Shape16" << 253 << 254 << 180 << Colors::Aqua
                                      << QStringList{"L117", "L118", "L119", "L120", "dr30"};
        QTest::addRow("key 43, yellow") << 43 << "Shape22" << 385 << 385 << 260 << Colors::Yellow
                                        << QStringList{"L169", "L170", "L171", "L172", "dr43"};
        QTest::addRow("key 45, fuchsia") << 45 << "Shape29" << 487 << 487 << 260 << Colors::Fuchsia
                                         << QStringList{"L177", "L178", "L179", "L180", "dr45"};
        QTest::addRow("key 46, tooltip colour")
            << 46 << "Shape36" << 538 << 538 << 260 << Color::system(Color::InfoBackground)
            << QStringList{"L181", "L182", "L183", "L184", "dr46"};
        QTest::addRow("key 47, last") << 47 << "Shape45" << 589 << 589 << 260 << Colors::White
                                      << QStringList{"L185", "L186", "L187", "L188", "dr47"};
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(QString, face);
        QFETCH(int, faceLeft);
        QFETCH(int, edgeLeft);
        QFETCH(int, top);
        QFETCH(Color, colour);
        QFETCH(QStringList, elements);
        const MapKey& k = KeyboardMap::key(key);
        QCOMPARE(k.key, key);
        QCOMPARE(k.face, face);
        QCOMPARE(k.faceLeft, faceLeft);
        QCOMPARE(k.edgeLeft, edgeLeft);
        QCOMPARE(k.top, top);
        QCOMPARE(k.characterLabelTop(), top - 16);
        QVERIFY(k.faceColor == colour);
        QCOMPARE(
            (QStringList{k.characterLabel().toString(), k.clicksLabel().toString(), k.errorsLabel().toString(),
                         k.timeLabel().toString(), k.frame().toString()}),
            elements);
    }

    void rowRule()
    {
        QCOMPARE(KeyboardMap::tableRow(1, false), 1);
        QCOMPARE(KeyboardMap::tableRow(1, true), 48);
        QCOMPARE(KeyboardMap::tableRow(47, true), 94);
        QCOMPARE(KeyboardMap::SpaceTableRow, KeyRows::RowCount);
        QCOMPARE(KeyboardMap::entries().size(), 48);
        QCOMPARE(KeyboardMap::entries().last().errors, Ctl::l190);
    }

    void startState()
    {
        StatsFixture f;
        KeyboardMap map(f.ctx);
        f.form.setFilled(ControlName::numbered(Ctl::dr, 9), true);
        map.initControls();
        for (int k = 1; k <= 47; ++k)
            QVERIFY(!map.isFilled(k));
        QCOMPARE(map.label(ControlName::numbered(Ctl::L, 33)), QStringLiteral("L1"));
        QCOMPARE(map.label(ControlName::numbered(Ctl::L, 36)), QStringLiteral("L4"));
        QCOMPARE(map.label(Ctl::LMDSimpleLabel20), QStringLiteral("кол-во ошибок"));
    }
};

QTEST_GUILESS_MAIN(TestKeyboardMap)
#include "tst_keyboardmap.moc"
