/*
 * Checks LayoutGuard, which decides from a keystroke's scan code, its typed text and the awaited
 * character whether the keystroke was typed in the Latin layout and should be set aside instead of
 * counted. Each test builds a fresh guard, and check() returns the verdict. A set-aside keystroke
 * raises warning(), adds one to setAside() and emits warningChanged. A later Cyrillic keystroke
 * lowers the warning, and reset() clears both the warning and the count. The static physicalKey()
 * maps a scan code to a key position number, giving 0 for Enter and for no code.
 */
#include "lesson/LayoutGuard.h"

#include <QSignalSpy>
#include <QTest>

// Keystrokes typed in the Latin layout, told by the key's X11 keycode.
class TestLayoutGuard : public QObject {
    Q_OBJECT
private slots:
    void keystroke_data();
    void keystroke();
    void russianKeyTakesTheWarningDown();
    void physicalKeys_data();
    void physicalKeys();
};

void TestLayoutGuard::keystroke_data() {
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("setAside");
    // Every row that expects true has Latin-layout output while a Russian-layout character is
    // awaited, whether the key matches it (38) or not (39).
    QTest::addRow("a where ф is expected") << 38 << "a"
                                           << "ф" << true;
    QTest::addRow(", where б is expected") << 59 << ","
                                           << "б" << true;
    QTest::addRow("A (shifted) where Ф is expected") << 38 << "A"
                                                     << "Ф" << true;
    QTest::addRow("s on another key where ф is expected") << 39 << "s"
                                                          << "ф" << true;
    QTest::addRow("/ where . is expected") << 61 << "/"
                                           << "." << true;
    QTest::addRow("@ over 2 where \" is expected") << 11 << "@"
                                                   << "\"" << true;
    // Nothing is set aside for Cyrillic input, a Latin character the text itself expects,
    // characters both layouts share such as digits and space, a zero scan code, a null awaited
    // character or a key with no place in the layout.
    QTest::addRow("ф itself") << 38 << "ф"
                              << "ф" << false;
    QTest::addRow("wrong Russian key") << 39 << "ы"
                                       << "ф" << false;
    QTest::addRow("Latin letter the text expects") << 38 << "a"
                                                   << "a" << false;
    QTest::addRow("wrong Latin letter in a Latin word") << 39 << "s"
                                                        << "a" << false;
    QTest::addRow("digit, same in both layouts") << 10 << "1"
                                                 << "2" << false;
    QTest::addRow("space") << 65 << " "
                           << "ф" << false;
    QTest::addRow("no scan code (offscreen key)") << 0 << "a"
                                                  << "ф" << false;
    QTest::addRow("nothing is awaited") << 38 << "a"
                                        << "" << false;
    QTest::addRow("a key outside the layout") << 23 << "\t"
                                              << "ф" << false;
}

void TestLayoutGuard::keystroke() {
    QFETCH(int, scanCode);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, setAside);
    LayoutGuard guard;
    QSignalSpy spy(&guard, &LayoutGuard::warningChanged);
    // An empty expected column becomes a null QChar, the way a caller says nothing is awaited.
    QCOMPARE(guard.check(quint32(scanCode), text, expected.isEmpty() ? QChar() : expected.at(0)), setAside);
    QCOMPARE(guard.warning(), setAside);
    QCOMPARE(guard.setAside(), setAside ? 1 : 0);
    // From a fresh guard, one set-aside keystroke changes the warning once, so exactly one signal
    // is emitted.
    QCOMPARE(spy.size(), setAside ? 1 : 0);
}

void TestLayoutGuard::russianKeyTakesTheWarningDown() {
    LayoutGuard guard;
    QVERIFY(guard.check(38, QStringLiteral("a"), u'ф'));
    QVERIFY(guard.check(38, QStringLiteral("a"), u'ф'));
    // Each set-aside keystroke is counted, so two give 2 while the warning stays up.
    QCOMPARE(guard.setAside(), 2);
    QVERIFY(!guard.check(10, QStringLiteral("1"), u'ф')); // a digit tells nothing
    QVERIFY(guard.warning());
    // A Cyrillic keystroke shows the layout was switched back, so the warning drops.
    QVERIFY(!guard.check(38, QStringLiteral("ф"), u'ф'));
    QVERIFY(!guard.warning());
    QVERIFY(guard.check(38, QStringLiteral("a"), u'ф'));
    // reset() clears the warning raised again by the previous line, and the count too.
    guard.reset();
    QVERIFY(!guard.warning());
    QCOMPARE(guard.setAside(), 0);
}

void TestLayoutGuard::physicalKeys_data() {
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("key");
    // Positions run row by row: the top row goes from 1 (ё) to 13 (=), backslash is 14, the next
    // row starts at 15 with й, and . ends the numbering at 47.
    QTest::addRow("ё") << 49 << 1;
    QTest::addRow("1") << 10 << 2;
    QTest::addRow("=") << 21 << 13;
    QTest::addRow("backslash") << 51 << 14;
    QTest::addRow("й") << 24 << 15;
    QTest::addRow("ъ") << 35 << 26;
    QTest::addRow("ф") << 38 << 27;
    QTest::addRow("э") << 48 << 37;
    QTest::addRow("я") << 52 << 38;
    QTest::addRow(".") << 61 << 47;
    QTest::addRow("space") << 65 << int(LayoutGuard::SpaceKey);
    // Keys outside the numbered block, and a zero code, give 0.
    QTest::addRow("Enter") << 36 << 0;
    QTest::addRow("none") << 0 << 0;
}

void TestLayoutGuard::physicalKeys() {
    QFETCH(int, scanCode);
    QFETCH(int, key);
    QCOMPARE(LayoutGuard::physicalKey(quint32(scanCode)), key);
}

QTEST_GUILESS_MAIN(TestLayoutGuard)
#include "tst_layoutguard.moc"
