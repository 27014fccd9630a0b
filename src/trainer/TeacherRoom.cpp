/*
 * Puts the teacher's reads and changes of the student tables behind an opened room. open() signs
 * in through the store, which is handed a check against the teacher's password file; `m_open`
 * records the result, and close() signs out. Every read first calls requireOpen. Every change goes
 * through requireChange, which also needs a writable store and a student row that still exists,
 * before the store is asked to change it. Deletion claims the student first, so one at a lesson on
 * another machine is left alone.
 */
#include "TeacherRoom.h"

#include "platform/Error.h"
#include "store/GivenPasswords.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "students/NormLimits.h"
#include "students/TeacherPassword.h"

// An empty `teacherFile` falls back to TeacherPassword::systemFile().
TeacherRoom::TeacherRoom(TableStore& store, PasswordHash passwords, const QString& teacherFile)
    : m_store(store), m_passwords(passwords),
      m_teacherFile(teacherFile.isEmpty() ? TeacherPassword::systemFile() : teacherFile) {}

TeacherRoom::~TeacherRoom() {
    // A destructor that let an exception out would end the program, so any failure of the logout
    // is swallowed here.
    try {
        close();
    } catch (...) {
        // A lost server lets go of the teacher's connection by itself.
    }
}

bool TeacherRoom::asksLogin() const {
    return m_store.teachersLogIn();
}

QString TeacherRoom::closedWhy() const {
    // When the store asks for a login, no password file closes the room, so the answer is empty.
    return asksLogin() ? QString() : TeacherPassword(m_teacherFile, m_store.folder()).closedWhy();
}

QString TeacherRoom::passwordNote() const {
    if (asksLogin())
        return QStringLiteral("Это пароль вашего логина на сервере лаборатории: сменить его может "
                              "администратор сервера.");
    return TeacherPassword(m_teacherFile, m_store.folder()).note();
}

bool TeacherRoom::open(const QString& login, const QString& password) {
    // Closing first means a failed attempt leaves the room closed, not still open for the earlier
    // sign-in.
    close();
    m_open = m_store.teacherLogIn(login, password, [this](const QString& typed) {
        // A fresh TeacherPassword reads the file again at each check, so a password the
        // administrator has just set counts at once.
        return TeacherPassword(m_teacherFile, m_store.folder()).verify(typed);
    });
    return m_open;
}

void TeacherRoom::close() {
    if (!m_open)
        return;
    // Cleared before the logout, so a logout that throws still leaves the room closed, and a
    // second close() does nothing.
    m_open = false;
    m_store.teacherLogOut();
}

QVector<ClassTable::Row> TeacherRoom::classTable(const ClassTable::Range& range) const {
    requireOpen();
    return ClassTable::read(m_store, range);
}

void TeacherRoom::requireOpen() const {
    if (!m_open)
        throw VendrixError(QStringLiteral("Кабинет учителя открывается только паролем учителя"));
}

void TeacherRoom::requireChange(qint64 idUser) const {
    requireOpen();
    m_store.requireWritable();
    if (m_store.userRow(idUser).isEmpty())
        throw VendrixError(QStringLiteral("Этого ученика уже нет в списке"));
}

void TeacherRoom::setNorms(qint64 idUser, const Norms& norms) {
    requireOpen();
    // The norms are checked before requireChange, so a value out of range gets its own message
    // before the store is asked anything.
    const QString outOfRange = NormLimits::refused(norms.skorost, norms.aritm, norms.error);
    if (!outOfRange.isEmpty())
        throw VendrixError(outOfRange);
    requireChange(idUser);
    m_store.changeStudent(idUser, {{UserField::Skorost, norms.skorost},
                                   {UserField::Aritm, norms.aritm},
                                   {UserField::Error, norms.error}});
}

TeacherRoom::Norms TeacherRoom::norms(qint64 idUser) const {
    requireOpen();
    const QVariantList row = m_store.userRow(idUser);
    return {row.value(UserField::Skorost).toInt(), row.value(UserField::Aritm).toInt(),
            row.value(UserField::Error).toInt()};
}

void TeacherRoom::setExercise(qint64 idUser, int exercise) {
    requireOpen();
    // For example, 0 or LastExercise + 1 is refused before the store is touched.
    if (exercise < 1 || exercise > LastExercise)
        throw VendrixError(QStringLiteral("Упражнение: нужно целое число от 1 до %1").arg(LastExercise));
    requireChange(idUser);
    m_store.changeStudent(idUser, {{UserField::UrokN, exercise}});
}

void TeacherRoom::resetPassword(qint64 idUser, const QString& temporary) {
    requireOpen();
    if (temporary.isEmpty())
        throw VendrixError(QStringLiteral("Пароль не может быть пустым"));
    requireChange(idUser);
    m_store.resetPassword(idUser, temporary, [&] {
        // Hashed before the change begins: a failure of it leaves the tables alone.
        GivenPasswords::give(m_store, idUser, m_passwords.hash(temporary));
    });
}

bool TeacherRoom::deleteStudent(qint64 idUser) {
    // requireChange also calls requireOpen, so the room must be open here as well.
    requireChange(idUser);
    // False when deleteRows finds the student claimed by another machine.
    return m_store.removeStudent(idUser, [&] { return deleteRows(idUser); });
}

bool TeacherRoom::deleteRows(qint64 idUser) {
    // A student at a lesson on another machine keeps his rows until he leaves it.
    if (!m_store.claimStudent(idUser))
        return false;
    try {
        // Marked, so that a crash part-way is finished at the next opening (with files); on the
        // server the removal is one transaction.
        m_store.beginStudentChange(idUser, TableStore::StudentChange::Deletion);
        m_store.purgeStudent(idUser);
        m_store.endStudentChange(idUser);
    } catch (...) {
        // The claim is let go on failure; an error of that is swallowed so that the first error is
        // the one rethrown.
        try {
            m_store.releaseStudent();
        } catch (...) {
        }
        throw;
    }
    // Released only after the change has ended, so no other machine claims the student while his
    // rows are being removed.
    m_store.releaseStudent();
    return true;
}
