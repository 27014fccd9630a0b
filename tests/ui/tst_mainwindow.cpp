/*
 * Drives the trainer's real main window through a WindowRig, with clicks, key events and typed
 * text, and checks what a student or teacher would see: tabs, captions, labels, tooltips, dialogs,
 * beeps, clocks and geometry. Most tests build their own rig, so each starts from the default
 * window with no students. The rig records dialogs as strings prefixed with their kind, such as
 * "warning: ", "question: " or "error: ". When realBoxes is set it shows real message boxes
 * instead. Its fake clock and sound stand in for time and beeps. startExercise and pick are shared
 * steps: one registers a student, selects her and opens a lesson; the other picks a row.
 */
#include "WindowRig.h"
#include "support/Backend.h"
#include "support/StoreFaults.h"

#include "lesson/LessonState.h"
#include "platform/Version.h"
#include "store/TableStore.h"
#include "support/Fixtures.h"
#include "ui/AboutBox.h"
#include "ui/KeyboardPanel.h"
#include "ui/LessonPage.h"
#include "ui/StudentList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

// The real window driven as a student would: mouse clicks and key events only.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test function, so the locale it sets applies to every window built
    // later in this run.
    void initTestCase();
    void startUpState();
    void tablesOpenAfterTheWindowIsBuilt();
    void aboutBoxNamesVersionAndDataFolder();
    void registrationAndWrongPassword();
    void wholeExerciseEndsOnStatistics();
    void escNeedsElevenCharacters();
    void enterAndBackspaceWorkOutsideTheLesson();
    void heldKeyRepeatsPressesOnly();
    void deletionAsksFirst();
    void teachersDeletionLeavesTheStudentList();
    // QtTest calls each _data slot first and then runs the slot of the same name once per added
    // row; QFETCH reads that row's columns.
    void normsAreNeverChangedSilently_data();
    void normsAreNeverChangedSilently();
    void passwordLimitIsTold();
    void timerMinutesAreNeverChangedSilently();
    void longNameIsRefusedNotCut();
    void aboutBoxSaysNothingMadeUp();
    void fileLessonWithCountdown();
    void screenshots();
    void cursorStaysInsideItsLine();
    void failedDayRowGivesTheTabsBack();
    void windowTitlesAreExact();
    void captionsAreSpelt();
    void statusBarShowsTheWholeName();
    void pauseCoversTheTextAndStopsTheClock_data();
    void pauseCoversTheTextAndStopsTheClock();
    void rhythmBarColors_data();
    void rhythmBarColors();
    void progressPanelMovesUpAndDown();

private:
    // Registers "Маша" with password "пароль1", picks her and starts the next exercise.
    void startExercise(WindowRig& rig);
    // Clicks the student-list panel of the given row, which makes that student current as
    // registrationAndWrongPassword shows.
    void pick(WindowRig& rig, int row);
};

void TestMainWindow::initTestCase() {
    // QLocale::setDefault affects QLocale objects created afterwards, so all widgets the tests
    // build format numbers and text the Russian way.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestMainWindow::normsAreNeverChangedSilently_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // 19 and 501 lie one step outside the 20 to 500 range the message names, "25.5" checks that a
    // fraction is refused rather than rounded or cut, and 120 lies inside the range.
    QTest::addRow("above the range") << "501" << true;
    QTest::addRow("below the range") << "19" << true;
    QTest::addRow("a fraction") << "25.5" << true;
    QTest::addRow("in the range") << "120" << false;
}

// A norm typed out of range or with a fraction stays as typed until the box is left, and is
// then refused with a message; the value stays what it was.
void TestMainWindow::normsAreNeverChangedSilently() {
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    WindowRig rig;
    auto* spin = rig.find<QSpinBox>(Ctl::spedSkorost);
    QVERIFY(spin);
    // Select-all followed by Delete empties the box, so the typed text replaces the value instead
    // of being appended to the starting 20.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    rig.type(spin, typed);
    // The box must keep out-of-range text while it has focus; the check happens only when focus
    // leaves.
    QCOMPARE(spin->text(), typed); // nothing dropped while typing
    // Cleared here so that only a message caused by leaving the box is counted below.
    rig.dialogs.clearShown();
    // Moving focus to the name field is what triggers the check; qWait(0) lets the focus events
    // queued by it be handled first.
    rig.find(Ctl::eduser)->setFocus();
    QTest::qWait(0);
    if (refused) {
        QCOMPARE(rig.dialogs.shown().size(), 1);
        QVERIFY2(rig.dialogs.shown().first().contains(QStringLiteral("от 20 до 500")),
                 qPrintable(rig.dialogs.shown().first()));
        // After a refusal, both the widget and the form's stored position go back to 20, the
        // start-up value.
        QCOMPARE(spin->value(), 20);
        QCOMPARE(rig.form().position(Ctl::spedSkorost), 20);
    } else {
        QVERIFY(rig.dialogs.shown().isEmpty());
        // An accepted value must reach the form unchanged, e.g. "120" gives position 120.
        QCOMPARE(rig.form().position(Ctl::spedSkorost), typed.toInt());
    }
}

// Typing past the password's limit is refused in the box, and the user is told the limit.
void TestMainWindow::passwordLimitIsTold() {
    WindowRig rig;
    // Both password fields share the limit: edpsw is filled to start work and edPassword at
    // registration.
    for (ControlName name : {Ctl::edpsw, Ctl::edPassword}) {
        auto* edit = rig.find<QLineEdit>(name);
        edit->setFocus();
        // Hides any tooltip left from the previous field, so the visibility checks below see only
        // what this field causes.
        QToolTip::hideText();
        // Exactly ten letters fit, the limit, so no tooltip may appear yet.
        rig.type(edit, QStringLiteral("абвгдежзий"));
        QVERIFY(!QToolTip::isVisible());
        // The eleventh letter is dropped, so the text stays at ten letters.
        rig.type(edit, QStringLiteral("к"));
        QCOMPARE(edit->text(), QStringLiteral("абвгдежзий"));
        // QTRY_VERIFY polls while running events, because the tooltip may appear only after the
        // key event has been handled.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Пароль — не более 10 символов"));
        // The field's own tooltip keeps the limit too, so it can still be read after the popup
        // goes away.
        QCOMPARE(edit->toolTip(), QStringLiteral("Пароль — не более 10 символов"));
        edit->clear();
    }
}

