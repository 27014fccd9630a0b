// The file side of a table: checking and creating the file, opening and closing it, statements.
#include "TablePrivate.h"

#include "ExerciseBase.h"
#include "FileCheck.h"
#include "FilePeek.h"
#include "ServerLink.h"
#include "ServerSchema.h"
#include "StoreError.h"
#include "TableStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

using namespace TableDetail;

namespace TableDetail {

[[noreturn]] void failFile(const QString& file, const QString& what) {
    throw StoreError(QStringLiteral("Таблица %1: %2").arg(file, what));
}

QSqlQuery& preparedIn(QHash<QString, QSqlQuery>& cache, QSqlDatabase& db, const QString& sql,
                      const QString& file) {
    auto it = cache.find(sql);
    if (it == cache.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            failFile(file, QStringLiteral("ошибка запроса: %1").arg(q.lastError().text()));
        it = cache.insert(sql, q);
    }
    return *it;
}

QString problem(const QSqlError& error, const QSqlDriver* driver) {
    // SQLite says "disk I/O error" or "database or disk is full" for a full disk; the user
    // is told what it means.
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    const QVariant h = driver ? driver->handle() : QVariant();
    sqlite3* handle = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(h.data())
                          : nullptr;
    const int systemError = handle ? sqlite3_system_errno(handle) : 0;
    if (code == SQLITE_FULL || ((code == SQLITE_IOERR) && (systemError == ENOSPC || systemError == EDQUOT)))
        return QStringLiteral("диск заполнен, записать изменения некуда. Освободите место на диске");
    return QStringLiteral("ошибка записи или чтения: %1").arg(error.text());
}

void run(QSqlQuery& q, const QVector<QVariant>& values, const QString& file) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        failFile(file, problem(q.lastError(), q.driver()));
}

} // namespace TableDetail

namespace {

std::atomic<int> g_connectionCount{0};
// Test hook: what opening takes as write-protected (see StoreFaults::protectTables).
std::atomic<StoreFaults::Protection> g_protection{StoreFaults::Protection::None};

QString sqlType(const FieldDef& f) {
    if (f.rowKey)
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Duration:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::Text:
    case FieldType::Date:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

bool hasSqliteHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Checks, without writing anything, that an existing file holds our table. Returns false
// for a database with no tables at all (a creation that never finished): it holds nothing.
// With `deep`, every page is read as well (see FileCheck); else the caller arranges that.
bool checkExisting(const QString& path, const TableSchema& schema, bool logBeside, bool deep) {
    auto refuse = [&](const QString& why) { throw StoreError(FileCheck::refusal(path, why)); };
    if (!hasSqliteHeader(path))
        refuse(QStringLiteral("это не база данных SQLite"));
    try {
        FilePeek file(path, logBeside);
        if (deep && !FileCheck::pagesSound(file))
            throw QStringLiteral("файл повреждён");
        const QStringList names = file.column(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        if (names.isEmpty())
            return false;
        QSet<QString> expected{schema.tableName, MetaTable};
        if (schema.tableName == Schemas::user().tableName)
            expected.insert(PendingTable);
        if (QSet<QString>(names.cbegin(), names.cend()) != expected)
            throw QStringLiteral("в нём другие таблицы");
        const QString meta = QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?");
        if (file.column(meta, QStringLiteral("kind")).value(0) != schema.tableName)
            throw QStringLiteral("это таблица другого вида");
        const int version = file.column(meta, QStringLiteral("version")).value(0).toInt();
        if (version != SchemaVersion)
            throw QStringLiteral("неизвестная версия %1").arg(version);
        const QStringList columns =
            file.column(QStringLiteral("SELECT name FROM pragma_table_info(?)"), schema.tableName);
        QStringList wanted;
        for (const FieldDef& f : schema.fields)
            wanted.append(f.name);
        if (columns != wanted)
            throw QStringLiteral("поля не совпадают");
    } catch (const QString& why) {
        refuse(why);
    }
    return true;
}

// Opens a Qt connection to a checked table file: read-write in WAL mode, or read-only.
// Returns its name; throws StoreError, leaving no connection behind.
// With `immutable`, the file is read as it stands, without the side files of its log.
QString connectTo(const QString& path, bool readOnly, bool immutable, const QString& fileName) {
    const QString connection = QStringLiteral("vendrix-table-%1").arg(++g_connectionCount);
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (immutable) {
            QUrl url = QUrl::fromLocalFile(path);
            url.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(url.toString(QUrl::FullyEncoded));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            db.setDatabaseName(path);
            if (readOnly)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        if (!db.open()) {
            why = QStringLiteral("Не удаётся открыть файл %1: %2")
                      .arg(QDir::toNativeSeparators(path), db.lastError().text());
        } else if (!readOnly) {
            // WAL with synchronous=NORMAL: each commit survives a killed process; a power loss
            // may lose the last commits but never corrupts the file.
            QSqlQuery q(db);
            for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
                if (!q.exec(QLatin1String(pragma))) {
                    why = QStringLiteral("Таблица %1: ошибка записи или чтения: %2")
                              .arg(fileName, q.lastError().text());
                    break;
                }
            }
        }
        if (!why.isEmpty())
            db.close();
    }
    if (!why.isEmpty()) {
        QSqlDatabase::removeDatabase(connection);
        throw StoreError(why);
    }
    return connection;
}

} // namespace

void Table::open(const QString& folder, bool create, QVector<FileCheck::File>* deferredCheck) {
    if (auto server = StoreFaults::serverFor(folder)) {
        auto link = std::make_shared<ServerLink>(*server);
        ServerSchema::prepare(*link, create);
        openOnServer(std::move(link));
        return;
    }
    close();
    m_built = false;
    m_replaced = false;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        throw StoreError(
            QStringLiteral("Папка с таблицами не найдена: %1").arg(QDir::toNativeSeparators(folder)));
    const QString path = dir.absoluteFilePath(m_schema.fileName);
    const QFileInfo info(path);
    const bool existed = info.exists();
    // A link whose file is gone stands for tables kept elsewhere (another disk, a share that
    // is not mounted): building a new file in its place would hide them.
    if (info.isSymLink() && !existed)
        failFile(m_schema.fileName,
                 QStringLiteral("%1 — ссылка на файл %2, которого нет. Таблица не создана; "
                                "проверьте, доступен ли этот файл")
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(info.symLinkTarget())));
    if (existed && !info.isFile())
        failFile(m_schema.fileName,
                 QStringLiteral("%1 не является файлом").arg(QDir::toNativeSeparators(path)));

