#include "Trainer.h"

#include "DialogsInUse.h"
#include "StudentPrefs.h"
#include "form/FormWiring.h"
#include "form/StatsForm.h"
#include "form/StudentForm.h"
#include "lesson/LayoutGuard.h"
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "platform/Sound.h"
#include "stats/DailyStats.h"
#include "stats/DetailedStats.h"
#include "stats/LessonKeyboard.h"
#include "stats/MapView.h"
#include "stats/WeakSpots.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "students/Assessment.h"
#include "students/StudentRegistry.h"
#include "trainer/form/LessonForm.h"

#include <QHash>
#include <QTimer>

struct Trainer::Parts {
    Parts(Clock& clock, Sound& sound, Dialogs& dialogs, PasswordHash passwords)
        : nav(form),
          dialogs(dialogs), ctx{store, form, lesson, nav, clock, sound, this->dialogs, session, {}},
          engine(ctx), lessonForm(form, engine), passwords(std::move(passwords)),
          students(ctx, this->passwords), assessment(ctx), studentForm(form, students, assessment), map(ctx),
          detailed(ctx), daily(ctx), weak(ctx), statsForm(form, map, detailed, daily, weak) {}

    TableStore store;
    FormModel form;
    LessonState lesson;
    Navigation nav;
    DialogsInUse dialogs;
    Session session;
    Context ctx;
    LessonEngine engine;
    LessonForm lessonForm;
    // The lesson's clocks, once a second while the lesson says they run.
    QTimer lessonClock;
    QTimer countdownClock;
    // Looks now and then whether the machine has stood idle with a student signed in.
    QTimer idleClock;
    PasswordHash passwords;
    StudentRegistry students;
    Assessment assessment;
    StudentForm studentForm;
    MapView map;
    DetailedStats detailed;
    DailyStats daily;
    LayoutGuard guard;
    LessonKeyboard keyboard;
    StudentPrefs prefs;
    quint32 lastScanCode = 0; // of the last key press, for the key a wrong keystroke hit
    WeakSpots weak;
    StatsForm statsForm;
    QHash<ControlName, std::function<void()>> clicks;
    bool tablesOpen = false;
    // Where the tables were asked for, and whether opening them failed for want of the server.
    TablesFolder::Choice place;
    bool checkInBackground = false;
    bool openLost = false;
};

const QString Trainer::RetryingText =
    QStringLiteral("Нет связи с сервером: новая попытка через несколько секунд");

Trainer::Trainer(Clock& clock, Sound& sound, Dialogs& dialogs, PasswordHash passwords, QString teacherFile,
                 QObject* parent)
    : QObject(parent), d(std::make_unique<Parts>(clock, sound, dialogs, std::move(passwords))),
      m_teacherFile(std::move(teacherFile)) {
    Parts& p = *d;
    p.ctx.hooks.showExerciseMap = [&p] { p.map.showExerciseMap(); };
    // The line of confusions is the exercise's before the verdict's boxes come up (a pass
    // adds the exercise to the summary and says so in a box, over the line).
    p.ctx.hooks.judgeExercise = [&p] {
        p.weak.showConfusionsLine();
        p.studentForm.judgeExercise();
    };
    p.engine.setJudge([&p](const LessonResult& result) { return p.assessment.judgeLesson(result); });
    p.ctx.hooks.addToSummary = [&p](int nextExercise) { p.map.addToSummary(nextExercise); };
    p.ctx.hooks.clearProgress = [&p] { p.engine.clearProgress(); };

    // A big text file comes in after the lesson start.
    connect(&p.engine.retext(), &TextLines::changed, this, &Trainer::followKeyboard);
    p.clicks = FormWiring::wire(*this);

    for (QTimer* clock : {&p.lessonClock, &p.countdownClock})
        clock->setInterval(1000);
    connect(&p.lessonClock, &QTimer::timeout, this, &Trainer::tickLessonClock);
    p.idleClock.setInterval(IdleCheckMs);
    connect(&p.idleClock, &QTimer::timeout, this, &Trainer::checkIdle);
    p.idleClock.start();
    connect(&p.countdownClock, &QTimer::timeout, this, &Trainer::tickCountdown);
    connect(&p.engine, &LessonEngine::clocksChanged, this, [&p] {
        for (auto [clock, on] : {std::pair{&p.lessonClock, p.engine.lessonClockRunning()},
                                 std::pair{&p.countdownClock, p.engine.countdownRunning()}}) {
            if (on && !clock->isActive())
                clock->start();
            else if (!on)
                clock->stop();
        }
    });

    initControls();
}

