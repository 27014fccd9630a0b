#include "StatsFixture.h"

#include "stats/KeyboardMap.h"

#include <memory>

Q_DECLARE_METATYPE(Color)

namespace {
// Where a key of the picture stands, its colour and the names of its labels and frame.
struct KeyCase {
    const char* row;
    int key;
    const char* face;
    int faceLeft, edgeLeft, top;
    Color colour;
    const char* elements[5];
};
const KeyCase KeyCases[] = {
    {"key 1, ё", 1, "Shape1", 1, 1, 20, Color::system(Color::Desktop), {"L1", "L2", "L3", "L4", "dr1"}},
    {"key 2 is Shape46",
     2,
     "Shape46",
     51,
     52,
     20,
     Color::system(Color::Desktop),
     {"L5", "L6", "L7", "L8", "dr2"}},
    {"key 14 is Shape37", 14, "Shape37", 663, 663, 20, Colors::White, {"L53", "L54", "L55", "L56", "dr14"}},
    {"key 16, olive", 16, "Shape6", 132, 132, 100, Colors::Olive, {"L61", "L62", "L63", "L64", "dr16"}},
    {"key 29, lime", 29, "Shape11", 202, 203, 180, Colors::Lime, {"L113", "L114", "L115", "L116", "dr29"}},
    {"key 30, aqua", 30, "Shape16", 253, 254, 180, Colors::Aqua, {"L117", "L118", "L119", "L120", "dr30"}},
    {"key 43, yellow",
     43,
     "Shape22",
     385,
     385,
     260,
     Colors::Yellow,
     {"L169", "L170", "L171", "L172", "dr43"}},
    {"key 45, fuchsia",
     45,
     "Shape29",
     487,
     487,
     260,
     Colors::Fuchsia,
     {"L177", "L178", "L179", "L180", "dr45"}},
    {"key 46, tooltip colour",
     46,
     "Shape36",
     538,
     538,
     260,
     Color::system(Color::InfoBackground),
     {"L181", "L182", "L183", "L184", "dr46"}},
    {"key 47, last", 47, "Shape45", 589, 589, 260, Colors::White, {"L185", "L186", "L187", "L188", "dr47"}},
};
} // namespace

class TestKeyboardMap : public QObject {
    Q_OBJECT
private slots:
    void keys_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(KeyCases)); ++i)
            QTest::addRow("%s", KeyCases[i].row) << i;
    }
    void keys() {
        QFETCH(int, index);
        const KeyCase& c = KeyCases[index];
        const MapKey& k = KeyboardMap::key(c.key);
        QCOMPARE(k.key, c.key);
        QCOMPARE(k.face, QString::fromLatin1(c.face));
        QCOMPARE(k.faceLeft, c.faceLeft);
        QCOMPARE(k.edgeLeft, c.edgeLeft);
        QCOMPARE(k.top, c.top);
        QCOMPARE(k.characterLabelTop(), c.top - 16);
        QVERIFY(k.faceColor == c.colour);
        QStringList elements;
        for (const char* e : c.elements)
            elements << QString::fromLatin1(e);
        QCOMPARE((QStringList{k.characterLabel().toString(), k.clicksLabel().toString(),
                              k.errorsLabel().toString(), k.timeLabel().toString(), k.frame().toString()}),
                 elements);
    }

    void rowRule() {
        QCOMPARE(KeyboardMap::tableRow(1, false), 1);
        QCOMPARE(KeyboardMap::tableRow(1, true), 48);
        QCOMPARE(KeyboardMap::tableRow(47, true), 94);
        QCOMPARE(KeyboardMap::SpaceTableRow, KeyRows::RowCount);
        QCOMPARE(KeyboardMap::entries().size(), 48);
        QCOMPARE(KeyboardMap::entries().last().errors, Ctl::l190);
    }

    void startState() {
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