    const StoreFaults::Protection protection = g_protection;
    const bool folderWritable =
        QFileInfo(dir.absolutePath()).isWritable() && protection != StoreFaults::Protection::Folder;
    const bool fileWritable = info.isWritable() && protection == StoreFaults::Protection::None;
    bool fresh = !existed || info.size() == 0;
    bool logBeside = false;
    bool immutable = false;
    if (!fresh) {
        const QFileInfo log(path + QStringLiteral("-wal"));
        logBeside = log.exists();
        // SQLite reads a table with a write-ahead log through an index file beside it, which it
        // cannot make in a folder that cannot be written: without one, the file is read as it
        // stands. A log with changes in it cannot be left out, and cannot be read there.
        if (!folderWritable && !QFile::exists(path + QStringLiteral("-shm"))) {
            if (log.size() > 0)
                failFile(m_schema.fileName,
                         QStringLiteral(
                             "рядом с файлом лежит журнал его последних изменений (%1), а в папку %2 нет "
                             "права записи, без которого журнал не прочитать. Таблицы не открыты: без "
                             "журнала они были бы прочитаны без последних изменений. Откройте их, когда "
                             "в эту папку можно будет записывать")
                             .arg(log.fileName(), QDir::toNativeSeparators(dir.absolutePath())));
            immutable = true;
            logBeside = false;
        }
        fresh = !checkExisting(path, m_schema, logBeside, !deferredCheck);
    }
    if (fresh && !create)
        throw StoreError(QStringLiteral("Файл таблицы не найден: %1").arg(QDir::toNativeSeparators(path)));
    if (fresh && !folderWritable)
        throw StoreError(QStringLiteral("Нет права записи в папку %1: не удаётся создать файл %2")
                             .arg(QDir::toNativeSeparators(dir.absolutePath()), m_schema.fileName));
    m_built = fresh;
    m_replaced = fresh && existed;
    if (fresh)
        buildFile(m_schema, info.isSymLink() ? info.symLinkTarget() : path); // a link stays a link
    else if (deferredCheck)
        deferredCheck->append({path, logBeside});

