#include "ServerStore.h"

#include "ServerLink.h"
#include "ServerSchema.h"
#include "ServerTable.h"

void ServerStore::open(const QString&, TableStore::DeepCheck, std::function<void()>, QStringList&) {
    auto link = std::make_shared<ServerLink>(m_settings);
    link->setAfterCommit(m_options.afterCommit);
    ServerSchema::prepare(*link, true);
    m_link = link;
    for (Table* t : m_store.tables())
        t->open(wrapped(std::make_unique<ServerTable>(t->schema(), link), t->schema()));
    // Registration, deletion and a pass are transactions there: no marks to recover, and the
    // ids come from the server's own counters.
}

void ServerStore::close() {
    m_claimed.reset(); // the server lets go of the lock with the connection
    m_link.reset();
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
    m_link->begin();
    try {
        deleteStudentRows(m_store, idUser);
        m_link->commit();
    } catch (...) {
        m_link->rollback();
        throw;
    }
    readBackStudentTables(m_store);
}

void ServerStore::beginChange() {
    m_link->begin();
}

void ServerStore::commitChange() {
    m_link->commit();
    for (Table* t : m_store.tables())
        t->refreshCommitted();
}

bool ServerStore::rollbackChange() {
    if (!m_link)
        return false;
    m_link->rollback();
    for (Table* t : m_store.tables())
        t->rolledBack();
    return true;
}

bool ServerStore::claimStudent(qint64 idUser) {
    if (m_claimed == idUser)
        return true;
    if (!m_link->tryLockStudent(idUser))
        return false;
    releaseStudent();
    m_claimed = idUser;
    return true;
}

void ServerStore::releaseStudent() {
    if (m_link && m_claimed)
        m_link->unlockStudent(*m_claimed);
    m_claimed.reset();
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
