#include "ServerStore.h"

#include "GuardedTable.h"
#include "ServerAccounts.h"
#include "ServerLink.h"
#include "ServerSchema.h"
#include "ServerTable.h"
#include "StoreError.h"

void ServerStore::open(const QString&, TableStore::DeepCheck, std::function<void()>, QStringList&) {
    auto link = std::make_shared<ServerLink>(m_settings);
    link->setAfterCommit(m_options.afterCommit);
    ServerSchema::prepare(*link, true);
    m_link = link;
    m_guarded = ServerSchema::underGuard(*link);
    for (Table* t : m_store.tables()) {
        if (!m_guarded || t == &m_store.tblurok) {
            t->open(wrapped(std::make_unique<ServerTable>(t->schema(), link), t->schema()));
            continue;
        }
        // The exercise base is everyone's; the list is read over the machines' login.
        auto table = std::make_unique<GuardedTable>(t->schema(), t == &m_store.tbluser ? link : nullptr);
        m_guardedTables << table.get();
        t->open(wrapped(std::move(table), t->schema()));
    }
    // Registration, deletion and a pass are transactions there: no marks to recover, and the
    // ids come from the server's own counters.
}

void ServerStore::close() {
    m_claimed.reset();       // the server lets go of the lock with the connection
    m_guardedTables.clear(); // closed with their cursors
    m_accepted.reset();
    m_teacher.reset();
    m_student.reset();
    m_studentId = 0;
    m_link.reset();
}

ServerLink& ServerStore::changeLink() const {
    if (m_teacher)
        return *m_teacher;
    return m_student ? *m_student : *m_link;
}

QString ServerStore::place(const QString&) const {
    return server()->shown();
}

const ServerSettings* ServerStore::server() const {
    return m_link ? &m_link->settings() : nullptr;
}

QVector<QVariantList> ServerStore::query(const QString& sql, const QVector<QVariant>& values) {
    if (!m_link)
        return StoreBackend::query(sql, values);
    return m_link->query(sql, values);
}

void ServerStore::abandonStudentChange(qint64) {
    // The server takes back the whole change: nothing of it was committed.
    rollbackChange();
}

void ServerStore::purgeStudent(qint64 idUser) {
    ServerLink& link = changeLink();
    link.begin();
    try {
        deleteStudentRows(m_store, idUser);
        link.commit();
    } catch (...) {
        link.rollback();
        throw;
    }
    readBackStudentTables(m_store);
}

void ServerStore::beginChange() {
    changeLink().begin();
}

void ServerStore::commitChange() {
    changeLink().commit();
    for (Table* t : m_store.tables())
        t->refreshCommitted();
}