// The timer's minutes, like the norms: a number out of 1 to 60 is refused with the range named.
void TestMainWindow::timerMinutesAreNeverChangedSilently() {
    WindowRig rig;
    // lessonPage() builds the lesson page on first use, so the spin box can be searched only from
    // there.
    auto* spin = rig.window->lessonPage()->findChild<QSpinBox*>(Ctl::sped1.toString());
    QVERIFY(spin);
    // Shows the lesson tab and switches the pages to index 1, the "Работа" tab, so the spin box is
    // visible and can take focus.
    rig.form().setVisible(Ctl::tbsh1, true);
    rig.window->pages()->setCurrentIndex(1);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    rig.type(spin, QStringLiteral("99"));
    QCOMPARE(spin->text(), QStringLiteral("99"));
    rig.dialogs.clearShown();
    // Here Return commits the text, and the check runs on that commit.
    QTest::keyClick(spin, Qt::Key_Return);
    // The message names the range, quotes the typed text and says the earlier value is kept; 5 is
    // the start-up value checked in startUpState.
    QCOMPARE(
        rig.dialogs.shown(),
        QStringList{QStringLiteral("warning: Минуты таймера: нужно целое число от 1 до 60, а введено «99». "
                                   "Оставлено прежнее значение 5.")});
    QCOMPARE(spin->value(), 5);
    QCOMPARE(rig.form().position(Ctl::sped1), 5);
}

// A name pasted longer than a name may be is refused with its length, not cut without a word.
void TestMainWindow::longNameIsRefusedNotCut() {
    WindowRig rig;
    auto* name = rig.find<QLineEdit>(Ctl::eduser);
    name->setFocus();
    name->selectAll();
    // insert() puts in all 300 letters at once, as a paste would, and the check below shows the
    // field does not cut them.
    name->insert(QString(300, QChar(u'я')));
    QCOMPARE(name->text().size(), 300);
    rig.replaceText(Ctl::edPassword, QStringLiteral("secret"));
    rig.dialogs.clearShown();
    // Registration must refuse the name and quote its length rather than store a shortened one.
    rig.clickButton(Ctl::btnReg);
    QCOMPARE(rig.dialogs.shown(),
             QStringList{QStringLiteral("warning: Имя — не более 20 символов, а в нём 300. Сократите его.")});
    // tbluser must hold no record after the refusal.
    QCOMPARE(rig.trainer->store().tbluser.recordCount(), 0);
}

// "О программе" shows no address that leads nowhere.
void TestMainWindow::aboutBoxSaysNothingMadeUp() {
    WindowRig rig;
    // Every label in the about box is checked, whatever its object name.
    const auto labels = rig.window->about()->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        QVERIFY2(!label->text().contains(QStringLiteral("example")), qPrintable(label->text()));
        QVERIFY2(!label->text().contains(QLatin1Char('@')), qPrintable(label->text()));
    }
}

void TestMainWindow::pick(WindowRig& rig, int row) {
    // The panel is found by the row-numbered name the student list gives it.
    auto* panel = rig.find(ControlName::numbered(Ctl::dbcngriduserPanel, row));
    QVERIFY(panel);
    // The click point is in the panel's own coordinates.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(400, 10));
}

void TestMainWindow::startExercise(WindowRig& rig) {
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    pick(rig, 0);
    // The password is typed into edpsw after the pick, since starting work needs the current
    // student's password.
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.clickButton(Ctl::btnGo);
    // Later tests rely on these two results: the lesson tab is shown and the typing field re
    // already has the focus, so keys can be sent at once.
    QCOMPARE(rig.shownTab(), Ctl::tbsh1);
    QCOMPARE(QApplication::focusWidget(), rig.window->lessonPage()->re());
}

void TestMainWindow::startUpState() {
    WindowRig rig;
    MainWindow& w = *rig.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Клавиатурный тренажер \"Vendrix\""));
    // At start-up only the student tab is visible, and it is the one shown.
    QCOMPARE(rig.visibleTabs(), QList<ControlName>{Ctl::tbsh3});
    QCOMPARE(rig.shownTab(), Ctl::tbsh3);
    const QStringList captions{QStringLiteral("Ученик"), QStringLiteral("Работа"),
                               QStringLiteral("Статистика"), QStringLiteral("Развернутая статистика"),
                               QStringLiteral("Статистика по дням")};
    // Captions are checked by index for all five tabs, including those that are hidden at
    // start-up.
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(w.pages()->tabText(i), captions.at(i));

    // With no students, the current-student label says so and the count label Label2 reads 0.
    QCOMPARE(rig.find<QLabel>(Ctl::lbUser)->text(), QStringLiteral("Пользователей нет"));
    QCOMPARE(rig.find<QLabel>(Ctl::Label2)->text(), QStringLiteral("0"));
    // Every action that needs a current student is disabled while the list is empty.
    for (ControlName name :
         {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat, Ctl::btnChangePassword})
        QVERIFY2(!rig.find(name)->isEnabled(), qPrintable(name.toString()));
    QCOMPARE(rig.find<QLineEdit>(Ctl::eduser)->text(), QStringLiteral("Аноним"));
    QCOMPARE(rig.find<QLineEdit>(Ctl::edpsw)->echoMode(), QLineEdit::Password);
    QCOMPARE(rig.find<QLineEdit>(Ctl::edPassword)->echoMode(), QLineEdit::Password);
    QCOMPARE(rig.find<QSpinBox>(Ctl::spedSkorost)->value(), 20);
    QCOMPARE(rig.find<QSpinBox>(Ctl::spedSkorost)->maximum(), 500);
    QCOMPARE(rig.find<QSpinBox>(Ctl::spedAritm)->maximum(), 50);
    QCOMPARE(rig.find<QSpinBox>(Ctl::spedError)->maximum(), 20);
    // The lesson page is made when it is first needed, and then shows the model's state.
    QVERIFY(!rig.find(Ctl::re));
    QVERIFY(w.lessonPage());
    QCOMPARE(rig.find(Ctl::re), w.lessonPage()->re());
    auto* sped1 = rig.find<QSpinBox>(Ctl::sped1);
    QCOMPARE(sped1->value(), 5);
    QCOMPARE(sped1->minimum(), 1);
    QCOMPARE(sped1->maximum(), 60);
    // The time label shows zero and the panel is set to the lower position before any lesson.
    QCOMPARE(rig.find<QLabel>(Ctl::lblTime)->text(), QStringLiteral("00:00:00"));
    QVERIFY(rig.find<QRadioButton>(Ctl::rbtndown)->isChecked());
    QVERIFY(!rig.find<QRadioButton>(Ctl::rbtnup)->isChecked());
    QVERIFY(!rig.form().isVisible(Ctl::btnAddStat));
    // Neither the lesson clock nor the countdown runs before a lesson starts.
    QVERIFY(!rig.trainer->lessonClock().isActive());
    QVERIFY(!rig.trainer->countdownClock().isActive());
    // The lesson's counters stay blank until typing begins; Label3 later shows the correct
    // characters typed and Label5 the errors.
    for (ControlName label :
         {Ctl::Label3, Ctl::Label4, Ctl::Label5, Ctl::Label6, Ctl::Label7, Ctl::Label8, Ctl::Label9})
        QVERIFY2(rig.find<QLabel>(label)->text().isEmpty(), qPrintable(label.toString()));

    // The pages fill the top 388 pixels and the 50-pixel progress panel lies directly below, from
    // 388 to 438.
    QCOMPARE(rig.find(Ctl::pgcn)->geometry(), QRect(0, 0, 741, 388));
    QCOMPARE(rig.find(Ctl::grbxHod)->geometry(), QRect(0, 388, 741, 50));
    // The four status-bar panels have fixed widths of 220, 100, 330 and 75 pixels, 725 in all.
    const int widths[] = {220, 100, 330, 75};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rig.find(ControlName::numbered(Ctl::stbar1Panel, i))->width(), widths[i]);
    QCOMPARE(rig.find<QLabel>(Ctl::stbar1Student)->text(), QStringLiteral("Ученик: "));
    for (ControlName action : {Ctl::N2, Ctl::N4, Ctl::N5})
        QVERIFY2(w.findChild<QAction*>(action.toString()), qPrintable(action.toString()));
    QCOMPARE(w.about()->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(w.about()->size(), QSize(350, 228));
    QVERIFY(!w.about()->isVisible());
    // The ":/" prefix means the sound is looked up among Qt's compiled-in resources, not on disk.
    QVERIFY(QFile::exists(QStringLiteral(":/ui/beep.wav")));
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(rig.dialogs.shown().isEmpty());
}

