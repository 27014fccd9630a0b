/*
 * Drives the real main window through WindowRig to check the keyboard panel under the typing
 * field. It checks that the highlight of the awaited key and its Shift follows typing, and that a
 * wrong key flashes red and then fades. It checks that keystrokes in the Latin layout are set
 * aside with a warning, leaving the lesson untouched. It checks that the show-keyboard switch is
 * kept per student in students.ini and dropped when the student is deleted, that switching it off
 * gives back the window's old size, and that blind mode hides the key labels. Each test builds its
 * own WindowRig, starts a lesson with startExercise, and uses endLesson to get back to the student
 * tab before another student logs in.
 */
#include "WindowRig.h"
#include "support/Backend.h"

#include "lesson/LayoutGuard.h"
#include "lesson/LessonState.h"
#include "stats/LessonKeyboard.h"
#include "store/TableStore.h"
#include "support/Fixtures.h"
#include "ui/KeyboardPanel.h"
#include "ui/LessonKeyboardWidget.h"
#include "ui/LessonPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTextEdit>

// The keyboard under the typing field and the wrong-layout warning in the real window.
class TestLessonKeyboardWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void highlightFollowsTyping_data();
    void highlightFollowsTyping();
    void wrongKeyFlashesThePressedKey();
    void latinLayoutIsSetAside();
    void switchIsRememberedPerStudent();
    void switchedOffTheWindowIsAsBefore();
    void blindModeHidesTheLabels();
    void screenshot();

private:
    void startExercise(WindowRig& rig, const QString& name, const QString& text = QString());
    // A key event as X11 delivers it: the text of the current layout and the key's keycode.
    static void sendNative(QWidget* w, QEvent::Type type, const QString& text, quint32 scanCode);
    static QColor pixelAt(QWidget* w, const QPoint& point);
    // Types the first 12 characters and ends the lesson with Esc; the student tab is shown.
    static void endLesson(WindowRig& rig);
};

void TestLessonKeyboardWindow::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// A non-empty text replaces the text of exercise 1; an empty one keeps the base's own text. Focus
// goes to the typing field last, so the key events that follow reach it.
void TestLessonKeyboardWindow::startExercise(WindowRig& rig, const QString& name, const QString& text) {
    if (!text.isEmpty())
        Fixtures::setExerciseText(rig.trainer->store(), 1, text);
    rig.registerStudent(name, QStringLiteral("пароль1"));
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.clickButton(Ctl::btnGo);
    QCOMPARE(rig.shownTab(), Ctl::tbsh1);
    rig.window->lessonPage()->re()->setFocus();
}

void TestLessonKeyboardWindow::sendNative(QWidget* w, QEvent::Type type, const QString& text,
                                          quint32 scanCode) {
    // The key code is Key_unknown, so only the text and the native scan code tell which key was
    // pressed; the two zeros are the native virtual key and native modifiers.
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, scanCode, 0, 0, text);
    QApplication::sendEvent(w, &event);
}

void TestLessonKeyboardWindow::endLesson(WindowRig& rig) {
    QTextEdit* re = rig.window->lessonPage()->re();
    // Types the first 12 characters of the exercise's first line, 300 ms apart. Escape then ends
    // the lesson on the statistics tab, and page 0 brings up the student tab.
    rig.type(re, rig.trainer->engine().retext().line(0).left(12), 300);
    QTest::keyClick(re, Qt::Key_Escape);
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
    rig.window->pages()->setCurrentIndex(0);
    QCOMPARE(rig.shownTab(), Ctl::tbsh3);
}

QColor TestLessonKeyboardWindow::pixelAt(QWidget* w, const QPoint& point) {
    return w->grab().toImage().pixelColor(point);
}

// typed is what goes in before the check, key is the awaited key number, and shift is the Shift to
// hold (0 for none). Tracing the text: with nothing typed, the capital Ф awaits key 27 with the
// right Shift. After "Фыва", the comma awaits key 47 with the left Shift. After "Фыва, олдж", the
// "!" awaits digit-row key 2 with the right Shift, and after "! " the "1" awaits the same key 2
// without Shift.
void TestLessonKeyboardWindow::highlightFollowsTyping_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("finger");
    const int L = LessonKeyboard::LeftShift, R = LessonKeyboard::RightShift;
    // The text: "Фыва, олдж! 12\nэюё"
    QTest::addRow("capital at the start") << "" << 27 << R << "левый мизинец";
    QTest::addRow("lower case") << "Ф" << 28 << 0 << "левый безымянный";
    QTest::addRow("comma") << "Фыва" << 47 << L << "правый мизинец";
    QTest::addRow("space") << "Фыва," << int(LessonKeyboard::Space) << 0 << "большой палец";
    QTest::addRow("sign on the digit row") << "Фыва, олдж" << 2 << R << "левый мизинец";
    QTest::addRow("digit") << "Фыва, олдж! " << 2 << 0 << "левый мизинец";
    QTest::addRow("Enter awaited") << "Фыва, олдж! 12" << int(LessonKeyboard::Enter) << 0 << "правый мизинец";
    QTest::addRow("next line") << "Фыва, олдж! 12\n" << 37 << 0 << "правый мизинец";
}

