/*
 * Checks where the on-screen keyboard draws each key and how the statistics form names its labels.
 * A table of sample keys holds, for each key, its expected face and frame rectangles, its top
 * edge, its finger colour and its five control names. keys() compares KeyboardPicture and
 * StatsForm against one table row at a time. The space bar has no character label, so spaceBar()
 * checks its names on their own. A last test checks that the lesson keyboard keeps the map's left
 * edges and 50×50 faces, fits inside the lesson picture and has no two keys overlapping.
 */
#include "stats/KeyboardMap.h"
#include "stats/LessonKeyboard.h"
#include "trainer/form/StatsForm.h"
#include "ui/stats/KeyboardPicture.h"

#include <QTest>

namespace {
// Where a key of the map stands, its colour and the names of its labels and frame.
struct KeyCase {
    const char* row;
    int key;
    int faceLeft, edgeLeft, top;
    Color colour;
    const char* elements[5];
};
// Control names run in fours per key: key k has labels L(4k-3) to L(4k) and frame drk. So key 14
// gets L53 to L56 and dr14, and key 47 gets L185 to L188. faceLeft and edgeLeft differ by one
// pixel on keys 2, 29 and 30.
const KeyCase KeyCases[] = {
    {"key 1, ё", 1, 1, 1, 20, Color::system(Color::Desktop), {"L1", "L2", "L3", "L4", "dr1"}},
    {"key 2", 2, 51, 52, 20, Color::system(Color::Desktop), {"L5", "L6", "L7", "L8", "dr2"}},
    {"key 14", 14, 663, 663, 20, Colors::White, {"L53", "L54", "L55", "L56", "dr14"}},
    {"key 16, olive", 16, 132, 132, 100, Colors::Olive, {"L61", "L62", "L63", "L64", "dr16"}},
    {"key 29, lime", 29, 202, 203, 180, Colors::Lime, {"L113", "L114", "L115", "L116", "dr29"}},
    {"key 30, aqua", 30, 253, 254, 180, Colors::Aqua, {"L117", "L118", "L119", "L120", "dr30"}},
    {"key 43, yellow", 43, 385, 385, 260, Colors::Yellow, {"L169", "L170", "L171", "L172", "dr43"}},
    {"key 45, fuchsia", 45, 487, 487, 260, Colors::Fuchsia, {"L177", "L178", "L179", "L180", "dr45"}},
    {"key 46, tooltip colour",
     46,
     538,
     538,
     260,
     Color::system(Color::InfoBackground),
     {"L181", "L182", "L183", "L184", "dr46"}},
    {"key 47, last", 47, 589, 589, 260, Colors::White, {"L185", "L186", "L187", "L188", "dr47"}},
};
} // namespace

class TestKeyboardPicture : public QObject {
    Q_OBJECT
private slots:
    void keys_data() {
        QTest::addColumn<int>("index");
        // Only the row index goes into the data row; keys() reads the full case back from KeyCases
        // by that index.
        for (int i = 0; i < int(std::size(KeyCases)); ++i)
            QTest::addRow("%s", KeyCases[i].row) << i;
    }
    void keys() {
        QFETCH(int, index);
        const KeyCase& c = KeyCases[index];
        QCOMPARE(KeyboardPicture::faceRect(c.key), QRect(c.faceLeft, c.top, 50, 50));
        QCOMPARE(KeyboardPicture::frameRect(c.key), QRect(c.edgeLeft, c.top, 50, 50));
        // The character sits 16 pixels above the key's top, so key 16, whose top is 100, gets 84.
        QCOMPARE(KeyboardPicture::characterTop(c.key), c.top - 16);
        QVERIFY(KeyboardPicture::fingerColor(KeyboardMap::finger(c.key)) == c.colour);
        QStringList elements;
        for (const char* e : c.elements)
            elements << QString::fromLatin1(e);
        // entryNames counts from zero, so key 1 is entry 0.
        const StatsForm::EntryNames names = StatsForm::entryNames(c.key - 1);
        QCOMPARE((QStringList{names.character.toString(), names.clicks.toString(), names.errors.toString(),
                              names.time.toString(), names.frame.toString()}),
                 elements);
    }

    void spaceBar() {
        // The space entry has no character label, and its clicks label continues the numbering
        // right after key 47's L188.
        const StatsForm::EntryNames names = StatsForm::entryNames(KeyboardMap::SpaceEntry);
        QVERIFY(names.character.isNull());
        QCOMPARE(names.clicks.toString(), QStringLiteral("L189"));
        QCOMPARE(names.errors, Ctl::l190);
        QCOMPARE(names.time.toString(), QStringLiteral("L191"));
        QCOMPARE(names.frame, Ctl::LMDDrawEdge48);
    }

    // The lesson's character keys keep the map's lefts and face size; no two keys overlap.
    void lessonKeysStandWhereTheMapPutsThem() {
        // Only the left edge and the size are compared, so the lesson keys may stand at a
        // different height from the map's faces.
        for (int k = 1; k <= KeyboardMap::KeyCount; ++k) {
            QCOMPARE(KeyboardPicture::lessonKeyRect(k).left(), KeyboardPicture::faceRect(k).left());
            QCOMPARE(KeyboardPicture::lessonKeyRect(k).size(), QSize(50, 50));
        }
        QCOMPARE(KeyboardPicture::lessonKeyRect(LessonKeyboard::Space).left(),
                 KeyboardPicture::spaceFrameRect().left());
        // Each pair of lesson keys from 1 to LastKey is checked once, and the message names the
        // two keys that overlap.
        for (int a = 1; a <= LessonKeyboard::LastKey; ++a) {
            QVERIFY(QRect(QPoint(0, 0), KeyboardPicture::lessonSize())
                        .contains(KeyboardPicture::lessonKeyRect(a)));
            for (int b = a + 1; b <= LessonKeyboard::LastKey; ++b)
                QVERIFY2(!KeyboardPicture::lessonKeyRect(a).intersects(KeyboardPicture::lessonKeyRect(b)),
                         qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
        }
        // The finger caption must stay clear of the space bar it is drawn next to.
        QVERIFY(!KeyboardPicture::lessonFingerCaptionRect().intersects(
            KeyboardPicture::lessonKeyRect(LessonKeyboard::Space)));
    }
};

QTEST_GUILESS_MAIN(TestKeyboardPicture)
#include "tst_keyboardpicture.moc"