// "О программе" gives the version the package and --version give, and the folder of the tables,
// which is no longer always the program's own.
void TestMainWindow::aboutBoxNamesVersionAndDataFolder() {
    WindowRig rig;
    AboutBox* about = rig.window->about();
    // The version macro is joined to the literal by string-literal concatenation, so it must
    // expand to a string literal.
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblAbout2"))->text(),
             QStringLiteral("Версия " VENDRIX_VERSION));
    const QLabel* data = about->findChild<QLabel*>(QStringLiteral("lblAboutData"));
    QVERIFY(data);
    // The tooltip always keeps the full path in the platform's separators, even when the label
    // text has to be shortened.
    QCOMPARE(data->toolTip(), QDir::toNativeSeparators(rig.dir.path()));
    QVERIFY2(data->text().startsWith(QStringLiteral("Данные: ")), qPrintable(data->text()));
    // A path too long for the line keeps its end, the folder's own name.
    QVERIFY2(data->text().endsWith(QDir(rig.dir.path()).dirName()), qPrintable(data->text()));
    // The shortened text must fit the label's width in its own font, and the box keeps its fixed
    // 350 by 228 size.
    QVERIFY(data->fontMetrics().horizontalAdvance(data->text()) <= data->width());
    QCOMPARE(about->size(), QSize(350, 228));

    // A path under the home folder is shown with "~" in place of the home path.
    about->setDataFolder(QDir::homePath() + QStringLiteral("/.local/share/Vendrix/vendrix"));
    QCOMPARE(data->text(), QStringLiteral("Данные: ~/.local/share/Vendrix/vendrix"));
    // Sixty x's make the path too long for the line, so the start is dropped and the "/tables" end
    // is kept.
    const QString deep =
        QStringLiteral("/srv/класс/") + QString(60, QLatin1Char('x')) + QStringLiteral("/tables");
    about->setDataFolder(deep);
    QVERIFY2(data->text().endsWith(QStringLiteral("/tables")), qPrintable(data->text()));
    QVERIFY(data->fontMetrics().horizontalAdvance(data->text()) <= data->width());
    // The tooltip is the path exactly as it was passed in.
    QCOMPARE(data->toolTip(), deep);
}

// The program builds its window first and opens the tables after, their pages checked in the
// background: the student list fills in then.
void TestMainWindow::tablesOpenAfterTheWindowIsBuilt() {
    QTemporaryDir dir;
    {
        // The store lives in its own block so that it is destroyed before the Trainer opens the
        // same folder.
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        for (int i = 1; i <= 6; ++i) {
            Fixtures::StudentData data;
            data.name = QStringLiteral("Ученик %1").arg(i);
            // Students 1 to 6 get norms 101 to 106, which the list check below reads back.
            data.skorost = 100 + i;
            Fixtures::addStudent(store, QDate(2026, 3, 2), data);
        }
    }
    FakeClock clock;
    FakeSound sound;
    ScriptedDialogs dialogs;
    Trainer trainer(clock, sound, dialogs);
    // The trainer's store gets the same test backend that wrote the tables.
    useTestBackend(trainer.store());
    // The window is built before the tables are opened.
    MainWindow window(trainer);
    trainer.start(dir.path(), true);
    window.show();
    // windowShown follows show(); qWait(0) then runs the events already queued, so the list can
    // fill before it is checked.
    trainer.windowShown();
    QTest::qWait(0);
    // Any dialog shown here would mean opening the tables had failed, and the joined text shows
    // which one.
    QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.shown().join(u'|')));
    QCOMPARE(window.findChild<QLabel*>(Ctl::lbUser.toString())->text(), QStringLiteral("Ученик 1"));
    QCOMPARE(window.findChild<QLabel*>(Ctl::Label2.toString())->text(), QStringLiteral("6"));
    // Panel i shows student i+1 with norm 101+i; for example, panel 0 shows "Ученик 1" and 101.
    // This holds only while Panels is at most six, the number of students written.
    for (int i = 0; i < StudentList::Panels; ++i) {
        QCOMPARE(window.findChild<QLineEdit*>(ControlName::numbered(Ctl::dbeduserRow, i).toString())->text(),
                 QStringLiteral("Ученик %1").arg(i + 1));
        QCOMPARE(
            window.findChild<QLineEdit*>(ControlName::numbered(Ctl::dbedskorostRow, i).toString())->text(),
            QString::number(101 + i));
    }
    QVERIFY(window.findChild<QAbstractButton*>(Ctl::btnGo.toString())->isEnabled());
}