    // Read-write when possible; a write-protected file is opened for reading only.
    d->readOnly = existed && !fresh && !(fileWritable && folderWritable);
    d->path = path;
    d->connection = connectTo(path, d->readOnly, immutable, m_schema.fileName);
    d->db = QSqlDatabase::database(d->connection, false);
    prepareStatements();
    d->rows.clear();
    d->cur = -1;
    d->stale = true;
    moved(); // opening is a move of the cursor
}

void Table::prepareStatements() {
    QStringList inserts, marks;
    for (const FieldDef& f : m_schema.fields) {
        if (f.rowKey)
            continue;
        inserts.append(ident(f.name));
        marks.append(QStringLiteral("?"));
    }
    const QString table = ident(m_schema.tableName);
    const QString key = ident(m_schema.fields[d->keyPos].name);
    QStringList names;
    for (const FieldDef& f : m_schema.fields)
        names.append(f.onDemand ? QStringLiteral("NULL") : ident(f.name)); // read when asked for
    d->selectHead = QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), table);
    d->insertSql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, inserts.join(u','), marks.join(u','));
    d->updateSql.clear();
    d->deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key);
    d->filter = {};
    d->views.clear();
    d->dataVersion = ~0u;
    d->orderSql = QStringLiteral(" ORDER BY %1").arg(key);
    m_filterText.clear();
    m_indexName.clear();
    m_state = Browsing;
}

void Table::buildFile(const TableSchema& schema, const QString& path) {
    // The table is made whole under a temporary name and then renamed into place: a crash
    // leaves either no table or a complete one, and the new file is flushed to disk once
    // instead of at every step of a journal.
    const QString temp = path + QStringLiteral(".new");
    for (const char* side : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(side));
    const QString connection = QStringLiteral("vendrix-build-%1").arg(++g_connectionCount);
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temp);
        try {
            if (!db.open())
                failFile(schema.fileName,
                         QStringLiteral("не удаётся создать файл: %1").arg(db.lastError().text()));
            auto exec = [&](const QString& sql) {
                QSqlQuery q(db);
                if (!q.exec(sql))
                    failFile(schema.fileName,
                             QStringLiteral("ошибка записи или чтения: %1").arg(q.lastError().text()));
            };
            exec(QStringLiteral("PRAGMA synchronous=OFF"));
            exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
            createSchema(schema, db);
            exec(QStringLiteral("PRAGMA journal_mode=WAL")); // kept in the file
        } catch (const StoreError& e) {
            why = e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!why.isEmpty()) {
        QFile::remove(temp);
        throw StoreError(why);
    }

    // The student table holds password hashes: no table is for other users of the machine.
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(temp);
    const bool flushed = file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
    file.close();
    if (!flushed || ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        failFile(schema.fileName, QStringLiteral("не удаётся создать файл: %1").arg(error));
    }
    // The new name is on disk once the folder is.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void Table::createSchema(const TableSchema& schema, QSqlDatabase& db) {
    const QString& fileName = schema.fileName;
    QSqlQuery q(db);
    auto exec = [&](const QString& sql, const QVector<QVariant>& values = {}) {
        if (!q.prepare(sql))
            failFile(fileName, QStringLiteral("ошибка запроса: %1").arg(q.lastError().text()));
        run(q, values, fileName);
    };
    // One transaction for the whole file, the exercise base included.
    if (!db.transaction())
        failFile(fileName, db.lastError().text());
    try {
        QStringList columns;
        for (const FieldDef& f : schema.fields)
            columns.append(ident(f.name) + u' ' + sqlType(f));
        exec(QStringLiteral("CREATE TABLE %1 (%2)")
                 .arg(ident(schema.tableName), columns.join(QStringLiteral(", "))));
        int n = 0;
        for (const QStringList& lookup : schema.lookups) {
            QStringList cols;
            for (const QString& c : lookup)
                cols.append(ident(c));
            exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(ident(QStringLiteral("%1_lookup%2").arg(schema.tableName).arg(++n)),
                          ident(schema.tableName), cols.join(u',')));
        }
        exec(QStringLiteral("CREATE TABLE \"vendrix_meta\" (\"key\" TEXT PRIMARY KEY, \"value\" TEXT)"));
        exec(QStringLiteral("INSERT INTO \"vendrix_meta\" (\"key\", \"value\") VALUES (?, ?), (?, ?)"),
             {QStringLiteral("kind"), schema.tableName, QStringLiteral("version"),
              QString::number(SchemaVersion)});
        if (schema.tableName == Schemas::user().tableName)
            exec(QStringLiteral(
                "CREATE TABLE \"vendrix_pending\" (\"IdUser\" INTEGER PRIMARY KEY, \"kind\" TEXT NOT NULL)"));
        if (schema.tableName == Schemas::urok().tableName) {
            const QVector<Exercise> base = ExerciseBase::shipped();
            if (base.isEmpty())
                failFile(fileName, QStringLiteral("база упражнений программы не найдена"));
            exec(QStringLiteral("INSERT INTO %1 (\"Nupr\", \"tekst\") VALUES (?, ?)")
                     .arg(ident(schema.tableName)),
                 {base[0].number, base[0].text});
            for (int i = 1; i < base.size(); ++i)
                run(q, {base[i].number, base[i].text}, fileName);
        }
        q.finish();
        if (!db.commit())
            failFile(fileName, db.lastError().text());
    } catch (...) {
        q.finish();
        db.rollback();
        throw;
    }
}

