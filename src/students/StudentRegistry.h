#pragma once

#include "PasswordChange.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

struct Context;
class PasswordHash;

// A new student as the registration boxes give it.
struct Registration {
    QString name;
    QString password;
    int skorost = 20; // the norms: characters a minute,
    int aritm = 50;   // arrhythmia in %,
    int error = 5;    // and errors in %, as the registration offers them
};

// What the student tab shows of the list of students.
struct StudentList {
    QString caption;                 // the current student's name, or why there is none
    QString count;                   // how many students; blank while the tables are not open
    bool actionsEnabled = true;      // the actions that need a student
    bool registrationEnabled = true; // the tables are open to a new student
    friend bool operator==(const StudentList&, const StudentList&) = default;
};

// The status line about the student signed in (blank names when nobody is).
struct StudentStatus {
    QString student;
    QString norms;
};

// The student tab: registering, choosing, checking the password of and deleting students,
// and the actions that lead to a lesson or to the statistics. It keeps what the tab shows and
// tells it by signals; the password typed for an action is handed in with the action.
//
// Registration and deletion change four tables; both are marked in the store's student-change
// journal, so that a failure part-way leaves either the whole student or nothing of it.
class StudentRegistry : public QObject {
    Q_OBJECT
public:
    StudentRegistry(Context& ctx, const PasswordHash& passwords);

    // The longest name a student may have, in characters (spaces around it are not kept).
    static constexpr int NameLimit = 20;

    // Installs the after-scroll and after-delete handlers of the student table.
    void connectTable();

    void registerStudent(const Registration& registration);
    // The four actions of the current student, each behind his password.
    void startNextExercise(const QString& password);
    // The password accepted for a lesson of a text file, which the lesson asks for next.
    bool acceptFileLesson(const QString& password);
    void showStatistics(const QString& password);
    void deleteStudent(const QString& password);
    // The current student replaces his password by a new one, asked twice.
    void changePassword(const QString& password);
    // The password box changed to `text`.
    void passwordTyped(const QString& text);
    // The student tab is shown: the list is read again and the tab shows its state.
    void showStudents();
    // While the student tab stands shown: the list is read again, so that students registered
    // or deleted at the other machines of a lab appear and go, also in a list that was empty.
    // Throws ServerLost when the server is away; the list then stays as it was read.
    void followOtherMachines();
    // The student table was changed on this machine outside the student tab (the teacher's
    // room): the caption, the count and the actions follow it, and a password typed for a
    // student who is gone is emptied.
    void listChangedElsewhere();

    // The password against the current student's stored hash; a mismatch beeps and says
    // "Неправильный пароль". Accepted, it opens the student's session. A password given by someone
    // else is never accepted: the student chooses his own instead, and signs in with it next.
    bool passwordAccepted(const QString& password);
    // The student signed in leaves: his session closes with its statistics, and another machine
    // of the lab may take him.
    void leave();

    const StudentList& list() const { return m_list; }
    const StudentStatus& status() const { return m_status; }

signals:
    void listChanged(const StudentList& list);
    void statusChanged(const StudentStatus& status);
    // The password box is emptied: a password serves one action for one student.
    void passwordCleared();
    // The registration boxes are emptied for the next student.
    void registrationCleared();
    // The exercise waiting to be added to the summary is not the current student's any more.
    void judgedExerciseWithdrawn();
    // The tab stands ready for the current student's next exercise.
    void startOffered();

private:
    // The student of the current row (0 for none, or while a new row is being filled in).
    qint64 selectedStudent() const;
    // The selected student, whose password was accepted, is signed in: his session opens, and the
    // statistics views are his.
    void signIn();
    // The session closes: the statistics belong to no one and their tabs are hidden.
    void signOut();
    // The status bar names the student signed in, with his norms; nobody when no one is.
    void showStatus();
    void setList(const StudentList& list);
    void setActionsEnabled(bool enabled);
    void showCount();
    // The table's cursor moved: the caption names the student it stands on.
    void showCurrentStudent();
    // The last row was deleted: the tab says there is no student.
    void showNoStudents();
    // The steps of a registration: the boxes checked, the student's row stored, then the
    // student's other rows.
    bool registrationComplete(const Registration& registration);
    // Why `name` cannot be a new student's (hidden characters, blank, taken), or empty.
    QString nameRefused(const QString& name) const;
    qint64 postNewStudent(const Registration& registration, const QString& storedPassword, int rowBefore);
    void addNewStudentRows(qint64 idUser, int rowBefore);
    void addStudentRows(qint64 idUser);
    void deleteStudentRows(qint64 idUser);
    // Reads the student table again after a failed change and puts the cursor near `row`.
    void reloadStudents(int row);
    void cancelEdits();
    // A change that failed on the server: the transaction is rolled back and the list shown anew.
    void rollBackChange(int rowBefore);
    // A registration or deletion that failed half-way ends with nothing of the student left;
    // errors of this clean-up are left to the journal, which the next opening finishes.
    void removeStudentAfterFailure(qint64 idUser);

    Context& m_ctx;
    const PasswordHash& m_passwords;
    PasswordChange m_passwordChange;
    qint64 m_selected = 0; // the student the password box was last meant for
    StudentList m_list;
    StudentStatus m_status;
};
