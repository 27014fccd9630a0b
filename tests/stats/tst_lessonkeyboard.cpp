/*
 * Checks LessonKeyboard, which turns the character a lesson waits for into a hint of key, finger
 * and Shift, and emits changed with the keys whose look changed. hintFor and fingerName are
 * checked over a table of characters. follow is fed hand-built LessonState values, and flash and
 * setLabelsShown are watched through a spy on changed.
 */
#include "lesson/LessonState.h"
#include "stats/LessonKeyboard.h"

#include <QSignalSpy>
#include <QTest>

using Hint = LessonKeyboard::Hint;

// The keyboard of the lesson as data: the awaited key, finger and Shift, and what a change
// asks to repaint.
class TestLessonKeyboard : public QObject {
    Q_OBJECT
private slots:
    void hintOfCharacter_data();
    void hintOfCharacter();
    void hintFollowsTheLesson_data();
    void hintFollowsTheLesson();
    void fingerNames();
    void onlyChangedKeysAreRepainted();
    void blindModeHidesLabelsOnce();
};

void TestLessonKeyboard::hintOfCharacter_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("finger");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("fingerName");
    // Shift is taken with the hand opposite the key. Capitals and symbols on keys of fingers 1 to
    // 4 use the right Shift, and those on keys of fingers 5 to 8 use the left one.
    const int L = LessonKeyboard::LeftShift, R = LessonKeyboard::RightShift;
    QTest::addRow("ф home row, left little") << "ф" << 27 << 1 << 0 << "левый мизинец";
    QTest::addRow("а home row, left index") << "а" << 30 << 4 << 0 << "левый указательный";
    QTest::addRow("о home row, right index") << "о" << 33 << 5 << 0 << "правый указательный";
    QTest::addRow("ж right little") << "ж" << 36 << 8 << 0 << "правый мизинец";
    // е (key 19) and ё (key 1) are separate keys pressed by different fingers.
    QTest::addRow("е and ё are two keys: е") << "е" << 19 << 4 << 0 << "левый указательный";
    QTest::addRow("е and ё are two keys: ё") << "ё" << 1 << 1 << 0 << "левый мизинец";
    QTest::addRow("capital Ф takes the right Shift") << "Ф" << 27 << 1 << R << "левый мизинец";
    QTest::addRow("capital Ё takes the right Shift") << "Ё" << 1 << 1 << R << "левый мизинец";
    QTest::addRow("capital Л takes the left Shift") << "Л" << 34 << 6 << L << "правый средний";
    QTest::addRow("capital Ю takes the left Shift") << "Ю" << 46 << 7 << L << "правый безымянный";
    // Digits are the lower layer of keys 2 to 11, so they need no Shift.
    QTest::addRow("digit 1") << "1" << 2 << 1 << 0 << "левый мизинец";
    QTest::addRow("digit 0") << "0" << 11 << 7 << 0 << "правый безымянный";
    QTest::addRow("! over 1") << "!" << 2 << 1 << R << "левый мизинец";
    QTest::addRow("№ over 3") << "№" << 4 << 2 << R << "левый безымянный";
    QTest::addRow("; over 4") << ";" << 5 << 3 << R << "левый средний";
    QTest::addRow("? over 7") << "?" << 8 << 5 << L << "правый указательный";
    QTest::addRow("( over 9") << "(" << 10 << 6 << L << "правый средний";
    QTest::addRow("_ over -") << "_" << 12 << 8 << L << "правый мизинец";
    // The full stop and the comma share key 47; the comma is its shifted layer.
    QTest::addRow("full stop") << "." << 47 << 8 << 0 << "правый мизинец";
    QTest::addRow("comma is shifted") << "," << 47 << 8 << L << "правый мизинец";
    QTest::addRow("space") << " " << int(LessonKeyboard::Space) << 9 << 0 << "большой палец";
    // A character with no key gives zeros throughout and an empty finger name.
    QTest::addRow("a Latin letter has no key") << "a" << 0 << 0 << 0 << "";
}

void TestLessonKeyboard::hintOfCharacter() {
    QFETCH(QString, character);
    QFETCH(int, key);
    QFETCH(int, finger);
    QFETCH(int, shift);
    QFETCH(QString, fingerName);
    const Hint hint = LessonKeyboard::hintFor(character.at(0));
    QCOMPARE(hint.key, key);
    QCOMPARE(hint.finger, finger);
    QCOMPARE(hint.shift, shift);
    QCOMPARE(LessonKeyboard::fingerName(hint.finger), fingerName);
    // fingerOf is checked only for characters that have a key.
    if (key)
        QCOMPARE(LessonKeyboard::fingerOf(key), finger);
}