void TestMainWindow::registrationAndWrongPassword() {
    WindowRig rig;
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    QCOMPARE(rig.find<QLabel>(Ctl::Label2)->text(), QStringLiteral("1"));
    for (ControlName name :
         {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat, Ctl::btnChangePassword})
        QVERIFY2(rig.find(name)->isEnabled(), qPrintable(name.toString()));
    QCOMPARE(rig.find<QLineEdit>(ControlName::numbered(Ctl::dbeduserRow, 0))->text(), QStringLiteral("Маша"));
    // A new student's norm is the norm box's value at registration, 20 by default.
    QCOMPARE(rig.find<QLineEdit>(ControlName::numbered(Ctl::dbedskorostRow, 0))->text(),
             QStringLiteral("20"));
    QVERIFY(rig.dialogs.shown().isEmpty());

    // Registration makes the new student the current one.
    QCOMPARE(rig.find<QLabel>(Ctl::lbUser)->text(), QStringLiteral("Маша"));

    // A second student; picking the first one in the list makes her current again.
    rig.registerStudent(QStringLiteral("Петя"), QStringLiteral("пароль2"));
    QCOMPARE(rig.find<QLabel>(Ctl::Label2)->text(), QStringLiteral("2"));
    QCOMPARE(rig.find<QLabel>(Ctl::lbUser)->text(), QStringLiteral("Петя"));
    pick(rig, 0);
    QCOMPARE(rig.find<QLabel>(Ctl::lbUser)->text(), QStringLiteral("Маша"));
    auto* edpsw = rig.find<QLineEdit>(Ctl::edpsw);
    rig.dialogs.clearShown();
    // Passwords are compared case-sensitively: a password differing only in the case of its first
    // letter is refused.
    rig.replaceText(Ctl::edpsw, QStringLiteral("Пароль1")); // differs in case only
    // The beep count is taken just before the click, so exactly one more beep must follow the
    // refusal.
    const int beeps = rig.sound.beeps;
    rig.clickButton(Ctl::btnGo);
    QCOMPARE(rig.dialogs.shown(), QStringList{QStringLiteral("warning: Неправильный пароль")});
    QCOMPARE(rig.sound.beeps, beeps + 1);
    QCOMPARE(rig.visibleTabs(), QList<ControlName>{Ctl::tbsh3});
    QCOMPARE(rig.shownTab(), Ctl::tbsh3);
    // A wrong password stays in the box after the refusal; a declined deletion, by contrast,
    // empties it.
    QCOMPARE(edpsw->text(), QStringLiteral("Пароль1"));
}

void TestMainWindow::wholeExerciseEndsOnStatistics() {
    WindowRig rig;
    startExercise(rig);
    LessonPage* page = rig.window->lessonPage();
    QTextEdit* re = page->re();
    const QStringList lines = rig.trainer->engine().retext().lines();
    // At least two lines are needed so that moving to the next line with Enter is also covered.
    QVERIFY(lines.size() >= 2);
    // The source view shows the engine's lines joined by newlines.
    QCOMPARE(page->retext()->toPlainText(), lines.join(QLatin1Char('\n')));
    QCOMPARE(rig.visibleTabs(), QList<ControlName>{Ctl::tbsh1});
    QCOMPARE(rig.find<QLabel>(Ctl::stbar1Lesson)->text(), QStringLiteral("Урок№ 1"));

    // The overlay sits on the expected character as the font really draws it.
    rig.type(re, lines.first().left(5), 300);
    QLabel* re0 = page->re0();
    QVERIFY(re0->isVisible());
    // The overlay re0 shows the next expected character, the sixth, at index 5.
    QCOMPARE(re0->text(), lines.first().mid(5, 1));
    const QTextBlock first = page->retext()->document()->firstBlock();
    // The expected x is the viewport's origin in page coordinates, plus the layout's offset, plus
    // cursorToX(5), where the font places character 5; one pixel of difference is allowed for
    // rounding.
    const double expected = page->retext()->viewport()->mapTo(page, QPoint(0, 0)).x() +
                            first.layout()->position().x() + first.layout()->lineAt(0).cursorToX(5);
    QVERIFY2(qAbs(re0->x() - expected) <= 1.0,
             qPrintable(QStringLiteral("%1 vs %2").arg(re0->x()).arg(expected)));
    // Label3 counts the five correct characters typed so far.
    QCOMPARE(rig.find<QLabel>(Ctl::Label3)->text(), QStringLiteral("5"));

    // A wrong key beeps, is counted and does not reach the field.
    const int beeps = rig.sound.beeps;
    // "щ" is taken as a key that is not the next expected character; it must beep, add an error
    // and leave the field unchanged.
    rig.type(re, QStringLiteral("щ"), 300);
    QCOMPARE(rig.sound.beeps, beeps + 1);
    QCOMPARE(rig.find<QLabel>(Ctl::Label5)->text(), QStringLiteral("1"));
    QCOMPARE(re->toPlainText(), lines.first().left(5));

    rig.type(re, lines.first().mid(5), 300);
    // Each following line is typed after a newline, which moves the lesson to that line.
    for (int i = 1; i < lines.size(); ++i)
        rig.type(re, QStringLiteral("\n") + lines.at(i), 300);

    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
    // At the end the lesson tab is hidden, and the student and three statistics tabs are shown,
    // with the statistics tab current.
    QCOMPARE(rig.visibleTabs(), (QList<ControlName>{Ctl::tbsh3, Ctl::tbsh2, Ctl::tbsh4, Ctl::tbsh5}));
    QVERIFY(!rig.form().text(Ctl::RichEdit1).isEmpty());
    QVERIFY(!rig.trainer->lessonClock().isActive());
    QVERIFY(re->toPlainText().isEmpty());
    // Label3 counts only the characters of the lines, not the newlines between them; lines of 3
    // and 2 letters give 5.
    int total = 0;
    for (const QString& line : lines)
        total += line.size();
    QCOMPARE(rig.find<QLabel>(Ctl::Label3)->text(), QString::number(total));
}

void TestMainWindow::escNeedsElevenCharacters() {
    WindowRig rig;
    startExercise(rig);
    QTextEdit* re = rig.window->lessonPage()->re();
    const QString line = rig.trainer->engine().retext().line(0);
    // The line must be longer than eleven characters so that typing eleven does not finish it and
    // end the lesson on its own.
    QVERIFY(line.size() > 11);
    rig.type(re, line.left(10), 250);
    rig.dialogs.clearShown();
    // After ten characters Escape is refused with a warning, the lesson tab stays and the clock
    // keeps running.
    QTest::keyClick(re, Qt::Key_Escape);
    QCOMPARE(rig.dialogs.shown(),
             QStringList{
                 QStringLiteral("warning: Завершить работу можно только после набора не менее 11 символов")});
    QCOMPARE(rig.shownTab(), Ctl::tbsh1);
    QVERIFY(rig.trainer->lessonClock().isActive());

    // The eleventh character reaches the minimum, so the same Escape now ends the lesson and
    // Label3 reads 11.
    rig.type(re, line.mid(10, 1), 250);
    QTest::keyClick(re, Qt::Key_Escape);
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
    QCOMPARE(rig.find<QLabel>(Ctl::Label3)->text(), QStringLiteral("11"));
}

