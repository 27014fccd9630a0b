#pragma once

#include "TablesFolder.h"

#include "platform/ControlName.h"
#include "students/PasswordHash.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Clock;
class QTimer;
class Sound;
class Dialogs;
class FormModel;
class TableStore;
class Navigation;
class Session;
class LessonEngine;
class MapView;
class DetailedStats;
class DailyStats;
class LayoutGuard;
class LessonKeyboard;
class WeakSpots;
class StudentRegistry;
class StudentForm;
class LessonForm;
struct LessonState;

// The main window's logic without the window: owns the tables, the model of the controls,
// the lesson record, navigation and every part of the trainer, and wires them together.
// The window mirrors the form model and forwards user events here.
class Trainer : public QObject {
    Q_OBJECT
public:
    // `passwords` hashes the students' passwords at the program's cost unless told otherwise;
    // `teacherFile` is the administrator's file of the teacher's password, this computer's one
    // when empty (see TeacherRoom).
    Trainer(Clock& clock, Sound& sound, Dialogs& dialogs, PasswordHash passwords = PasswordHash(),
            QString teacherFile = QString(), QObject* parent = nullptr);
    ~Trainer() override;

    // Opens the tables from `folder` and gives every control its start state. A table that
    // cannot be opened: its error is shown in the general error box and the rest is skipped.
    // With `checkInBackground`, the pages of the existing files are read on a worker thread
    // while the window comes up; writes take the check over if it has not finished, and its
    // verdict is taken (takeTablesCheck) by the event loop as soon as it is in.
    // `place` also says why the tables are where they are: its notice is shown with the store's
    // own notes, once. When the folder cannot be written, its notice (which says what to do)
    // takes the place of the store's note that says the same; when the tables are refused,
    // the error alone is shown.
    void start(const QString& folder, bool checkInBackground = false);
    void start(const TablesFolder::Choice& place, bool checkInBackground);
    // The background check of the tables: whether its verdict is in, and taking it. A damaged
    // file is shown in the general error box, every table is closed and the window returns to
    // its start state, as if start had found it.
    bool tablesCheckFinished() const;
    void takeTablesCheck();
    // The window comes up: only the student tab, the panel cleared, the first student current.
    void windowShown();

    FormModel& form();
    // The window's dialogs; while one of them is up, keys are no part of a lesson.
    Dialogs& dialogs();
    // The student signed in at the machine.
    Session& session();
    Clock& clock();
    TableStore& store();
    // Where the teacher's room reads the teacher's password (empty: this computer's place).
    const QString& teacherFile() const { return m_teacherFile; }
    LessonState& lesson();
    Navigation& nav();
    LessonEngine& engine();
    MapView& mapView();
    DetailedStats& detailedStats();
    DailyStats& dailyStats();
    LayoutGuard& layoutGuard();
    LessonKeyboard& lessonKeyboard();
    WeakSpots& weakSpots();
    StudentRegistry& students();
    StudentForm& studentForm();
    LessonForm& lessonForm();
    // False when start could not open every table.
    bool tablesOpen() const;

    // Runs the click handler of the named control (a button, check box or radio button; the
    // window has already put a check box's or radio button's new state into the form model).
    // Errors are shown in the general error box. Returns false for an unknown name.
    bool click(ControlName name);
    // The user made a visible tab the shown one.
    void showTab(ControlName tab);
    // Key events of the typing field `re` while it has the focus. keyDown returns false when
    // the key-down was consumed (by the key hook or by an error): then no key-press follows.
    bool keyDown(int key);
    void keyPress(QChar character);
    void keyUp(int key);
    // A key press of the typing field with its physical key (X11 keycode) and text, before its
    // keyDown: true when it is set aside as typed in the Latin layout; then nothing of that
    // key (press, character or release) is the lesson's.
    bool setAsideKey(quint32 scanCode, const QString& text);
    // "Показывать клавиатуру" of the current student (on when there is none).
    bool keyboardShown() const;
    void setKeyboardShown(bool shown);
    // A tick of the lesson clock or of the countdown (their timers call these once a second
    // while they run; tests call them directly with the fake clock moved on).
    void tickLessonClock();
    void tickCountdown();
    const QTimer& lessonClock() const;
    const QTimer& countdownClock() const;
    // Every few seconds while the window runs (FollowIntervalMs), and when the shown student tab
    // is clicked again: tables that could not reach the lab's server are opened as soon as it
    // answers, with a status line meanwhile; the student list on the student tab follows the
    // other machines. A server still away is not announced again.
    void followServer();
    static constexpr int FollowIntervalMs = 3000;
    static const QString RetryingText;
    // The text of the password box changed (the window has written it into the form model).
    void passwordChanged();
    // "Загрузить из файла": the password, then the file; a lesson starts only with a text to type.
    void startFileLesson();
    // "Файл → Завершить сеанс": the student signed in leaves (not in the middle of a lesson).
    void signOut();
    // A key or a click at the machine (every action through the trainer counts as one too).
    void noteActivity();
    // Now and then (IdleCheckMs): a session left idle for Session::IdleMinutes closes, and a
    // lesson in it stops unjudged; the next person at the machine is told why.
    void checkIdle();
    static constexpr int IdleCheckMs = 15000;
    // The user picked another row in the student list (0-based).
    void pickStudent(int row);
    // The teacher changed or deleted students: the student tab shows the list as it is now.
    void studentsChanged();

    // Runs a step, showing a VendrixError in the general error box instead of throwing.
    bool guarded(const std::function<void()>& step);

private:
    friend class FormWiring;

    // Opens the tables and binds the student list to them; on any failure every table is
    // closed again, so that nothing is half open.
    void openTables();
    void retryOpening();
    // The start state of every control, as the window is designed.
    void initControls();
    // The lab's server went away during a step: the user is told, and a lesson in progress ends.
    void serverLost(const QString& message);
    // The lesson keyboard follows the lesson after every step that may move it on.
    void followKeyboard();
    qint64 currentStudent() const; // IdUser of the current row of user.db, or -1
    // Deletes the current student; his own settings go with him.
    void deleteStudent();

    struct Parts;
    std::unique_ptr<Parts> d;
    QString m_teacherFile;
};
