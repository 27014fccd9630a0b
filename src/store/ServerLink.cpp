#include "ServerLink.h"

#include "StoreError.h"
#include "TablePrivate.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <poll.h>
#endif

namespace {
std::atomic<int> g_links{0};
// A student's advisory lock: its upper half is a hash of the lab's schema, so that the students
// of two labs on one database (each numbered from 1 in its own schema) never meet, nor other
// programs' locks; its lower half is the student's IdUser. The hash is FNV-1a, the same in every
// process and on every machine.
qint64 lockKey(const QString& schema, qint64 idUser) {
    quint32 hash = 2166136261u;
    for (const char c : (QStringLiteral("vendrix:") + schema).toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return qint64((quint64(hash) << 32) | quint64(idUser & 0xFFFFFFFF));
}

// The socket of a connection, from the libpq that Qt's PostgreSQL driver has loaded: linking
// libpq would load it, with its TLS and Kerberos libraries, at every start. -1: not known.
int socketOf(const QSqlDatabase& db) {
#ifdef Q_OS_UNIX
    using SocketOf = int (*)(const void*);
    static const SocketOf socketOf = []() -> SocketOf {
        void* libpq = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        return libpq ? reinterpret_cast<SocketOf>(dlsym(libpq, "PQsocket")) : nullptr;
    }();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // libpq declares PGconn as struct pg_conn: the driver registered one name or the other.
    if (!socketOf ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return -1;
    const void* connection = *static_cast<const void* const*>(handle.constData());
    return connection ? socketOf(connection) : -1;
#else
    Q_UNUSED(db);
    return -1;
#endif
}
} // namespace

ServerLink::ServerLink(const ServerSettings& settings, const QString& password) : m_settings(settings) {
    m_connection = QStringLiteral("vendrix-server-%1").arg(++g_links);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw StoreError(QStringLiteral("Нет драйвера PostgreSQL для Qt: установите пакет libqt6sql6-psql"));
    }
    m_db.setHostName(settings.host);
    m_db.setPort(settings.port);
    m_db.setDatabaseName(settings.database);
    m_db.setUserName(settings.user);
    // A password typed for this login goes to libpq, which proves it to the server (SCRAM)
    // without sending it; none: libpq looks in ~/.pgpass or PGPASSWORD.
    if (!password.isEmpty())
        m_db.setPassword(password);
    // A server that does not answer is reported after a few seconds, not after the system's
    // minutes; a server that vanished is noticed by this end's keepalives (open() sets the
    // server's end). The connections of one lab (one schema) carry its name, for the server's
    // administrator. Qt hands these options to libpq as they are, each ";" made a space.
    QString name = QStringLiteral("vendrix");
    if (!settings.schema.isEmpty())
        name += u'_' + QString(settings.schema).remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    const ServerSettings::Keepalive& keep = settings.keepalive;
    m_db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=%1;keepalives=1;"
                                          "keepalives_idle=%2;keepalives_interval=%3;keepalives_count=%4")
                               .arg(name)
                               .arg(keep.idle)
                               .arg(keep.interval)
                               .arg(keep.count));
    try {
        open();
    } catch (const ServerLost&) {
        const QString why = ServerSettings::masked(m_db.lastError().text().trimmed());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw ServerLost(
            QStringLiteral("Не удаётся соединиться с сервером (%1): %2. Проверьте раздел [server] "
                           "в vendrix.ini, доступ к серверу и пароль в файле ~/.pgpass.")
                .arg(settings.shown(), why));
    }
}

ServerLink::~ServerLink() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QString ServerLink::lostText(const QString& why) const {
    QString text = QStringLiteral("Нет связи с сервером (%1)").arg(m_settings.shown());
    if (!why.trimmed().isEmpty())
        text += QStringLiteral(": %1").arg(ServerSettings::masked(why.trimmed()));
    return text + QStringLiteral(". Последнее изменение не сохранено, всё сохранённое раньше цело. "
                                 "Программа соединится снова сама, как только сервер будет доступен.");
}

void ServerLink::open() {
    if (!m_db.open())
        throw ServerLost(lostText(m_db.lastError().text()));
    // One statement for the session's settings: notices of the server (an index that exists
    // already) are not the user's business; the schema of the lab; and the server's end of the
    // connection probes a machine that has been silent, so that one that lost its power or its
    // network is let go after deadAfter() seconds, with its student's lock, not after the
    // system's two hours (libpq's keepalives only watch the server from this end).
    const ServerSettings::Keepalive& keep = m_settings.keepalive;
    QString sql = QStringLiteral("SELECT set_config('client_min_messages', 'warning', false), "
                                 "set_config('tcp_keepalives_idle', ?, false), "
                                 "set_config('tcp_keepalives_interval', ?, false), "
                                 "set_config('tcp_keepalives_count', ?, false)");
    QVariantList values{QString::number(keep.idle), QString::number(keep.interval),
                        QString::number(keep.count)};
    if (!m_settings.schema.isEmpty()) {
        sql += QStringLiteral(", set_config('search_path', ?, false)");
        values << QLatin1Char('"') + m_settings.schema + QLatin1Char('"');
    }
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant& value : std::as_const(values))
        q.addBindValue(value);
    if (!q.exec())
        throw ServerLost(lostText(q.lastError().text()));
    m_broken = false;
}