void TestMainWindow::enterAndBackspaceWorkOutsideTheLesson() {
    WindowRig rig;
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    pick(rig, 0);
    auto* edpsw = rig.find<QLineEdit>(Ctl::edpsw);
    edpsw->setFocus();
    rig.type(edpsw, QStringLiteral("парольX"));
    // Backspace removes the trailing X, so the field reads the right password; editing keys behave
    // normally while no lesson runs.
    QTest::keyClick(edpsw, Qt::Key_Backspace);
    rig.type(edpsw, QStringLiteral("1"));
    QCOMPARE(edpsw->text(), QStringLiteral("пароль1"));
    // The form's stored text follows the widget's text.
    QCOMPARE(rig.form().text(Ctl::edpsw), QStringLiteral("пароль1"));
    QSignalSpy returned(edpsw, &QLineEdit::returnPressed);
    QTest::keyClick(edpsw, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);

    // A real message box closes with Enter.
    rig.dialogs.realBoxes = true;
    bool closedByEnter = false;
    QTimer::singleShot(0, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Return);
        closedByEnter = true;
    });
    rig.replaceText(Ctl::edpsw, QStringLiteral("неверный"));
    rig.clickButton(Ctl::btnGo);
    // The flag proves the box appeared and Return closed it; the wrong password leaves the student
    // tab shown.
    QVERIFY(closedByEnter);
    QCOMPARE(rig.shownTab(), Ctl::tbsh3);
}

void TestMainWindow::heldKeyRepeatsPressesOnly() {
    WindowRig rig;
    startExercise(rig);
    QTextEdit* re = rig.window->lessonPage()->re();
    const QString line = rig.trainer->engine().retext().line(0);
    rig.type(re, line.left(1), 300);
    auto* errors = rig.find<QLabel>(Ctl::Label5);
    QCOMPARE(errors->text(), QStringLiteral("0"));

    // A wrong key held down: X11 sends a release before every repeated press. Those releases are
    // not key-ups; only the real release at the end is.
    const QString wrong = QStringLiteral("щ");
    // Each event is sent after 100 ms of fake time, carries the text "щ" with Key_unknown, and has
    // the given auto-repeat flag; sendEvent delivers it at once.
    auto send = [&](QEvent::Type type, bool autoRepeat) {
        rig.clock.advance(100);
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, wrong, autoRepeat);
        QApplication::sendEvent(re, &event);
    };
    // One real press, three auto-repeated release and press pairs, and a final real release: four
    // presses in all, hence four errors.
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        // Auto-repeated releases must not count as key-ups, so the error label is not updated
        // until the real release.
        QCOMPARE(errors->text(), QStringLiteral("0")); // errors are shown at a key-up
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    QCOMPARE(errors->text(), QStringLiteral("4"));
    // None of the wrong presses reaches the field.
    QCOMPARE(re->toPlainText(), line.left(1));
}

void TestMainWindow::deletionAsksFirst() {
    WindowRig rig;
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.dialogs.clearShown();
    // The recorded question has the form "question: title | text"; answering No keeps the student.
    rig.dialogs.setNextAnswer(QMessageBox::No);
    rig.clickButton(Ctl::btnDeleteuser);
    QCOMPARE(rig.dialogs.shown(),
             QStringList{QStringLiteral("question: Подтверждение удаления пользователя | "
                                        "Действительно хотите удалить пользователя?")});
    QCOMPARE(rig.find<QLabel>(Ctl::Label2)->text(), QStringLiteral("1"));
    // The password served that one action: the box is empty, and deleting asks for it again.
    QCOMPARE(rig.find<QLineEdit>(Ctl::edpsw)->text(), QString());
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));

    // Answering Yes deletes the only student: the count reads 0, the no-students message returns,
    // work cannot start and the first row's panel is hidden.
    rig.dialogs.setNextAnswer(QMessageBox::Yes);
    rig.clickButton(Ctl::btnDeleteuser);
    QCOMPARE(rig.find<QLabel>(Ctl::Label2)->text(), QStringLiteral("0"));
    QCOMPARE(rig.find<QLabel>(Ctl::lbUser)->text(), QStringLiteral("Пользователей нет"));
    QVERIFY(!rig.find(Ctl::btnGo)->isEnabled());
    QVERIFY(!rig.find(ControlName::numbered(Ctl::dbeduserRow, 0))->isVisible());
}

// The teacher deletes the student the list stands on from «Класс»: the list, its count and its
// caption follow at once.
void TestMainWindow::teachersDeletionLeavesTheStudentList() {
    WindowRig rig;
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    rig.registerStudent(QStringLiteral("Петя"), QStringLiteral("пароль2"));
    QCOMPARE(rig.find<QLabel>(Ctl::lbUser)->text(), QStringLiteral("Петя"));
    auto* classAction = rig.window->findChild<QAction*>(QStringLiteral("classAction"));
    QVERIFY(classAction);
    // trigger() returns with the dialog open, so the dialog is looked up among the visible
    // top-level widgets instead of being run modally.
    classAction->trigger();
    QWidget* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("classDialog") && w->isVisible())
            dialog = w;
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("teacherPassword"))->setText(QStringLiteral("учитель"));
    dialog->findChild<QPushButton*>(QStringLiteral("teacherEnter"))->click();
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("classGrid"));
    QCOMPARE(grid->model()->rowCount(), 2);
    // The grid is sorted by name, so the second registered student is in row 1.
    grid->setCurrentIndex(grid->model()->index(1, 0)); // sorted by name: Петя
    QCOMPARE(grid->currentIndex().data().toString(), QStringLiteral("Петя"));
    // Deleting from the class dialog asks the same Yes or No question, answered through the rig.
    rig.dialogs.setNextAnswer(QMessageBox::Yes);
    dialog->findChild<QPushButton*>(QStringLiteral("classDelete"))->click();
    // The deletion shows at once both in the grid and in the main window: the count drops to 1,
    // the remaining student becomes current and the second row's panel is hidden.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(rig.find<QLabel>(Ctl::Label2)->text(), QStringLiteral("1"));
    QCOMPARE(rig.find<QLabel>(Ctl::lbUser)->text(), QStringLiteral("Маша"));
    QVERIFY(!rig.find(ControlName::numbered(Ctl::dbeduserRow, 1))->isVisible());
    dialog->close();
}

