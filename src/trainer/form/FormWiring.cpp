/*
 * Connects the trainer's parts to the window: each tab gets the steps that run when it is shown or
 * left, and each control gets a click handler. The trainer stores the handlers and runs them
 * through guarded. The remaining functions set the controls' start state and tell which tab is
 * shown. The code treats tbsh3 as the student tab and tbsh1 as the lesson tab.
 */
#include "FormWiring.h"

#include "LessonForm.h"
#include "StudentForm.h"
#include "lesson/LayoutGuard.h"
#include "lesson/LessonEngine.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "stats/DailyStats.h"
#include "stats/DetailedStats.h"
#include "stats/LessonKeyboard.h"
#include "stats/MapView.h"
#include "stats/WeakSpots.h"
#include "store/TableStore.h"
#include "students/StudentRegistry.h"
#include "trainer/Trainer.h"

// Every lambda holds references to the trainer and to parts it owns, so none may run after the
// trainer is gone.
FormWiring::Clicks FormWiring::wire(Trainer& t) {
    Navigation& nav = t.nav();
    StudentForm& students = t.studentForm();
    LessonEngine& engine = t.engine();
    MapView& map = t.mapView();
    DetailedStats& detailed = t.detailedStats();
    DailyStats& daily = t.dailyStats();
    WeakSpots& weak = t.weakSpots();
    TableStore& store = t.store();

    // The tab is made visible before the list is read, so it shows even when reading the list
    // throws.
    nav.setShowStep(Ctl::tbsh3, [&t, &nav] {
        nav.setTabVisible(Ctl::tbsh3, true);
        t.students().showStudents();
    });
    nav.setShowStep(Ctl::tbsh1, [&t, &engine] {
        // A lesson is always a signed-in student's: without one, the student tab comes back.
        if (!t.session().isOpen()) {
            // Showing the window again brings back the student tab alone; returning here keeps the
            // lesson from starting.
            t.nav().windowShown();
            return;
        }
        // The guard and the keyboard are reset before the engine starts; followKeyboard then lines
        // the keyboard up with the new lesson.
        t.layoutGuard().reset();
        t.lessonKeyboard().flash(0);
        engine.startLesson();
        t.followKeyboard();
    });
    nav.setShowStep(Ctl::tbsh2, [&map] { map.showKeyboardMap(); });
    nav.setShowStep(Ctl::tbsh4, [&detailed, &weak] {
        detailed.showTables();
        weak.refresh();
    });
    // The two statistics tabs have leave steps as well as show steps, so each one can close what
    // it opened.
    nav.setLeaveStep(Ctl::tbsh4, [&detailed] { detailed.leaveTables(); });
    nav.setShowStep(Ctl::tbsh5, [&daily] { daily.showDays(); });
    nav.setLeaveStep(Ctl::tbsh5, [&daily] { daily.leaveDays(); });

    Clicks c;
    c[Ctl::btnReg] = [&students] { students.registerStudent(); };
    c[Ctl::btnGo] = [&students] { students.startNextExercise(); };
    c[Ctl::btnLoad] = [&t] { t.startFileLesson(); };
    c[Ctl::btnStat] = [&students] { students.showStatistics(); };
    // This goes through the trainer rather than the form, so the student's own settings are
    // removed when the row count drops.
    c[Ctl::btnDeleteuser] = [&t] { t.deleteStudent(); };
    c[Ctl::btnChangePassword] = [&students] { students.changePassword(); };
    c[Ctl::btnAbsOtn] = [&map] { map.toggleRelative(); };
    c[Ctl::btnTblStat] = [&map] { map.toggleSource(); };
    c[Ctl::btnShift] = [&map] { map.toggleShiftLayer(); };
    // Offered after a lesson, to the student signed in who typed it.
    c[Ctl::btnAddStat] = [&t, &map] {
        // Both checks are needed: the button may be hidden, or nobody may be signed in, and then
        // the click does nothing.
        if (t.session().isOpen() && t.form().isVisible(Ctl::btnAddStat))
            map.addExerciseToSummary();
    };
    c[Ctl::practiceButton] = [&weak] { weak.practiseWeakSpots(); };
    t.lessonForm().addClicks(c);
    // The navigator of the student list moves the student table's cursor.
    c[Ctl::DBNavigator2First] = [&store] { store.tbluser.first(); };
    c[Ctl::DBNavigator2Prior] = [&store] { store.tbluser.prior(); };
    c[Ctl::DBNavigator2Next] = [&store] { store.tbluser.next(); };
    c[Ctl::DBNavigator2Last] = [&store] { store.tbluser.last(); };
    return c;
}

void FormWiring::initControls(FormModel& f) {
    for (ControlName tab : Navigation::tabs())
        f.setVisible(tab, tab == Ctl::tbsh3);
    for (ControlName label :
         {Ctl::Label3, Ctl::Label4, Ctl::Label5, Ctl::Label6, Ctl::Label7, Ctl::Label8, Ctl::Label9})
        f.setText(label, QString());
    // The status bar has four panels, numbered 0 to 3.
    for (int panel = 0; panel < 4; ++panel)
        f.setText(ControlName::numbered(Ctl::stbar1Panel, panel), QString());
    f.setText(Ctl::confusionsLine, QString());
}

void FormWiring::showServerState(FormModel& form, const QString& text) {
    // The trainer passes either RetryingText or an empty string; the empty one clears the line.
    form.setText(Ctl::stbar1Lesson, text);
}

bool FormWiring::isStudentTab(ControlName tab) {
    return tab == Ctl::tbsh3;
}

bool FormWiring::studentTabShown(const Navigation& nav) {
    return nav.shownTab() == Ctl::tbsh3;
}

bool FormWiring::lessonTabShown(const Navigation& nav) {
    return nav.shownTab() == Ctl::tbsh1;
}

void FormWiring::showStudentTabOnly(Navigation& nav) {
    for (ControlName tab : Navigation::tabs())
        nav.setTabVisible(tab, tab == Ctl::tbsh3);
}