Trainer::~Trainer() = default;

FormModel& Trainer::form() {
    return d->form;
}
Dialogs& Trainer::dialogs() {
    return d->ctx.dialogs;
}
Session& Trainer::session() {
    return d->session;
}
Clock& Trainer::clock() {
    return d->ctx.clock;
}
TableStore& Trainer::store() {
    return d->store;
}
LessonState& Trainer::lesson() {
    return d->lesson;
}
Navigation& Trainer::nav() {
    return d->nav;
}
LessonEngine& Trainer::engine() {
    return d->engine;
}
MapView& Trainer::mapView() {
    return d->map;
}
DetailedStats& Trainer::detailedStats() {
    return d->detailed;
}
DailyStats& Trainer::dailyStats() {
    return d->daily;
}
LayoutGuard& Trainer::layoutGuard() {
    return d->guard;
}
LessonKeyboard& Trainer::lessonKeyboard() {
    return d->keyboard;
}
WeakSpots& Trainer::weakSpots() {
    return d->weak;
}
StudentRegistry& Trainer::students() {
    return d->students;
}
StudentForm& Trainer::studentForm() {
    return d->studentForm;
}
LessonForm& Trainer::lessonForm() {
    return d->lessonForm;
}
bool Trainer::tablesOpen() const {
    return d->tablesOpen;
}

void Trainer::initControls() {
    FormModel& f = d->form;
    FormWiring::initControls(f);
    d->studentForm.initControls();

    // The lesson tab and the panel "Ход урока".
    d->lessonForm.initControls();

    // The statistics tabs.
    d->statsForm.initControls();
}

void Trainer::start(const QString& folder, bool checkInBackground) {
    start(TablesFolder::Choice{folder, false, QString()}, checkInBackground);
}

void Trainer::start(const TablesFolder::Choice& place, bool checkInBackground) {
    Parts& p = *d;
    p.place = place;
    p.checkInBackground = checkInBackground;
    p.openLost = false;
    p.tablesOpen = guarded([this] { openTables(); });
    // The tables after the failing one, the bindings and the start values stay undone; a server
    // that could not be reached is tried again while the window runs.
    FormWiring::showServerState(p.form, p.openLost ? RetryingText : QString());
}

void Trainer::openTables() {
    Parts& p = *d;
    const TablesFolder::Choice& place = p.place;
    try {
        if (!p.checkInBackground) {
            p.store.open(place.folder);
        } else {
            // The verdict comes on the check's own thread; it is taken on this one, between events.
            p.store.open(place.folder, TableStore::DeepCheck::InBackground, [this] {
                QMetaObject::invokeMethod(this, &Trainer::takeTablesCheck, Qt::QueuedConnection);
            });
        }
        // The server may go away between the opening and the first read of the student list.
        p.students.connectTable();
    } catch (const ServerLost&) {
        p.openLost = true;
        p.store.close();
        throw;
    } catch (...) {
        p.store.close();
        throw;
    }
    // Tables built anew beside students' rows, or that cannot be written: said once, now.
    QStringList notes = p.store.openingNotes();
    if (!place.notice.isEmpty()) {
        if (place.readOnly && !p.store.writable())
            notes.clear(); // the store's note says only what the notice says with more
        notes.prepend(place.notice);
    }
    for (const QString& note : notes)
        p.ctx.dialogs.warning(note);
    p.prefs.setFolder(p.store.folder());
    p.lesson = LessonState{};
}

void Trainer::followServer() {
    Parts& p = *d;
    if (!p.tablesOpen) {
        if (p.openLost)
            retryOpening();
        return;
    }
    if (!FormWiring::studentTabShown(p.nav))
        return;
    try {
        p.students.followOtherMachines();
    } catch (const ServerLost&) {
        // The list stays as it was read; the user hears of the server at his next step.
    } catch (const VendrixError& e) {
        p.ctx.dialogs.error(e.message());
    }
}

