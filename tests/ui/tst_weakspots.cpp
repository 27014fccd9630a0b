// The weak spots in the real window: the confusions line and the practice button of the
// statistics tab, the tables of the detailed tab, the practice started from the menu.
#include "WindowRig.h"
#include "lesson/LessonState.h"
#include "stats/WeakSpots.h"
#include "support/Fixtures.h"
#include "ui/LessonPage.h"
#include "ui/stats/KeyboardMapWidget.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>

namespace {
// The home-row keys in order; a miss types the next key in this string, so ж is missed as ф.
const QString Keys = QStringLiteral("фывапролдж");

// Types the lesson to its end: every 9th key is first missed for its neighbour on the home row,
// and ж comes late.
void typeLesson(WindowRig& rig) {
    QTextEdit* re = rig.window->lessonPage()->re();
    re->setFocus();
    int n = 0;
    // Runs while the lesson tab is shown; the 2000 cap stops the test from hanging if the lesson
    // never ends.
    while (rig.shownTab() == Ctl::tbsh1 && n < 2000) {
        const LessonState& s = rig.trainer->lesson();
        // At a line's end the lesson waits for Enter, which is typed without counting toward the
        // misses.
        if (s.AwaitingEnter) {
            rig.type(re, QStringLiteral("\n"), 300);
            continue;
        }
        // Column is 1-based, so the key expected next is at Column - 1 of the current line.
        const QChar c = s.CurrentLine.at(s.Column - 1);
        const int k = Keys.indexOf(c);
        // n counts typed keys, so the 9th, 18th and so on are missed first; a key outside Keys,
        // such as a space, is never missed, and the wrong key is followed by the right one.
        if (++n % 9 == 0 && k >= 0)
            rig.type(re, QString(Keys.at((k + 1) % Keys.size())), 250);
        // The longer delay for ж is what makes it come late.
        rig.type(re, QString(c), c == QChar(u'ж') ? 700 : 250);
    }
}

// Each lesson starts from the first page with the student's password.
void startLesson(WindowRig& rig) {
    rig.window->pages()->setCurrentIndex(0);
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль"));
    rig.clickButton(Ctl::btnGo);
}

QTableView* grid(WindowRig& rig, const char* name) {
    return rig.window->findChild<QTableView*>(QString::fromLatin1(name));
}
} // namespace

class TestWeakSpotsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void weakSpotsInWindow() {
        // Screenshots are saved only when this variable names a folder.
        const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR");
        WindowRig rig;
        rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль"));
        Fixtures::setExerciseText(
            rig.trainer->store(), 1,
            QStringLiteral("фыва олдж фыва олдж ффф ыыы ввв ааа ооо ллл ддд жжж фа ыв ва ол "
                           "лд дж\nавоф жлдо дл жа фыв ола фыв ола жд дж"));
        // A fixed seed keeps the weak-spot results the same from run to run.
        rig.trainer->weakSpots().setSeed(3);
        // Three lessons, each added to the statistics, give enough misses and slow keys for weak
        // spots to be found.
        for (int lesson = 0; lesson < 3; ++lesson) {
            startLesson(rig);
            typeLesson(rig);
            QCOMPARE(rig.shownTab(), Ctl::tbsh2);
            rig.clickButton(Ctl::btnAddStat);
        }
        auto* line = rig.find<QLabel>(Ctl::confusionsLine);
        QVERIFY(line && line->isVisible());
        // U+2192 is the right arrow, shown between the key that was meant and the key that was
        // pressed.
        QVERIFY2(line->text().startsWith(QStringLiteral("Частые ошибки: ")) &&
                     line->text().contains(QChar(0x2192)),
                 qPrintable(line->text()));
        QVERIFY(rig.find<QPushButton>(Ctl::practiceButton)->isVisible());
        if (!folder.isEmpty())
            QVERIFY(rig.window->grab().save(folder + QStringLiteral("/screenshot-weak-assessment.png")));

