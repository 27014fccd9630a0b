#pragma once

#include "platform/ControlName.h"
#include <QString>

#include <QStringList>
#include <QtGlobal>

struct Context;

// The student tab: registering, choosing, checking the password of and deleting students,
// and the buttons that lead to a lesson or to the statistics.
//
// Registration and deletion change four tables; both are marked in the store's student-change
// journal, so that a failure part-way leaves either the whole student or nothing of it.
class StudentRegistry {
public:
    explicit StudentRegistry(Context& ctx);

    // Installs the after-scroll and after-delete handlers of the student table.
    void connectTable();

    void btnRegClick();
    void btnGoClick();
    void btnLoadClick();
    void btnStatClick();
    void btnDeleteuserClick();
    void edpswChange();
    void tbsh3Show();
    // While the student tab stands shown: the list is read again, so that students registered
    // or deleted at the other machines of a lab appear and go, also in a list that was empty.
    // Throws ServerLost when the server is away; the list then stays as it was read.
    void followOtherMachines();
    void tbluserAfterScroll();
    void tbluserAfterDelete();

    // The text of the password box against the current student's stored hash; a mismatch
    // beeps and says "Неправильный пароль".
    bool passwordAccepted();

    static const QList<ControlName>& actionButtons(); // btnGo, btnDeleteuser, btnLoad, btnStat

private:
    // The student of the current row (0 for none, or while a new row is being filled in).
    qint64 selectedStudent() const;
    // The statistics views now belong to the selected student, whose password was accepted.
    void signIn();
    // The signed-in student is gone: the statistics belong to no one and are closed.
    void signOut();
    void setActionsEnabled(bool enabled);
    void showCount();
    // The steps of a registration: the boxes checked, the student's row stored, then the
    // student's other rows.
    bool registrationComplete();
    // Why `name` cannot be a new student's (hidden characters, blank, taken), or empty.
    QString nameRefused(const QString& name) const;
    qint64 postNewStudent(const QString& name, const QString& storedPassword, int rowBefore);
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
    qint64 m_selected = 0; // the student the password box was last meant for
};