void TestLessonKeyboardWindow::highlightFollowsTyping() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(QString, finger);
    WindowRig rig;
    startExercise(rig, QStringLiteral("Маша"), QStringLiteral("Фыва, олдж! 12\nэюё ЁЁЁ ююю"));
    QTextEdit* re = rig.window->lessonPage()->re();
    rig.type(re, typed, 300);
    // No errors means every typed character was accepted, so the hint is for the next character of
    // the text.
    QCOMPARE(rig.trainer->lesson().ErrorCount, 0);
    const LessonKeyboard& model = rig.trainer->lessonKeyboard();
    QCOMPARE(model.hint().key, key);
    QCOMPARE(model.hint().shift, shift);
    QCOMPARE(LessonKeyboard::fingerName(model.hint().finger), finger);
    // On the screen: the awaited key and its Shift wear a thick black outline, the others not.
    LessonKeyboardWidget* keyboard = rig.window->keyboardPanel()->keyboard();
    QVERIFY(keyboard->isVisible());
    const QImage shot = keyboard->grab().toImage();
    // A key counts as outlined when the pixel one in from its left edge, at mid-height, is pure
    // black.
    auto outlined = [&](int k) {
        const QRect area = keyboard->keyArea(k);
        return shot.pixelColor(area.left() + 1, area.center().y()) == QColor(Qt::black);
    };
    QVERIFY(outlined(key));
    if (shift)
        QVERIFY(outlined(shift));
    // Keys 30 and 33 and both Shifts are samples that must stay plain unless they are this row's
    // awaited key or Shift.
    for (int other : {30, 33, int(LessonKeyboard::LeftShift), int(LessonKeyboard::RightShift)})
        if (other != key && other != shift)
            QVERIFY2(!outlined(other), qPrintable(QString::number(other)));
}

void TestLessonKeyboardWindow::wrongKeyFlashesThePressedKey() {
    WindowRig rig;
    startExercise(rig, QStringLiteral("Маша"), QStringLiteral("фыва олдж фыва олдж"));
    QTextEdit* re = rig.window->lessonPage()->re();
    rig.type(re, QStringLiteral("ф"), 300);
    rig.type(re, QStringLiteral("ж"), 300); // ы is awaited
    QCOMPARE(rig.trainer->lesson().ErrorCount, 1);
    LessonKeyboardWidget* keyboard = rig.window->keyboardPanel()->keyboard();
    // The flash marks the key actually pressed (36, for ж), not the awaited one; the colour is
    // sampled 8 pixels inside its corner to miss the outline.
    QCOMPARE(rig.trainer->lessonKeyboard().flashed(), 36);
    const QPoint inside = keyboard->keyArea(36).topLeft() + QPoint(8, 8);
    QCOMPARE(pixelAt(keyboard, inside), QColor(Qt::red));
    // The awaited key stays awaited; the flash goes by itself.
    QCOMPARE(rig.trainer->lessonKeyboard().hint().key, 28);
    // The flash clears on its own, so QTRY_COMPARE polls until flashed() drops to 0.
    QTRY_COMPARE(rig.trainer->lessonKeyboard().flashed(), 0);
    QVERIFY(pixelAt(keyboard, inside) != QColor(Qt::red));
}

