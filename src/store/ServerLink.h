#pragma once

#include "ServerSettings.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlQuery;

// One connection to the lab's PostgreSQL server, shared by the five tables of a store so that a
// change of several tables is one server transaction. A statement that fails because the server
// is gone throws ServerLost; the next statement connects again by itself (when no transaction
// was open: that one is lost and reported), and takes back the locks of the students it held.
// A connection that the server closed between two statements is made again before the second,
// and nothing is reported.
class ServerLink {
public:
    // `password`: one typed for this login (a student's on a guarded server), held in memory only.
    explicit ServerLink(const ServerSettings& settings, const QString& password = QString());
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    const ServerSettings& settings() const { return m_settings; }
    QSqlDatabase& db() { return m_db; }

    // Connects again when the connection was lost, or closed by the server since the last
    // statement; throws ServerLost when the server is still away, or when the loss took an open
    // transaction with it.
    void ensure();
    // Counts the reconnections: statements prepared on an older connection are gone.
    int generation() const { return m_generation; }
    // Called before the connection is made again, so that statements prepared on the old one
    // are dropped while it is still theirs.
    void addStatementHolder(const void* holder, std::function<void()> drop) {
        m_holders.insert(holder, std::move(drop));
    }
    void removeStatementHolder(const void* holder) { m_holders.remove(holder); }

    // Prepares a statement on the server (PREPARE is a round trip: the server may be gone).
    void prepare(QSqlQuery& q, const QString& sql, const QString& table);
    // Runs a prepared statement with the values bound in order. `table` names the table in errors.
    void run(QSqlQuery& q, const QVector<QVariant>& values, const QString& table);
    // A statement of the store's own bookkeeping, not kept prepared.
    QVector<QVariantList> query(const QString& sql, const QVector<QVariant>& values = {});

    // Nested transactions: the outermost begin starts one, the outermost commit commits it. A
    // rollback at any depth rolls the whole transaction back at once.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // Called right after each transaction that the server commits, before anything is read back.
    void setAfterCommit(std::function<void()> observer) { m_afterCommit = std::move(observer); }
    // The connection broke and has not been made again yet.
    bool lost() const { return m_broken; }

    // Session-level advisory lock of a student: while this connection holds it, no other
    // machine can take the same student; the server frees it when the connection ends. A lock
    // held elsewhere is asked for again for LockPatienceMs before the student counts as busy.
    bool tryLockStudent(qint64 idUser);
    static constexpr int LockPatienceMs = 1500;
    static constexpr int LockRetryMs = 100;
    void unlockStudent(qint64 idUser);

    // "Нет связи с сервером …" with the driver's own words.
    QString lostText(const QString& why) const;

private:
    void open();
    [[noreturn]] void failed(const QSqlQuery& q, const QString& table);
    bool alive();
    // The server has written to the connection, or closed it, while no statement ran.
    bool closedByServer() const;

    ServerSettings m_settings;
    QString m_connection;
    QSqlDatabase m_db;
    int m_generation = 0;
    int m_depth = 0;
    bool m_broken = false;
    QSet<qint64> m_locks;
    QHash<const void*, std::function<void()>> m_holders;
    std::function<void()> m_afterCommit;
};