void TestLessonKeyboard::hintFollowsTheLesson_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("awaitingEnter");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    // Columns count from 1: column 1 is the capital М and column 5 is the space.
    QTest::addRow("first character") << "Мама мыла" << 1 << false << 41 << int(LessonKeyboard::RightShift);
    QTest::addRow("inside the line") << "Мама мыла" << 5 << false << int(LessonKeyboard::Space) << 0;
    // Column 10 is past the nine characters. It gives Enter if the lesson waits for it, and
    // otherwise no key.
    QTest::addRow("Enter awaited") << "Мама мыла" << 10 << true << int(LessonKeyboard::Enter) << 0;
    QTest::addRow("line done, nothing awaited") << "Мама мыла" << 10 << false << 0 << 0;
}

void TestLessonKeyboard::hintFollowsTheLesson() {
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(bool, awaitingEnter);
    QFETCH(int, key);
    QFETCH(int, shift);
    LessonState s;
    s.CurrentLine = line;
    s.LineLength = line.size();
    s.Column = column;
    s.AwaitingEnter = awaitingEnter;
    LessonKeyboard keyboard;
    keyboard.follow(s);
    QCOMPARE(keyboard.hint().key, key);
    QCOMPARE(keyboard.hint().shift, shift);
    // Enter is pressed with the right little finger.
    if (awaitingEnter)
        QCOMPARE(LessonKeyboard::fingerName(keyboard.hint().finger), QStringLiteral("правый мизинец"));
}

void TestLessonKeyboard::fingerNames() {
    const QStringList names{"левый мизинец",      "левый безымянный",    "левый средний",
                            "левый указательный", "правый указательный", "правый средний",
                            "правый безымянный",  "правый мизинец",      "большой палец"};
    // Names follow the hint's finger numbers 1 to 9; finger 0 means no finger and has no name.
    for (int finger = 1; finger <= 9; ++finger)
        QCOMPARE(LessonKeyboard::fingerName(finger), names.at(finger - 1));
    QVERIFY(LessonKeyboard::fingerName(0).isEmpty());
}

void TestLessonKeyboard::onlyChangedKeysAreRepainted() {
    LessonKeyboard keyboard;
    QSignalSpy spy(&keyboard, &LessonKeyboard::changed);
    LessonState s;
    s.CurrentLine = QStringLiteral("аа Б");
    s.LineLength = 4;
    s.Column = 1;
    // The first hint, key 30 for а, emits one change.
    keyboard.follow(s);
    QCOMPARE(spy.size(), 1);
    s.Column = 2; // the same key again: nothing to repaint
    keyboard.follow(s);
    QCOMPARE(spy.size(), 1);
    // Column 4 is the capital Б. The old key 30, the new key 45 and the left Shift all need
    // repainting, and the list stays short.
    s.Column = 4;
    keyboard.follow(s);
    QCOMPARE(spy.size(), 2);
    const auto keys = spy.last().first().value<QList<int>>();
    QVERIFY(keys.contains(30));
    QVERIFY(keys.contains(45));
    QVERIFY(keys.contains(LessonKeyboard::LeftShift));
    QVERIFY(keys.size() <= 5);
    // Flashing reports the key flashed before, here 0, and the new one.
    keyboard.flash(36);
    QCOMPARE(keyboard.flashed(), 36);
    QCOMPARE(spy.last().first().value<QList<int>>(), (QList<int>{0, 36}));
    // Zero clears the flash.
    keyboard.flash(0);
    QCOMPARE(keyboard.flashed(), 0);
}

void TestLessonKeyboard::blindModeHidesLabelsOnce() {
    LessonKeyboard keyboard;
    QSignalSpy spy(&keyboard, &LessonKeyboard::changed);
    QVERIFY(keyboard.labelsShown());
    // The second call changes nothing, so it emits nothing.
    keyboard.setLabelsShown(false);
    keyboard.setLabelsShown(false);
    QCOMPARE(spy.size(), 1);
    QVERIFY(!keyboard.labelsShown());
}

QTEST_GUILESS_MAIN(TestLessonKeyboard)
#include "tst_lessonkeyboard.moc"