void Trainer::retryOpening() {
    Parts& p = *d;
    try {
        openTables();
    } catch (const ServerLost&) {
        return; // still away: the status line says so
    } catch (const VendrixError& e) {
        // The server answers, and refuses: that is told once, and not tried again.
        p.openLost = false;
        FormWiring::showServerState(p.form, QString());
        p.ctx.dialogs.error(e.message());
        return;
    }
    p.openLost = false;
    p.tablesOpen = true;
    FormWiring::showServerState(p.form, QString());
    const bool studentTabShown = FormWiring::studentTabShown(p.nav);
    windowShown();
    if (studentTabShown) // already shown, its step did not run again
        guarded([&] { p.students.showStudents(); });
}

bool Trainer::tablesCheckFinished() const {
    return d->store.fileCheckFinished();
}

void Trainer::takeTablesCheck() {
    Parts& p = *d;
    if (guarded([&] { p.store.awaitFileCheck(); }))
        return;
    // The tables are closed: the window comes back as it starts when a table cannot be opened.
    p.tablesOpen = false;
    const bool studentTabShown = FormWiring::studentTabShown(p.nav);
    windowShown();
    if (studentTabShown) // already shown, its step did not run again
        guarded([&] { p.students.showStudents(); });
}

void Trainer::studentsChanged() {
    Parts& p = *d;
    if (p.tablesOpen)
        guarded([&] { p.students.listChangedElsewhere(); });
}

void Trainer::windowShown() {
    Parts& p = *d;
    FormWiring::showStudentTabOnly(p.nav);
    p.engine.clearProgress();
    if (p.tablesOpen) {
        guarded([&] {
            if (p.store.tbluser.recordCount() > 0)
                p.store.tbluser.first();
        });
    }
    // The window comes up with the student tab: its show step runs.
    guarded([&] { p.nav.windowShown(); });
}

bool Trainer::click(ControlName name) {
    Parts& p = *d;
    noteActivity();
    if (auto it = p.clicks.constFind(name); it != p.clicks.constEnd()) {
        guarded(*it);
        followKeyboard();
        return true;
    }
    bool known = false;
    guarded([&] { known = p.statsForm.click(name); });
    return known;
}

void Trainer::showTab(ControlName tab) {
    noteActivity();
    if (!d->nav.isTabVisible(tab))
        return;
    if (FormWiring::isStudentTab(tab) && d->nav.shownTab() == tab) {
        followServer(); // clicked again: the list is read again
        return;
    }
    guarded([&] { d->nav.showTab(tab); });
}

bool Trainer::keyDown(int key) {
    noteActivity();
    // A key that comes while a message is up is the message's, not the lesson's.
    if (d->dialogs.open())
        return false;
    bool passes = false;
    guarded([&] { passes = d->engine.keyDown(key); });
    followKeyboard();
    return passes;
}

void Trainer::keyPress(QChar character) {
    Parts& p = *d;
    if (p.dialogs.open())
        return;
    const int errors = p.lesson.ErrorCount;
    guarded([&] { p.engine.keyPress(character); });
    if (p.lesson.ErrorCount > errors) {
        const int key = LayoutGuard::physicalKey(p.lastScanCode);
        p.keyboard.flash(key ? key : LessonKeyboard::keyOf(character));
    }
    followKeyboard();
}

void Trainer::keyUp(int key) {
    if (d->dialogs.open())
        return;
    guarded([&] { d->engine.keyUp(key); });
    followKeyboard();
}

bool Trainer::setAsideKey(quint32 scanCode, const QString& text) {
    Parts& p = *d;
    p.lastScanCode = scanCode;
    if (!p.engine.isTyping())
        return false;
    const LessonState& s = p.lesson;
    const bool waits = s.Accepting && !s.EscPressed && s.Column >= 1 && s.Column <= s.CurrentLine.size();
    return p.guard.check(scanCode, text, waits ? s.CurrentLine.at(s.Column - 1) : QChar());
}

void Trainer::followKeyboard() {
    d->keyboard.follow(d->lesson);
    d->keyboard.setLabelsShown(!d->engine.options().blindMode);
}