bool ServerLink::closedByServer() const {
#ifdef Q_OS_UNIX
    // Between statements the server has nothing to say, except its last words before it closes
    // the connection (a restart, an administrator's command); a notice also wakes the socket,
    // and then the probe that follows reads it.
    const int socket = socketOf(m_db);
    if (socket < 0)
        return false;
    pollfd watch{socket, POLLIN, 0};
    return ::poll(&watch, 1, 0) > 0;
#else
    return false;
#endif
}

bool ServerLink::alive() {
    // A probe on the same connection: the server answers it, or refuses it because an error has
    // aborted the transaction (SQLSTATE 25P02), for as long as the connection holds. Asking
    // libpq itself would link it, with its TLS and Kerberos libraries, into every start.
    QSqlQuery probe(m_db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return true;
    return probe.lastError().nativeErrorCode() == QLatin1String("25P02");
}

void ServerLink::ensure() {
    // A connection that the server closed while this machine was idle is made again before the
    // statement, without a word: nothing was lost. Only a change that meets the loss on its way
    // is reported.
    if (!m_broken && m_depth == 0 && closedByServer() && !alive())
        m_broken = true;
    if (!m_broken)
        return;
    if (m_depth > 0) {
        // The server has rolled the transaction back: the whole change is reported lost.
        m_depth = 0;
        throw ServerLost(lostText(QString()));
    }
    for (const auto& drop : std::as_const(m_holders))
        drop();
    m_db.close();
    ++m_generation;
    open();
    // The locks went with the old connection; a student taken meanwhile elsewhere stays there.
    const QSet<qint64> held = std::exchange(m_locks, {});
    for (qint64 id : held) {
        if (!tryLockStudent(id))
            throw StoreError(
                QStringLiteral("Связь с сервером восстановлена, но за это время ученик с номером %1 "
                               "начал заниматься на другом компьютере. Выберите ученика снова.")
                    .arg(id));
    }
}

void ServerLink::failed(const QSqlQuery& q, const QString& table) {
    const QString why = q.lastError().text();
    if (!alive()) {
        m_broken = true;
        throw ServerLost(lostText(why));
    }
    throw StoreError(QStringLiteral("Таблица %1: ошибка сервера: %2").arg(table, why));
}

void ServerLink::prepare(QSqlQuery& q, const QString& sql, const QString& table) {
    if (!q.prepare(sql))
        failed(q, table);
}

void ServerLink::run(QSqlQuery& q, const QVector<QVariant>& values, const QString& table) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        failed(q, table);
}

QVector<QVariantList> ServerLink::query(const QString& sql, const QVector<QVariant>& values) {
    ensure();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (values.isEmpty()) {
        // Statements that PostgreSQL cannot prepare (CREATE …) go as they are.
        if (!q.exec(sql))
            failed(q, QStringLiteral("vendrix_meta"));
    } else {
        prepare(q, sql, QStringLiteral("vendrix_meta"));
        run(q, values, QStringLiteral("vendrix_meta"));
    }
    return TableDetail::takeRows(q);
}

void ServerLink::begin() {
    ensure();
    if (m_depth == 0 && !m_db.transaction()) {
        if (!alive()) {
            m_broken = true;
            throw ServerLost(lostText(m_db.lastError().text()));
        }
        throw StoreError(QStringLiteral("Сервер не начал транзакцию: %1").arg(m_db.lastError().text()));
    }
    ++m_depth;
}

void ServerLink::commit() {
    if (m_depth == 0)
        return;
    if (--m_depth > 0)
        return;
    if (!m_db.commit()) {
        const QString why = m_db.lastError().text();
        m_db.rollback();
        if (!alive()) {
            m_broken = true;
            throw ServerLost(lostText(why));
        }
        throw StoreError(QStringLiteral("Сервер не сохранил изменение: %1").arg(why));
    }
    if (m_afterCommit)
        m_afterCommit();
}

void ServerLink::rollback() {
    if (m_depth == 0)
        return;
    m_depth = 0;
    if (!m_broken)
        m_db.rollback();
}

bool ServerLink::tryLockStudent(qint64 idUser) {
    if (m_locks.contains(idUser))
        return true;
    // A program that has just ended (or a machine started again at once) leaves its server
    // process to end a moment later, and the lock with it: the lock is asked for a little
    // while before the student is taken as busy on another machine.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QVector<QVariantList> got =
            query(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {lockKey(m_settings.schema, idUser)});
        if (!got.isEmpty() && got[0].value(0).toBool())
            break;
        if (waited.elapsed() >= LockPatienceMs)
            return false;
        QThread::msleep(LockRetryMs);
    }
    m_locks.insert(idUser);
    return true;
}

void ServerLink::unlockStudent(qint64 idUser) {
    if (!m_locks.remove(idUser) || m_broken)
        return;
    query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {lockKey(m_settings.schema, idUser)});
}
