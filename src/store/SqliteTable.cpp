// A table in its own SQLite file: checking and creating the file, opening and closing it, statements.
#include "SqliteTable.h"

#include "ExerciseBase.h"
#include "FilePeek.h"
#include "Filter.h"
#include "StoreError.h"
#include "TablePrivate.h"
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

QVector<QVariantList> takeRows(QSqlQuery& q) {
    QVector<QVariantList> rows;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        rows.append(row);
    }
    q.finish();
    return rows;
}

} // namespace TableDetail

namespace {

std::atomic<int> g_connectionCount{0};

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

SqliteTable::Opened SqliteTable::open(const TableSchema& m_schema, const QString& folder, bool create,
                                      QVector<FileCheck::File>* deferredCheck,
                                      const std::function<bool(const QFileInfo&)>& writable) {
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

    const auto mayWrite = [&](const QFileInfo& what) {
        return writable ? writable(what) : what.isWritable();
    };
    const bool folderWritable = mayWrite(QFileInfo(dir.absolutePath()));
    const bool fileWritable = mayWrite(info);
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
    if (fresh)
        buildFile(m_schema, info.isSymLink() ? info.symLinkTarget() : path); // a link stays a link
    else if (deferredCheck)
        deferredCheck->append({path, logBeside});

    // Read-write when possible; a write-protected file is opened for reading only.
    const bool readOnly = existed && !fresh && !(fileWritable && folderWritable);
    const QString connection = connectTo(path, readOnly, immutable, m_schema.fileName);
    Opened opened;
    opened.table.reset(new SqliteTable(m_schema, connection, readOnly));
    opened.built = fresh;
    opened.replaced = fresh && existed;
    return opened;
}

SqliteTable::SqliteTable(const TableSchema& schema, const QString& connection, bool readOnly)
    : m_schema(schema), m_connection(connection), m_db(QSqlDatabase::database(connection, false)),
      m_readOnly(readOnly) {}

SqliteTable::~SqliteTable() {
    close();
}

void SqliteTable::buildFile(const TableSchema& schema, const QString& path) {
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

void SqliteTable::createSchema(const TableSchema& schema, QSqlDatabase& db) {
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

void SqliteTable::close() {
    if (m_connection.isEmpty())
        return;
    m_queries.clear();
    m_viewReader.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

QString SqliteTable::where(const BoundFilter& filter) const {
    return filter.whereSql;
}

QString SqliteTable::nullsOrder(bool) const {
    return QString(); // SQLite puts nulls first upwards and last downwards
}

QSqlQuery& SqliteTable::prepared(const QString& sql) {
    return preparedIn(m_queries, m_db, sql, m_schema.fileName);
}

void SqliteTable::readView(const QString& sql, const QVector<QVariant>& values,
                           QVector<QVector<QVariant>>& rows) {
    QString error;
    if (!m_viewReader.read(m_db, sql, values, m_schema.fields.size(), rows, &error))
        failFile(m_schema.fileName, QStringLiteral("ошибка записи или чтения: %1").arg(error));
}

int SqliteTable::update(const QString& sql, const QVector<QVariant>& values) {
    int rows = 0;
    QString error;
    if (!m_viewReader.write(m_db, sql, values, &rows, &error))
        failFile(m_schema.fileName, QStringLiteral("ошибка записи или чтения: %1").arg(error));
    return rows;
}

qint64 SqliteTable::insert(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(sql);
    run(q, values, m_schema.fileName);
    const qint64 key = q.lastInsertId().toLongLong();
    q.finish();
    return key;
}

void SqliteTable::exec(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(sql);
    run(q, values, m_schema.fileName);
    q.finish();
}

QVector<QVariantList> SqliteTable::select(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(sql);
    run(q, values, m_schema.fileName);
    return takeRows(q);
}

void SqliteTable::begin() {
    if (!m_db.transaction())
        failFile(m_schema.fileName, m_db.lastError().text());
}

void SqliteTable::commit() {
    if (!m_db.commit())
        failFile(m_schema.fileName, problem(m_db.lastError(), m_db.driver()));
}

void SqliteTable::rollback() {
    m_db.rollback();
}

void SqliteTable::requireWritable() {
    if (m_readOnly)
        failFile(m_schema.fileName, QStringLiteral("файл открыт только для чтения"));
}

bool SqliteTable::unchangedSince(unsigned int& seen) {
    // SQLite counts the changes to the file as this connection has seen them: one for each of
    // its own commits, one when a transaction finds that another connection (another copy of
    // the program) has written. The count is read from memory, so a foreign change is noticed
    // at this connection's next statement (every keystroke's post is one), not at a view taken
    // as kept.
    unsigned int version = 0;
    sqlite3* handle = ViewReader::handleOf(m_db);
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        version = ~0u;
    if (version != ~0u && version == seen)
        return true;
    seen = version;
    return false;
}