void TestMainWindow::fileLessonWithCountdown() {
    WindowRig rig;
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    // The lesson file goes into the rig's data folder and is written as UTF-8.
    QFile text(rig.dir.filePath(QStringLiteral("урок.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QStringLiteral("первая строка текста\nвторая строка").toUtf8());
    text.close();
    rig.dialogs.clearShown();
    // The rig's next file dialog returns this path, and its filter text is recorded as the first
    // entry.
    rig.dialogs.setNextFileName(text.fileName());
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.clickButton(Ctl::btnLoad);
    QVERIFY(rig.dialogs.shown().value(0).contains(QStringLiteral("текстовые (*.txt)")));
    QCOMPARE(rig.shownTab(), Ctl::tbsh1);
    LessonPage* page = rig.window->lessonPage();
    QCOMPARE(page->retext()->toPlainText(), QStringLiteral("первая строка текста\nвторая строка"));
    // A file lesson is captioned "Текст " in place of a lesson number.
    QCOMPARE(rig.find<QLabel>(Ctl::stbar1Lesson)->text(), QStringLiteral("Текст "));
    // For a file lesson, the timer group is shown and the "Enter" check box is checked and locked.
    QVERIFY(rig.find(Ctl::grbxTime)->isVisible());
    auto* enter = rig.find<QCheckBox>(Ctl::chbxEnter);
    QVERIFY(enter->isChecked());
    QVERIFY(!enter->isEnabled());

    // The label follows the chosen minutes at once: 2 minutes shows as 00:02:00 before any typing.
    rig.find<QSpinBox>(Ctl::sped1)->setValue(2);
    QTest::mouseClick(rig.find(Ctl::chbxTime), Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(rig.form().isChecked(Ctl::chbxTime));
    QCOMPARE(rig.find<QLabel>(Ctl::lblTime)->text(), QStringLiteral("00:02:00"));
    // Clicking the check box must hand the focus back to the typing field.
    QCOMPARE(QApplication::focusWidget(), page->re()); // the click gave the focus back

    // The countdown starts with the first typed keys, and the timer check box is locked while it
    // runs.
    rig.type(page->re(), QStringLiteral("пер"), 400);
    QVERIFY(rig.trainer->countdownClock().isActive());
    QVERIFY(!rig.find(Ctl::chbxTime)->isEnabled());
    // Fake time is advanced and the tick is called by hand, so the reading does not depend on real
    // time.
    rig.clock.advance(30'000);
    rig.trainer->tickCountdown();
    QCOMPARE(rig.find<QLabel>(Ctl::lblTime)->text(), QStringLiteral("00:01:29"));
    // Time is up: the lesson ends on the statistics and the countdown is reset.
    rig.type(page->re(), QStringLiteral("вая строка текста"), 400);
    // Advancing 120 s more runs past the two minutes: the lesson ends on statistics, the countdown
    // stops, the check box is cleared and unlocked, and the label goes back to the chosen 2
    // minutes.
    rig.clock.advance(120'000);
    rig.trainer->tickCountdown();
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
    QVERIFY(!rig.trainer->countdownClock().isActive());
    QVERIFY(!rig.find<QCheckBox>(Ctl::chbxTime)->isChecked());
    QVERIFY(rig.find(Ctl::chbxTime)->isEnabled());
    QCOMPARE(rig.find<QLabel>(Ctl::lblTime)->text(), QStringLiteral("00:02:00"));
}

// Pictures of the student tab and of a lesson in progress, for the documentation; only when
// VENDRIX_SCREENSHOT_DIR names a folder.
void TestMainWindow::screenshots() {
    const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR");
    // QSKIP marks the test as skipped rather than failed when no folder is given.
    if (folder.isEmpty())
        QSKIP("VENDRIX_SCREENSHOT_DIR is not set");
    WindowRig rig;
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    rig.registerStudent(QStringLiteral("Пётр Ильич"), QStringLiteral("пароль2"));
    rig.find<QSpinBox>(Ctl::spedSkorost)->setValue(150);
    rig.registerStudent(QStringLiteral("Анна"), QStringLiteral("пароль3"));
    pick(rig, 0);
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    // A short wait lets pending paints finish before each grab.
    QTest::qWait(50);
    QVERIFY(rig.window->grab().save(folder + QStringLiteral("/screenshot-student.png")));

    rig.clickButton(Ctl::btnGo);
    // The lesson tab as it is laid out without the keyboard, which has a picture of its own.
    QTest::mouseClick(rig.window->keyboardPanel()->toggle(), Qt::LeftButton, {}, QPoint(5, 8));
    QTextEdit* re = rig.window->lessonPage()->re();
    // The focus is put back on the field before typing, after the click on the keyboard toggle.
    re->setFocus();
    const QString line = rig.trainer->engine().retext().line(0);
    rig.type(re, line.left(6), 380);
    // One wrong letter between correct runs, so the picture shows an error.
    rig.type(re, QStringLiteral("ц"), 200);
    rig.type(re, line.mid(6, 8), 410);
    QTest::qWait(50);
    QVERIFY(rig.window->grab().save(folder + QStringLiteral("/screenshot-lesson.png")));
    QTest::mouseClick(rig.find(Ctl::rbtnup), Qt::LeftButton);
    QTest::qWait(20);
    QVERIFY(rig.window->grab().save(folder + QStringLiteral("/lesson-panel-up.png")));
    QVERIFY(rig.window->about()->grab().save(folder + QStringLiteral("/about.png")));
    QTest::mouseClick(rig.find(Ctl::rbtndown), Qt::LeftButton);

    // Six plus eight correct characters make fourteen, above the eleven that Escape needs, so the
    // lesson ends on statistics.
    QTest::keyClick(re, Qt::Key_Escape);
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
    QTest::qWait(50);
    QVERIFY(rig.window->grab().save(folder + QStringLiteral("/screenshot-statistics.png")));

    QFile text(rig.dir.filePath(QStringLiteral("text.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. "
                              "Широкая электрификация южных губерний даст мощный толчок подъёму "
                              "сельского хозяйства.")
                   .toUtf8());
    text.close();
    rig.dialogs.setNextFileName(text.fileName());
    // Page 0 is the student tab, where the load button is.
    rig.window->pages()->setCurrentIndex(0);
    rig.clickButton(Ctl::btnLoad);
    QTest::mouseClick(rig.find(Ctl::chbxTime), Qt::LeftButton, {}, QPoint(5, 8));
    rig.type(re, rig.trainer->engine().retext().line(0).left(20), 300);
    QTest::qWait(50);
    QVERIFY(rig.window->grab().save(folder + QStringLiteral("/lesson-file.png")));
}

// The underline cursor changes no pixel outside the first line of the source view, and covers
// nothing: the accents of the next line that reach up into the first stay whole.
void TestMainWindow::cursorStaysInsideItsLine() {
    WindowRig rig;
    // Three lines of letters with marks above them: the second line's capitals reach up toward the
    // first line, where the cursor is drawn.
    Fixtures::setExerciseText(rig.trainer->store(), 1, QStringLiteral("ёёёёёёёёёё\nЁЁЁЁЁЁЁЁЁЁ\nЙЙЙЙЙЙЙЙЙЙ"));
    startExercise(rig);
    LessonPage* page = rig.window->lessonPage();
    QLabel* re0 = page->re0();
    QVERIFY(re0->isVisible());
    QCOMPARE(re0->text(), QStringLiteral("ё"));
    // The page is grabbed with and without the overlay, so every differing pixel is one the cursor
    // draws.
    const QImage with = page->grab().toImage();
    re0->hide();
    const QImage without = page->grab().toImage();
    re0->show();

    const QTextLayout* layout = page->retext()->document()->firstBlock().layout();
    // The first line's top and bottom in page coordinates: the viewport's origin plus the layout's
    // position plus the line's own y and height.
    const double lineTop = page->retext()->viewport()->mapTo(page, QPoint(0, 0)).y() +
                           layout->position().y() + layout->lineAt(0).y();
    const double lineBottom = lineTop + layout->lineAt(0).height();
    int changed = 0, lowest = -1;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            ++changed;
            lowest = qMax(lowest, y);
            const QString where =
                QStringLiteral("pixel %1,%2, line %3..%4").arg(x).arg(y).arg(lineTop).arg(lineBottom);
            // Every changed pixel must lie in rows from floor(lineTop) to just under
            // ceil(lineBottom).
            QVERIFY2(y >= qFloor(lineTop) && y < qCeil(lineBottom), qPrintable(where));
            // The cursor only adds its line: nothing drawn there before is covered.
            QVERIFY2(qGray(with.pixel(x, y)) < qGray(without.pixel(x, y)), qPrintable(where));
        }
    }
    // The cursor is drawn, and its underline lies under the letter.
    QVERIFY(changed > 0);
    // The lowest changed row lies below the line's middle, so the mark is an underline, not an
    // overline.
    QVERIFY2(lowest > (lineTop + lineBottom) / 2, qPrintable(QString::number(lowest)));
}

// The day row of a finished exercise cannot be written: the error is shown, the clock stops and
// the window is usable again, with its tabs back.
void TestMainWindow::failedDayRowGivesTheTabsBack() {
    WindowRig rig;
    // Eleven letters, so the eleventh key finishes the exercise and its rows are written.
    const QString text = QStringLiteral("абвгдежзийк");
    Fixtures::setExerciseText(rig.trainer->store(), 1, text);
    startExercise(rig);
    QTextEdit* re = rig.window->lessonPage()->re();
    rig.type(re, text.left(10), 300);
    QVERIFY(rig.trainer->lessonClock().isActive());
    StoreFaults::failAfter(2); // the last key's row, then the day row
    rig.type(re, text.right(1), 300);
    StoreFaults::failAfter(0);
    // The write failure is shown as an error, recorded last, after the lesson's other dialogs.
    QVERIFY(!rig.dialogs.shown().isEmpty());
    QVERIFY2(rig.dialogs.shown().last().startsWith(QStringLiteral("error: ")),
             qPrintable(rig.dialogs.shown().last()));
    QVERIFY(!rig.trainer->lessonClock().isActive());
    QCOMPARE(rig.visibleTabs(), (QList<ControlName>{Ctl::tbsh3, Ctl::tbsh2, Ctl::tbsh4, Ctl::tbsh5}));
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
    // The student tab answers the mouse again.
    rig.window->pages()->setCurrentIndex(0);
    QCOMPARE(rig.shownTab(), Ctl::tbsh3);
    QVERIFY(rig.find(Ctl::btnGo)->isEnabled());
}

// The titles the window system shows, exactly: Qt would append an application display name.
void TestMainWindow::windowTitlesAreExact() {
    // Called before any window is built, so the checks below see the identity it sets.
    MainWindow::setApplicationIdentity();
    // Without a display name of its own the application falls back to its name, and the window
    // system gets each window's title unchanged.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(name);

    WindowRig rig;
    // The rig's window already has a native window, whose title must be exactly the caption.
    QVERIFY(rig.window->windowHandle());
    QCOMPARE(rig.window->windowHandle()->title(), QStringLiteral("Клавиатурный тренажер \"Vendrix\""));
    AboutBox* about = rig.window->about();
    QString aboutTitle;
    // exec() blocks in its own loop, so the zero-delay timer reads the native title from inside
    // that loop and then closes the box.
    QTimer::singleShot(0, about, [&] {
        aboutTitle = about->windowHandle() ? about->windowHandle()->title() : QString();
        about->accept();
    });
    about->exec();
    QCOMPARE(aboutTitle, QStringLiteral("О программе"));

    rig.dialogs.realBoxes = true;
    QString errorTitle;
    QTimer::singleShot(0, rig.window.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If no message box is active, the title stays empty and the comparison below fails.
        if (!box)
            return;
        errorTitle = box->windowHandle() ? box->windowHandle()->title() : QString();
        box->accept();
    });
    rig.dialogs.error(QStringLiteral("сбой записи"));
    // realBoxes is switched off again right after the error, so later steps record dialogs instead
    // of showing them.
    rig.dialogs.realBoxes = false;
    QCOMPARE(errorTitle, QStringLiteral("Ошибка"));
}

// The segments of the arrhythmia bar p7 by the rhythm they stand for.
void TestMainWindow::rhythmBarColors_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rgb");
    // The rows give the first and last index of each band: 0 to 2, 3 to 6, 7 to 15, 16 to 30, and
    // 31 upward, shown by 31 and 99.
    QTest::addRow("0 green") << 0 << 0x008000;
    QTest::addRow("2 green") << 2 << 0x008000;
    QTest::addRow("3 lime") << 3 << 0x00FF00;
    QTest::addRow("6 lime") << 6 << 0x00FF00;
    QTest::addRow("7 yellow") << 7 << 0xFFFF00;
    QTest::addRow("15 yellow") << 15 << 0xFFFF00;
    QTest::addRow("16 red") << 16 << 0xFF0000;
    QTest::addRow("30 red") << 30 << 0xFF0000;
    QTest::addRow("31 maroon") << 31 << 0x800000;
    QTest::addRow("99 maroon") << 99 << 0x800000;
}
void TestMainWindow::rhythmBarColors() {
    QFETCH(int, index);
    QFETCH(int, rgb);
    const Color c = MainWindow::rhythmColor(index);
    // The channels are packed into 0xRRGGBB; for example r 0, g 255, b 0 gives 0x00FF00.
    QCOMPARE((c.r << 16) | (c.g << 8) | c.b, rgb);
}

// "вверху" puts the panel "Ход урока" above the pages, "внизу" back below them; the typing
// field keeps the focus.
void TestMainWindow::progressPanelMovesUpAndDown() {
    WindowRig rig;
    startExercise(rig);
    QWidget* pages = rig.find(Ctl::pgcn);
    QWidget* panel = rig.find(Ctl::grbxHod);
    QTest::mouseClick(rig.find(Ctl::rbtnup), Qt::LeftButton, {}, QPoint(5, 8));
    // With the panel up, the pages move down by its 50 pixels and the panel takes the top; both
    // widths and the total height of 438 stay the same.
    QCOMPARE(pages->geometry(), QRect(0, 50, 741, 388));
    QCOMPARE(panel->geometry(), QRect(0, 0, 741, 50));
    // The clicks on the radio buttons must not take the focus from the typing field.
    QCOMPARE(QApplication::focusWidget(), rig.window->lessonPage()->re());
    QTest::mouseClick(rig.find(Ctl::rbtndown), Qt::LeftButton, {}, QPoint(5, 8));
    QCOMPARE(pages->geometry(), QRect(0, 0, 741, 388));
    QCOMPARE(panel->geometry(), QRect(0, 388, 741, 50));
    QCOMPARE(QApplication::focusWidget(), rig.window->lessonPage()->re());
}

// QTEST_MAIN makes main(), which creates the application object and runs every private slot as a
// test. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

// The captions of the tab and the check box that were misspelt once.
void TestMainWindow::captionsAreSpelt() {
    WindowRig rig;
    // Index 2 is the statistics tab.
    QCOMPARE(rig.window->pages()->tabText(2), QStringLiteral("Статистика"));
    // lessonPage() builds the lesson page, without which the check box below could not be found.
    QVERIFY(rig.window->lessonPage());
    QCOMPARE(rig.find<QCheckBox>(Ctl::chbxEnter)->text(), QStringLiteral("Выключить \"Enter\""));
}

// A name of the greatest length is shown whole in the status bar; a text that cannot fit
// ends in "…" and the panel's tooltip gives it whole.
void TestMainWindow::statusBarShowsTheWholeName() {
    WindowRig rig;
    const QString name = QStringLiteral("Щербатова-Шумилинаяя");
    // Twenty characters is the largest length registration accepts, as the long-name warning says.
    QCOMPARE(name.size(), 20);
    rig.registerStudent(name, QStringLiteral("пароль1"));
    pick(rig, 0);
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    // Starting the lesson is what fills the status-bar panel with the student's name.
    rig.clickButton(Ctl::btnGo); // the lesson names its student
    auto* panel = rig.find<QLabel>(Ctl::stbar1Student);
    QCOMPARE(panel->text(), QStringLiteral("Ученик: ") + name);
    // A text that fits needs no tooltip.
    QVERIFY(panel->toolTip().isEmpty());
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width());

    const QString longText = QStringLiteral("Ученик: ") + name.repeated(3);
    // The text is set through the form, so a text three names long is elided to end in U+2026,
    // fits the panel, and keeps its full form in the tooltip.
    rig.form().setText(Ctl::stbar1Student, longText);
    QVERIFY2(panel->text().endsWith(QChar(0x2026)), qPrintable(panel->text()));
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width());
    QCOMPARE(panel->toolTip(), longText);

    // The norms' panel still shows its whole text.
    auto* norms = rig.find<QLabel>(Ctl::stbar1Norms);
    // The widest norms text, with the spin boxes' maxima 500, 20 and 50, must still fit its panel.
    QVERIFY(norms->fontMetrics().horizontalAdvance(QStringLiteral(
                "Норматив: Скор- 500,  Ошибок- 20,  Аритм- 50")) <= norms->contentsRect().width());
}

void TestMainWindow::pauseCoversTheTextAndStopsTheClock_data() {
    // Qt key codes are stored as int in the data column and cast back to Qt::Key when pressed.
    QTest::addColumn<int>("key"); // 0: the button
    QTest::addRow("the button") << 0;
    QTest::addRow("Pause") << int(Qt::Key_Pause);
    QTest::addRow("F5") << int(Qt::Key_F5);
}

// "Пауза" by its button or a key: the texts are covered, the clock stops and typed keys do
// nothing; the same again brings the lesson back with the focus in the typing field.
void TestMainWindow::pauseCoversTheTextAndStopsTheClock() {
    QFETCH(int, key);
    WindowRig rig;
    startExercise(rig);
    QTextEdit* re = rig.window->lessonPage()->re();
    // The current line is read from the lesson state, so the typed text matches whatever exercise
    // was loaded.
    const QString text = rig.trainer->lesson().CurrentLine;
    rig.type(re, text.left(3), 200);
    QVERIFY(rig.trainer->lessonClock().isActive());
    // The same action, button or key, both pauses and resumes.
    const auto press = [&] {
        if (key == 0)
            rig.clickButton(Ctl::btnPause);
        else
            QTest::keyClick(re, Qt::Key(key));
    };
    press();
    auto* cover = rig.find<QLabel>(Ctl::pauseCover);
    QVERIFY(cover && cover->isVisible());
    // The cover's rectangle must contain both the source view and the typing field.
    for (QWidget* covered :
         {static_cast<QWidget*>(rig.window->lessonPage()->retext()), static_cast<QWidget*>(re)})
        QVERIFY(cover->geometry().contains(covered->geometry()));
    QCOMPARE(rig.find<QAbstractButton>(Ctl::btnPause)->text(), QStringLiteral("Продолжить"));
    QVERIFY(!rig.trainer->lessonClock().isActive());
    // While paused, typed keys neither reach the field nor count as errors.
    rig.type(re, text.mid(3, 2), 200);
    QCOMPARE(re->toPlainText(), text.left(3));
    QCOMPARE(rig.trainer->lesson().ErrorCount, 0);
    press();
    QVERIFY(!cover->isVisible());
    QVERIFY(rig.trainer->lessonClock().isActive());
    // Resuming restarts the clock and returns the focus to the typing field, so the same two
    // characters are now accepted.
    QCOMPARE(QApplication::focusWidget(), re);
    rig.type(re, text.mid(3, 2), 200);
    QCOMPARE(re->toPlainText(), text.left(5));
}