void TestLessonKeyboardWindow::latinLayoutIsSetAside() {
    WindowRig rig;
    startExercise(rig, QStringLiteral("Маша"), QStringLiteral("фыва олдж фыва олдж"));
    QTextEdit* re = rig.window->lessonPage()->re();
    rig.type(re, QStringLiteral("фы"), 300);
    const LessonState before = rig.trainer->lesson();
    const int beeps = rig.sound.beeps;
    const QString typed = re->toPlainText();
    QLabel* warning = rig.window->keyboardPanel()->warning();
    QVERIFY(!warning->isVisible());

    // "d" from the key of в, then "," from the key of б: the Latin layout.
    for (auto [text, scanCode] : {std::pair{QStringLiteral("d"), 40u}, std::pair{QStringLiteral(","), 59u}}) {
        rig.clock.advance(300);
        sendNative(re, QEvent::KeyPress, text, scanCode);
        sendNative(re, QEvent::KeyRelease, text, scanCode);
    }
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(),
             QStringLiteral("Включена латинская раскладка — переключитесь на русскую (обычно "
                            "Alt+Shift или Ctrl+Shift)"));
    const LessonState& after = rig.trainer->lesson();
    QCOMPARE(after.ErrorCount, before.ErrorCount);
    QCOMPARE(after.CharNo, before.CharNo);
    QCOMPARE(after.Column, before.Column);
    QCOMPARE(after.LastKeyTime, before.LastKeyTime);
    QCOMPARE(after.LastRecordTime, before.LastRecordTime);
    QCOMPARE(after.ArrhythmiaSum, before.ArrhythmiaSum);
    QCOMPARE(rig.sound.beeps, beeps);
    QCOMPARE(re->toPlainText(), typed);
    QCOMPARE(rig.form().text(Ctl::Label5), QStringLiteral("0"));
    // Both keystrokes, d and the comma, were counted as set aside.
    QCOMPARE(rig.trainer->layoutGuard().setAside(), 2);
    // Nothing was recorded against в.
    Table& keys = rig.trainer->store().tblbukva2;
    keys.first();
    // Sums the Error field over every row of tblbukva2, so an error recorded against any key would
    // show.
    qint64 errors = 0;
    for (; !keys.eof(); keys.next())
        errors += keys.asInt(BukvaField::Error);
    QCOMPARE(errors, 0);

    // The Russian в on the same key takes the warning down and counts.
    rig.clock.advance(300);
    // The same scan code 40 with Cyrillic text is accepted: the lesson moves on one character,
    // with no error.
    sendNative(re, QEvent::KeyPress, QStringLiteral("в"), 40);
    sendNative(re, QEvent::KeyRelease, QStringLiteral("в"), 40);
    QVERIFY(!warning->isVisible());
    QCOMPARE(rig.trainer->lesson().CharNo, before.CharNo + 1);
    QCOMPARE(rig.trainer->lesson().ErrorCount, 0);
}