bool ServerStore::rollbackChange() {
    if (!m_link)
        return false;
    changeLink().rollback();
    // Every table lets go of what the change wrote, even when one of them cannot be read back:
    // a table left holding rolled-back values would build the next change on them. After one
    // failed read the others are not asked, for a server that does not answer may take seconds
    // to say so; they are read at their next use.
    std::exception_ptr first;
    for (Table* t : m_store.tables()) {
        try {
            t->rolledBack(!first);
        } catch (...) {
            first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
    return true;
}

bool ServerStore::claimStudent(qint64 idUser) {
    if (!m_guarded) {
        if (m_claimed == idUser)
            return true;
        if (!m_link->tryLockStudent(idUser))
            return false;
        releaseStudent();
        m_claimed = idUser;
        return true;
    }
    std::shared_ptr<ServerLink> login = std::move(m_accepted);
    m_accepted.reset();
    if (!login || m_acceptedId != idUser) {
        // No password of his was accepted just now: only the signed-in student is taken again.
        if (!m_student || m_studentId != idUser)
            return false;
        if (m_claimed != idUser && !m_student->tryLockStudent(idUser))
            return false;
        m_claimed = idUser;
        return true;
    }
    // The student's lock is held by a connection: his older login lets go of it first.
    if (m_student && m_studentId == idUser)
        signIn(nullptr, 0);
    if (!login->tryLockStudent(idUser))
        return false; // the student signed in before (another one) stays
    signIn(std::move(login), idUser);
    m_mustChange = m_acceptedMustChange;
    m_claimed = idUser;
    return true;
}

void ServerStore::releaseStudent() {
    ServerLink* link = m_guarded ? m_student.get() : m_link.get();
    if (link && m_claimed)
        link->unlockStudent(*m_claimed);
    m_claimed.reset();
}

void ServerStore::signIn(std::shared_ptr<ServerLink> login, qint64 idUser) {
    // The tables let go of the older login's statements before its connection closes, which
    // frees that student's lock on the server.
    if (!m_teacher) {
        for (GuardedTable* table : std::as_const(m_guardedTables))
            table->setStudent(login);
    }
    m_student = std::move(login);
    m_studentId = m_student ? idUser : 0;
    m_mustChange = false;
    m_claimed.reset();
    if (!m_teacher)
        routeTables();
}

void ServerStore::routeTables() {
    for (GuardedTable* table : std::as_const(m_guardedTables))
        table->setStudent(m_teacher ? m_teacher : m_student);
    // The rows the cursors hold were read over the older login.
    for (Table* t : m_store.studentTables())
        t->refresh();
}

bool ServerStore::teacherLogIn(const QString& login, const QString& password,
                               const std::function<bool(const QString&)>& checkPassword) {
    if (!m_guarded)
        return StoreBackend::teacherLogIn(login, password, checkPassword);
    teacherLogOut();
    std::unique_ptr<ServerLink> teacher = ServerAccounts::teacherLogIn(*m_link, login, password);
    if (!teacher)
        return false;
    teacher->setAfterCommit(m_options.afterCommit);
    m_teacher = std::move(teacher);
    routeTables();
    return true;
}

void ServerStore::teacherLogOut() {
    if (!m_teacher)
        return;
    // The tables let go of the teacher's statements before his connection closes with the last
    // reference to it.
    m_teacher.reset();
    routeTables();
}

void ServerStore::resetPassword(qint64 idUser, const QString& password,
                                const std::function<void()>& writeHash) {
    if (!m_guarded)
        return StoreBackend::resetPassword(idUser, password, writeHash);
    if (!m_teacher)
        throw StoreError(QStringLiteral("Сбросить пароль ученика может только учитель, вошедший со своим "
                                        "логином сервера"));
    ServerAccounts::resetPassword(*m_teacher, idUser, password);
}

bool ServerStore::removeStudent(qint64 idUser, const std::function<bool()>& deleteRows) {
    if (!m_guarded)
        return StoreBackend::removeStudent(idUser, deleteRows);
    throw StoreError(QStringLiteral("На сервере лаборатории учитель не удаляет учеников: ученик удаляет себя "
                                    "сам, войдя со своим паролем («Удалить пользователя»)"));
}

ServerLink& ServerStore::signedIn(qint64 idUser) const {
    if (!m_student || m_studentId != idUser)
        throw StoreError(QStringLiteral("Ученик не вошёл со своим паролем: действие не выполнено"));
    return *m_student;
}

bool ServerStore::logIn(qint64 idUser, const QString& password,
                        const std::function<bool(const QString&)>& checkHash) {
    if (!m_guarded)
        return StoreBackend::logIn(idUser, password, checkHash);
    m_accepted.reset();
    std::unique_ptr<ServerLink> login = ServerAccounts::logIn(*m_link, idUser, password);
    if (!login)
        return false;
    login->setAfterCommit(m_options.afterCommit);
    // Asked with the login, so that nothing more is asked of the server between taking the
    // student and binding the views to him.
    m_acceptedMustChange = ServerAccounts::mustChangePassword(*login);
    m_accepted = std::move(login);
    m_acceptedId = idUser;
    return true;
}

qint64 ServerStore::registerStudent(const StudentAccount& student, const std::function<qint64()>& writeRows) {
    if (!m_guarded)
        return StoreBackend::registerStudent(student, writeRows);
    const qint64 idUser =
        ServerAccounts::registerStudent(*m_link, {student.name, student.skorost, student.aritm, student.error,
                                                  student.password, student.today});
    // The list is read again and stands on the new student.
    Table& users = m_store.tbluser;
    users.refresh();
    for (int row = 0; row < users.recordCount(); ++row) {
        if (users.value(row, UserField::IdUser).toLongLong() == idUser) {
            users.moveTo(row);
            break;
        }
    }
    return idUser;
}

void ServerStore::deleteStudent(qint64 idUser, const std::function<void()>& deleteRows) {
    if (!m_guarded)
        return StoreBackend::deleteStudent(idUser, deleteRows);
    ServerAccounts::deleteSelf(signedIn(idUser));
    // His login has no rows left to read, and cannot log in again.
    signIn(nullptr, 0);
    m_store.tbluser.refresh();
}

void ServerStore::changePassword(qint64 idUser, const QString& password,
                                 const std::function<void()>& writeHash) {
    if (!m_guarded)
        return StoreBackend::changePassword(idUser, password, writeHash);
    ServerLink& login = signedIn(idUser);
    ServerAccounts::changePassword(login, password);
    m_mustChange = false;
    // A connection made again after a loss proves the new password.
    login.db().setPassword(password);
}

bool ServerStore::mustChangePassword(qint64 idUser, const std::function<bool()>& hashIsTemporary) {
    if (!m_guarded)
        return StoreBackend::mustChangePassword(idUser, hashIsTemporary);
    return m_student && m_studentId == idUser && m_mustChange;
}

void ServerStore::readStudentsAgain() {
    m_store.tbluser.refresh();
}

void ServerStore::markPass(qint64 idUser, int nextExercise) {
    // The summary's transaction raises the exercise number itself: one change, no mark.
    m_store.tbluser.exec(QStringLiteral("UPDATE \"user\" SET \"urokN\" = ? WHERE \"IdUser\" = ? AND "
                                        "(\"urokN\" IS NULL OR \"urokN\" < ?)"),
                         {nextExercise, idUser, nextExercise});
}

void ServerStore::finishPass(qint64) {
    m_store.tbluser.refreshCommitted();
}

void ServerStore::endLesson(const std::function<void()>& writeDay, const LessonRows::Row* lesson) {
    // One transaction: the day's totals and the kept lesson.
    inOneChange([&] {
        writeDay();
        if (lesson)
            LessonRows::append(m_store, *lesson);
    });
}