void Table::close() {
    if (d->connection.isEmpty())
        return;
    emit viewAboutToReset(); // views over the table show no rows from now on
    d->queries.clear();
    d->viewReader.clear();
    if (d->server) {
        d->db = QSqlDatabase(); // the connection is the store's, closed with its last table
        d->server->removeStatementHolder(this);
        d->server.reset();
    } else {
        d->db.close();
        d->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->connection);
    }
    d->connection.clear();
    d->rows.clear();
    d->views.clear();
    d->cur = -1;
    d->eof = d->bof = true;
    d->detached = false;
    d->bulk = false;
    d->stale = false;
    d->check.reset();
    m_state = Browsing;
    emit viewReset();
}

bool Table::isOpen() const {
    return d->server ? true : d->db.isOpen();
}

bool Table::isReadOnly() const {
    return d->readOnly;
}

void Table::requireOpen() const {
    if (!isOpen())
        failFile(m_schema.fileName, QStringLiteral("таблица не открыта"));
}

QSqlQuery& Table::prepared(const QString& sql) {
    if (d->server) {
        d->server->ensure();
        // Statements prepared on a connection that was lost are gone with it.
        if (d->serverGeneration != d->server->generation()) {
            d->queries.clear();
            d->serverGeneration = d->server->generation();
        }
        auto it = d->queries.find(sql);
        if (it == d->queries.end()) {
            QSqlQuery q(d->db);
            q.setForwardOnly(true);
            d->server->prepare(q, sql, m_schema.fileName);
            it = d->queries.insert(sql, q);
        }
        return *it;
    }
    return preparedIn(d->queries, d->db, sql, m_schema.fileName);
}

const QString& Table::updateSql(quint64 fields) {
    auto it = d->updateSql.find(fields);
    if (it == d->updateSql.end()) {
        QStringList sets;
        for (int i = 0; i < m_schema.fields.size(); ++i) {
            if (fields & (quint64(1) << i))
                sets.append(ident(m_schema.fields[i].name) + QStringLiteral(" = ?"));
        }
        const QString sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(ident(m_schema.tableName), sets.join(u','), ident(m_schema.fields[d->keyPos].name));
        it = d->updateSql.insert(fields, sql);
    }
    return *it;
}

bool Table::fileUnchanged() {
    // SQLite counts the changes to the file as this connection has seen them: one for each of
    // its own commits, one when a transaction finds that another connection (another copy of
    // the program) has written. The count is read from memory, so a foreign change is noticed
    // at this connection's next statement (every keystroke's post is one), not at a view taken
    // as kept. Views kept are dropped when the count moved otherwise than by this cursor's posts.
    // On the server, the rows of a student's views change only through the machine that holds
    // the student's lock, and so through this cursor.
    if (d->server)
        return true;
    unsigned int version = 0;
    sqlite3* handle = ViewReader::handleOf(d->db);
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        version = ~0u;
    if (version != ~0u && version == d->dataVersion)
        return true;
    d->views.clear();
    d->dataVersion = version;
    return false;
}

void Table::exec(const QString& sql, const QVariantList& values) {
    awaitFileCheck();
    forgetOnDemand();
    d->views.clear();
    QSqlQuery& q = prepared(sql);
    runQuery(q, values);
    q.finish();
}

QVector<QVariantList> Table::select(const QString& sql, const QVariantList& values) {
    QSqlQuery& q = prepared(sql);
    runQuery(q, values);
    QVector<QVariantList> result;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        result.append(row);
    }
    q.finish();
    return result;
}

void StoreFaults::protectTables(Protection protection) {
    g_protection = protection;
}