        // The keyboard map saved as a picture of its size on screen.
        auto* save = rig.window->findChild<QAction*>(QStringLiteral("saveTableAction"));
        QVERIFY(save && save->isEnabled());
        // The name has no extension; on this tab the save writes the keyboard map and adds ".png".
        rig.dialogs.setNextFileName(rig.dir.filePath(QStringLiteral("клавиатура")));
        save->trigger();
        const QImage map(rig.dir.filePath(QStringLiteral("клавиатура.png")));
        auto* mapWidget = rig.window->findChild<KeyboardMapWidget*>();
        QVERIFY(mapWidget && !map.isNull());
        // The picture is in device pixels, so the widget size is scaled by its pixel ratio.
        QCOMPARE(map.size(), mapWidget->size() * mapWidget->devicePixelRatioF());

        rig.window->pages()->setCurrentIndex(3);
        QTest::qWait(0);
        auto* toggle = rig.window->findChild<QPushButton*>(QStringLiteral("weakSpotsToggle"));
        QVERIFY(toggle);
        // The confusion and pair tables stay hidden until the toggle is pressed.
        QVERIFY(!grid(rig, "confusionGrid")->isVisible());
        QTest::mouseClick(toggle, Qt::LeftButton);
        for (const char* name : {"confusionGrid", "confusionGrid2", "pairGrid", "pairGrid2"}) {
            QVERIFY2(grid(rig, name)->isVisible(), name);
            QVERIFY2(grid(rig, name)->model()->rowCount() > 0, name);
        }
        QCOMPARE(grid(rig, "confusionGrid")->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("% ошибок клавиши"));
        // The pair table lists at most 10 pairs.
        QVERIFY(grid(rig, "pairGrid")->model()->rowCount() <= 10);
        // The window says how the pairs are timed.
        for (const char* name : {"pairGrid", "pairGrid2"}) {
            QCOMPARE(grid(rig, name)->model()->headerData(2, Qt::Horizontal).toString(),
                     QStringLiteral("Ср. время без пауз"));
            QVERIFY2(grid(rig, name)->toolTip().contains(QStringLiteral("дольше 2 с считается паузой")),
                     name);
        }
        if (!folder.isEmpty())
            QVERIFY(rig.window->grab().save(folder + QStringLiteral("/screenshot-weak-spots.png")));
        // A second click switches back, and Ctl::gr is visible again.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(rig.find(Ctl::gr)->isVisible());

        auto* practice = rig.window->findChild<QAction*>(QStringLiteral("practiceAction"));
        // The practice action is enabled only when no lesson is running, as the check after
        // trigger shows.
        QVERIFY(practice && practice->isEnabled());
        practice->trigger();
        QCOMPARE(rig.shownTab(), Ctl::tbsh1);
        // The status bar names the lesson as the weak-spot practice.
        QCOMPARE(rig.trainer->form().text(Ctl::stbar1Lesson), QStringLiteral("Слабые места"));
        QVERIFY(!practice->isEnabled()); // not in the middle of a lesson
        // The practice names the keys it was made for, in the row of the tabs.
        auto* weakKeys = rig.find<QLabel>(Ctl::weakKeysLine);
        QVERIFY(weakKeys && weakKeys->isVisible());
        QVERIFY2(weakKeys->text().startsWith(QStringLiteral("Слабые клавиши: ")),
                 qPrintable(weakKeys->text()));
        QVERIFY(weakKeys->geometry().left() >
                rig.window->pages()->tabBar()->tabRect(1).right()); // beside the tab, not over it
        // Gives the window time to repaint before the screenshot.
        QTest::qWait(50);
        if (!folder.isEmpty())
            QVERIFY(rig.window->grab().save(folder + QStringLiteral("/screenshot-practice.png")));
    }
};

QTEST_MAIN(TestWeakSpotsWindow)
#include "tst_weakspots.moc"