qint64 Trainer::currentStudent() const {
    const Table& users = d->store.tbluser;
    try {
        if (!d->tablesOpen || users.recordCount() == 0 || users.eof())
            return -1;
        return users.asInt(UserField::IdUser);
    } catch (const VendrixError&) {
        return -1; // a list that cannot be read now has no current student
    }
}

void Trainer::deleteStudent() {
    Parts& p = *d;
    const qint64 id = currentStudent();
    const int students = p.store.tbluser.recordCount();
    p.studentForm.deleteStudent();
    if (id >= 0 && p.store.tbluser.recordCount() < students)
        p.prefs.remove(id);
}

bool Trainer::keyboardShown() const {
    const qint64 id = d->session.student();
    return id <= 0 || d->prefs.keyboardShown(id);
}

void Trainer::setKeyboardShown(bool shown) {
    const qint64 id = d->session.student();
    if (id > 0)
        d->prefs.setKeyboardShown(id, shown);
}

void Trainer::startFileLesson() {
    Parts& p = *d;
    if (!p.studentForm.acceptFileLesson())
        return;
    // Nothing to type (the dialog cancelled, the file refused, empty or too short, as was
    // said): no lesson starts, and the student tab stays, with nobody signed in.
    if (p.engine.chooseTextFile())
        p.nav.lessonAccepted();
    else
        p.students.leave();
}

void Trainer::signOut() {
    Parts& p = *d;
    if (p.engine.isTyping() || p.engine.isPaused())
        return; // a lesson ends by its own ways
    guarded([&] {
        p.students.leave();
        p.nav.windowShown();
    });
}

void Trainer::noteActivity() {
    d->session.touch(d->ctx.clock.nowUtc());
}

void Trainer::checkIdle() {
    Parts& p = *d;
    if (!p.session.idle(p.ctx.clock.nowUtc()))
        return;
    const QString name = p.session.name();
    const LessonPhase phase = p.engine.phase();
    const bool inLesson = phase == LessonPhase::Ready || phase == LessonPhase::Typing ||
                          phase == LessonPhase::Paused || phase == LessonPhase::Loading;
    QString text = QStringLiteral("Сеанс ученика «%1» закрыт: %2 минут за компьютером ничего не делали.")
                       .arg(name)
                       .arg(Session::IdleMinutes);
    guarded([&] {
        // The lesson is nobody's once its student has gone: it stops, unjudged and not kept.
        if (inLesson)
            p.engine.abandonLesson();
        // Back to the student tab alone; its show step closes the session.
        p.nav.windowShown();
        if (p.session.isOpen())
            p.students.leave();
    });
    if (inLesson)
        text += QStringLiteral("\n\nУрок прерван и не засчитан.");
    p.ctx.dialogs.information(text);
}

// A tick that was already queued when its clock stopped does nothing (the engine checks).
void Trainer::tickLessonClock() {
    guarded([&] { d->engine.tickLessonClock(); });
}

void Trainer::tickCountdown() {
    guarded([&] { d->engine.tickCountdown(); });
}

const QTimer& Trainer::lessonClock() const {
    return d->lessonClock;
}

const QTimer& Trainer::countdownClock() const {
    return d->countdownClock;
}

void Trainer::passwordChanged() {
    noteActivity();
    guarded([&] { d->studentForm.passwordTyped(); });
}

void Trainer::pickStudent(int row) {
    noteActivity();
    guarded([&] { d->store.tbluser.moveTo(row); });
}

bool Trainer::guarded(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const ServerLost& e) {
        serverLost(e.message());
    } catch (const VendrixError& e) {
        d->ctx.dialogs.error(e.message());
    } catch (const std::exception& e) {
        d->ctx.dialogs.error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void Trainer::serverLost(const QString& message) {
    Parts& p = *d;
    QString text = message;
    if (FormWiring::lessonTabShown(p.nav)) {
        // A lesson cannot go on without its tables: it ends here, unjudged, instead of failing
        // at every key.
        try {
            p.engine.abandonLesson();
        } catch (const VendrixError&) {
        }
        text += QStringLiteral("\n\nУрок прерван и не засчитан. Начните его снова, когда связь с сервером "
                               "восстановится.");
    }
    p.ctx.dialogs.error(text);
}