void TestLessonKeyboardWindow::switchIsRememberedPerStudent() {
    WindowRig rig;
    startExercise(rig, QStringLiteral("Маша"));
    KeyboardPanel* panel = rig.window->keyboardPanel();
    // A student with no saved setting gets the keyboard shown. The click at (5, 8) hits the check
    // box's indicator, and focus must return to the typing field.
    QVERIFY(panel->toggle()->isChecked()); // on for a new student
    QCOMPARE(panel->toggle()->text(), QStringLiteral("Показывать клавиатуру"));
    QVERIFY(panel->keyboard()->isVisible());
    QTest::mouseClick(panel->toggle(), Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(!panel->keyboard()->isVisible());
    QCOMPARE(QApplication::focusWidget(), rig.window->lessonPage()->re());
    endLesson(rig);

    startExercise(rig, QStringLiteral("Петя"));
    // Петя still has the keyboard on, so Маша's switch did not carry over to him.
    QVERIFY(panel->toggle()->isChecked());
    QVERIFY(panel->keyboard()->isVisible());
    endLesson(rig);

    // Маша again, after the program is started anew on the same tables.
    rig.window.reset();
    rig.trainer = std::make_unique<Trainer>(rig.clock, rig.sound, rig.dialogs);
    useTestBackend(rig.trainer->store());
    rig.window = std::make_unique<MainWindow>(*rig.trainer);
    rig.trainer->start(rig.dir.path());
    rig.window->show();
    rig.trainer->windowShown();
    rig.trainer->pickStudent(0);
    QCOMPARE(rig.trainer->store().tbluser.asText(UserField::User), QStringLiteral("Маша"));
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.clickButton(Ctl::btnGo);
    // The old panel went with the old window, so it is fetched again.
    panel = rig.window->keyboardPanel();
    QVERIFY(!panel->toggle()->isChecked());
    QVERIFY(!panel->keyboard()->isVisible());

    // Deleting Маша takes her entry away.
    const QString file = QDir(rig.dir.path()).filePath(QStringLiteral("students.ini"));
    // The switch is stored under "<user id>/keyboard" in students.ini beside the tables.
    const qint64 id = rig.trainer->store().tbluser.asInt(UserField::IdUser);
    QVERIFY(
        QSettings(file, QSettings::IniFormat).contains(QString::number(id) + QStringLiteral("/keyboard")));
    endLesson(rig);
    rig.trainer->pickStudent(0);
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.dialogs.setNextAnswer(QMessageBox::Yes);
    rig.clickButton(Ctl::btnDeleteuser);
    // Only Петя is left. Answering Yes to the confirmation removed Маша, and with her the whole
    // group for her id.
    QCOMPARE(rig.trainer->store().tbluser.recordCount(), 1);
    QVERIFY(!QSettings(file, QSettings::IniFormat).childGroups().contains(QString::number(id)));
}

// With the switch off the window has the size and the controls' places it had without it.
void TestLessonKeyboardWindow::switchedOffTheWindowIsAsBefore() {
    WindowRig rig;
    // The size is taken before any lesson shows the keyboard. The field's position is checked as
    // well as the size, so a change in layout cannot hide behind an unchanged size.
    const QSize plain = rig.window->size();
    startExercise(rig, QStringLiteral("Маша"));
    KeyboardPanel* panel = rig.window->keyboardPanel();
    QVERIFY(rig.window->height() > plain.height());
    const QPoint field = rig.window->lessonPage()->re()->mapTo(rig.window.get(), QPoint(0, 0));
    QTest::mouseClick(panel->toggle(), Qt::LeftButton, {}, QPoint(5, 8));
    QCOMPARE(rig.window->size(), plain);
    QCOMPARE(rig.window->lessonPage()->re()->mapTo(rig.window.get(), QPoint(0, 0)), field);
    QTest::mouseClick(panel->toggle(), Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(panel->keyboard()->isVisible());
    // The statistics after the lesson have the window of their own size.
    rig.type(rig.window->lessonPage()->re(), rig.trainer->engine().retext().line(0).left(12), 300);
    QTest::keyClick(rig.window->lessonPage()->re(), Qt::Key_Escape);
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
    // The statistics tab hides the keyboard even though the switch is on, so the window goes back
    // to its plain size.
    QVERIFY(!panel->keyboard()->isVisible());
    QCOMPARE(rig.window->size(), plain);
}

void TestLessonKeyboardWindow::blindModeHidesTheLabels() {
    WindowRig rig;
    startExercise(rig, QStringLiteral("Маша"), QStringLiteral("фыва олдж фыва олдж"));
    LessonKeyboardWidget* keyboard = rig.window->keyboardPanel()->keyboard();
    // Grabs the key's area shrunk by 6 pixels on each side, leaving out the outline, and reports
    // ink when any pixel has a lightness under 60.
    auto inkOn = [&](int key) {
        const QImage shot = keyboard->grab(keyboard->keyArea(key).adjusted(6, 6, -6, -6)).toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y).lightness() < 60)
                    return true;
        return false;
    };
    QVERIFY(inkOn(40)); // С
    // Blind mode hides only the labels: the keyboard stays visible, and the hint still awaits key
    // 27 for the first ф, since nothing was typed.
    QTest::mouseClick(rig.find(Ctl::chbxfont), Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(!rig.trainer->lessonKeyboard().labelsShown());
    QVERIFY(!inkOn(40));
    QVERIFY(keyboard->isVisible());
    QCOMPARE(rig.trainer->lessonKeyboard().hint().key, 27);
}

// The lesson tab with the keyboard on, for the documentation; only when VENDRIX_SCREENSHOT_DIR
// names a folder.
void TestLessonKeyboardWindow::screenshot() {
    const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR");
    // Without the variable the test is skipped rather than failed, so normal runs do not depend on
    // it.
    if (folder.isEmpty())
        QSKIP("VENDRIX_SCREENSHOT_DIR is not set");
    WindowRig rig;
    startExercise(rig, QStringLiteral("Маша"),
                  QStringLiteral("Мама мыла раму. Папа читал газету.\nСъешь же ещё этих мягких булок."));
    QTextEdit* re = rig.window->lessonPage()->re();
    rig.type(re, QStringLiteral("Мама мыла раму. "), 380); // a capital with its Shift comes next
    // The short wait lets pending repaints finish before the window is grabped; save fails, and so
    // does the test, if the folder does not exist.
    QTest::qWait(50);
    QVERIFY(rig.window->grab().save(folder + QStringLiteral("/screenshot-keyboard.png")));
}

QTEST_MAIN(TestLessonKeyboardWindow)
#include "tst_lessonkeyboard.moc"
