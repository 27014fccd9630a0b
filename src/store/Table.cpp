#include "Table.h"

#include "ExerciseBase.h"
#include "Filter.h"
#include "StoreError.h"
#include "TableStore.h"
#include "platform/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QUrl>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <cmath>

namespace {

constexpr int SchemaVersion = 1;
const QString MetaTable = QStringLiteral("vendrix_meta");
const QString PendingTable = QStringLiteral("vendrix_pending");

std::atomic<int> g_connectionCount{0};
int g_failAfter = 0; // test hook: the n-th post or delete from now on fails

// Identifiers come from our schemas only; quoting keeps names such as "user" or "Date" literal.
QString ident(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString sqlType(const FieldDef& f)
{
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

QString floatText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

const QVariant g_null;

} // namespace

struct Table::Impl {
    QString connection;
    QSqlDatabase db;
    QString path;
    bool readOnly = false;
    QHash<QString, QSqlQuery> queries;

    QString selectHead, insertSql, updateSql, deleteSql;
    BoundFilter filter;
    QString orderSql;
    int keyPos = 0;

    QVector<QVector<QVariant>> rows;
    int cur = -1;
    bool eof = true;
    bool bof = true;

    QVector<QVariant> buffer; // the row being edited or inserted, or a posted new row outside the view
    bool modified = false;
    bool detached = false; // the current row is a new row that the view does not hold
    bool bulk = false;
    // The rows of the view are read when the cursor is first used, not when the table opens:
    // the per-key tables of a thousand students are filtered to one student before any use.
    bool stale = false;
};

Table::Table(const TableSchema& schema, QObject* parent)
    : QObject(parent), m_schema(schema), d(std::make_unique<Impl>())
{
    d->keyPos = m_schema.keyField();
}

Table::~Table() { close(); }

namespace {

[[noreturn]] void failFile(const QString& file, const QString& what)
{
    throw StoreError(QStringLiteral("Таблица %1: %2").arg(file, what));
}

QSqlQuery& preparedIn(QHash<QString, QSqlQuery>& cache, QSqlDatabase& db, const QString& sql, const QString& file)
{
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

void run(QSqlQuery& q, const QVector<QVariant>& values, const QString& file)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        failFile(file, QStringLiteral("ошибка записи или чтения: %1").arg(q.lastError().text()));
}

bool hasSqliteHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Checks, without writing anything, that an existing file holds our table. Returns false
// for a database with no tables at all (a creation that never finished): it holds nothing.
bool checkExisting(const QString& path, const TableSchema& schema)
{
    const QString file = QFileInfo(path).fileName();
    auto refuse = [&](const QString& why) {
        throw StoreError(QStringLiteral("Файл %1 не является таблицей программы (%2); файл оставлен без изменений.")
                             .arg(QDir::toNativeSeparators(path), why));
    };
    if (!hasSqliteHeader(path))
        refuse(QStringLiteral("это не база данных SQLite"));

    const QString name = QStringLiteral("vendrix-check-%1").arg(++g_connectionCount);
    bool hasTables = true;
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Without a log beside it, the file is read as immutable: no lock, no side file is made.
        // With one (a table of ours after a crash), its last commits must be seen.
        if (QFile::exists(path + QStringLiteral("-wal"))) {
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        } else {
            QUrl url = QUrl::fromLocalFile(path);
            url.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(url.toString(QUrl::FullyEncoded));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        }
        if (!db.open()) {
            problem = QStringLiteral("не открывается: %1").arg(db.lastError().text());
        } else {
            QSqlQuery q(db);
            auto single = [&](const QString& sql, const QVariantList& values = {}) -> QString {
                q.prepare(sql);
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values[i]);
                if (!q.exec())
                    throw q.lastError().text();
                return q.next() ? q.value(0).toString() : QString();
            };
            try {
                if (single(QStringLiteral("PRAGMA quick_check")) != u"ok")
                    throw QStringLiteral("файл повреждён");
                QSet<QString> tables;
                q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
                if (!q.exec())
                    throw q.lastError().text();
                while (q.next())
                    tables.insert(q.value(0).toString());
                QSet<QString> expected{schema.tableName, MetaTable};
                if (schema.tableName == Schemas::user().tableName)
                    expected.insert(PendingTable);
                if (tables.isEmpty()) {
                    hasTables = false;
                } else if (tables != expected) {
                    throw QStringLiteral("в нём другие таблицы");
                } else {
                    if (single(QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?"), {QStringLiteral("kind")})
                        != schema.tableName)
                        throw QStringLiteral("это таблица другого вида");
                    const int version =
                        single(QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?"), {QStringLiteral("version")}).toInt();
                    if (version != SchemaVersion)
                        throw QStringLiteral("неизвестная версия %1").arg(version);
                    q.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(ident(schema.tableName)));
                    if (!q.exec())
                        throw q.lastError().text();
                    QStringList columns;
                    while (q.next())
                        columns.append(q.value(1).toString());
                    QStringList wanted;
                    for (const FieldDef& f : schema.fields)
                        wanted.append(f.name);
                    if (columns != wanted)
                        throw QStringLiteral("поля не совпадают");
                }
            } catch (const QString& why) {
                problem = why;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!problem.isEmpty())
        refuse(problem);
    return hasTables;
}

} // namespace

void Table::open(const QString& folder, bool create)
{
    close();
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        throw StoreError(QStringLiteral("Папка с таблицами не найдена: %1").arg(QDir::toNativeSeparators(folder)));
    const QString path = dir.absoluteFilePath(m_schema.fileName);
    const QFileInfo info(path);
    const bool existed = info.exists();
    if (existed && !info.isFile())
        failFile(m_schema.fileName, QStringLiteral("%1 не является файлом").arg(QDir::toNativeSeparators(path)));

    bool fresh = !existed || info.size() == 0;
    if (!fresh)
        fresh = !checkExisting(path, m_schema);
    if (fresh && !create)
        throw StoreError(QStringLiteral("Файл таблицы не найден: %1").arg(QDir::toNativeSeparators(path)));
    const bool folderWritable = QFileInfo(dir.absolutePath()).isWritable();
    if (fresh && !folderWritable)
        throw StoreError(QStringLiteral("Нет права записи в папку %1: не удаётся создать файл %2")
                             .arg(QDir::toNativeSeparators(dir.absolutePath()), m_schema.fileName));

    // Read-write when possible; a write-protected file is opened for reading only.
    d->readOnly = existed && !fresh && !(info.isWritable() && folderWritable);
    d->path = path;
    d->connection = QStringLiteral("vendrix-table-%1").arg(++g_connectionCount);
    d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connection);
    d->db.setDatabaseName(path);
    if (d->readOnly)
        d->db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!d->db.open()) {
        const QString why = d->db.lastError().text();
        close();
        throw StoreError(QStringLiteral("Не удаётся открыть файл %1: %2").arg(QDir::toNativeSeparators(path), why));
    }

    try {
        if (!d->readOnly) {
            // WAL with synchronous=NORMAL: each commit survives a killed process; a power loss
            // may lose the last commits but never corrupts the file.
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        if (fresh)
            createSchema();
    } catch (const StoreError&) {
        close();
        if (!existed)
            QFile::remove(path);
        throw;
    }

    QStringList names, sets, inserts, marks;
    for (const FieldDef& f : m_schema.fields) {
        names.append(ident(f.name));
        if (f.rowKey)
            continue;
        sets.append(ident(f.name) + QStringLiteral(" = ?"));
        inserts.append(ident(f.name));
        marks.append(QStringLiteral("?"));
    }
    const QString table = ident(m_schema.tableName);
    const QString key = ident(m_schema.fields[d->keyPos].name);
    d->selectHead = QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), table);
    d->insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, inserts.join(u','), marks.join(u','));
    d->updateSql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(u','), key);
    d->deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key);
    d->filter = {};
    d->orderSql = QStringLiteral(" ORDER BY %1").arg(key);
    m_filterText.clear();
    m_indexName.clear();
    m_state = Browsing;

    d->rows.clear();
    d->cur = -1;
    d->stale = true;
    moved(); // opening is a move of the cursor
}

void Table::ensureView() const
{
    if (!d->stale)
        return;
    auto* self = const_cast<Table*>(this);
    self->readView();
    self->place(0);
}

void Table::createSchema()
{
    // One transaction for the whole file, the exercise base included.
    if (!d->db.transaction())
        failFile(m_schema.fileName, d->db.lastError().text());
    try {
        QStringList columns;
        for (const FieldDef& f : m_schema.fields)
            columns.append(ident(f.name) + u' ' + sqlType(f));
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(ident(m_schema.tableName), columns.join(QStringLiteral(", "))));
        int n = 0;
        for (const QStringList& lookup : m_schema.lookups) {
            QStringList cols;
            for (const QString& c : lookup)
                cols.append(ident(c));
            exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(ident(QStringLiteral("%1_lookup%2").arg(m_schema.tableName).arg(++n)), ident(m_schema.tableName),
                          cols.join(u',')));
        }
        exec(QStringLiteral("CREATE TABLE \"vendrix_meta\" (\"key\" TEXT PRIMARY KEY, \"value\" TEXT)"));
        exec(QStringLiteral("INSERT INTO \"vendrix_meta\" (\"key\", \"value\") VALUES (?, ?), (?, ?)"),
             {QStringLiteral("kind"), m_schema.tableName, QStringLiteral("version"), QString::number(SchemaVersion)});
        if (m_schema.tableName == Schemas::user().tableName)
            exec(QStringLiteral("CREATE TABLE \"vendrix_pending\" (\"IdUser\" INTEGER PRIMARY KEY, \"kind\" TEXT NOT NULL)"));
        if (m_schema.tableName == Schemas::urok().tableName) {
            const QString sql = QStringLiteral("INSERT INTO %1 (\"Nupr\", \"tekst\") VALUES (?, ?)").arg(ident(m_schema.tableName));
            const QVector<Exercise> base = ExerciseBase::shipped();
            if (base.isEmpty())
                failFile(m_schema.fileName, QStringLiteral("база упражнений программы не найдена"));
            for (const Exercise& e : base)
                exec(sql, {e.number, e.text});
        }
        if (!d->db.commit())
            failFile(m_schema.fileName, d->db.lastError().text());
    } catch (...) {
        d->db.rollback();
        throw;
    }
}

void Table::close()
{
    if (d->connection.isEmpty())
        return;
    d->queries.clear();
    d->db.close();
    d->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d->connection);
    d->connection.clear();
    d->rows.clear();
    d->cur = -1;
    d->eof = d->bof = true;
    d->detached = false;
    d->bulk = false;
    d->stale = false;
    m_state = Browsing;
}

bool Table::isOpen() const { return d->db.isOpen(); }

void Table::requireOpen() const
{
    if (!d->db.isOpen())
        failFile(m_schema.fileName, QStringLiteral("таблица не открыта"));
}

QSqlQuery& Table::prepared(const QString& sql) { return preparedIn(d->queries, d->db, sql, m_schema.fileName); }

void Table::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = prepared(sql);
    run(q, values, m_schema.fileName);
    q.finish();
}

QVector<QVariantList> Table::select(const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = prepared(sql);
    run(q, values, m_schema.fileName);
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

void Table::readView()
{
    QString sql = d->selectHead;
    if (!d->filter.whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + d->filter.whereSql;
    sql += d->orderSql;
    QSqlQuery& q = prepared(sql);
    run(q, d->filter.values, m_schema.fileName);
    const int n = m_schema.fields.size();
    emit viewAboutToReset();
    d->rows.clear();
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        d->rows.append(std::move(row));
    }
    q.finish();
    d->stale = false;
    emit viewReset();
}

void Table::moved()
{
    emit currentChanged(d->cur);
    if (afterScroll)
        afterScroll();
}

void Table::place(int row)
{
    ensureView();
    const int n = d->rows.size();
    d->detached = false;
    d->cur = n == 0 ? -1 : qBound(0, row, n - 1);
    d->eof = d->bof = n == 0;
}

void Table::checkBrowse()
{
    if (m_state == Browsing)
        return;
    if (d->modified)
        post();
    else
        cancel();
}

void Table::setFilter(const QString& expression)
{
    requireOpen();
    const BoundFilter bound = Filter::bind(Filter::parse(expression), m_schema);
    checkBrowse();
    d->filter = bound;
    m_filterText = expression;
    readView();
    place(0);
    moved();
}

void Table::setIndex(const QString& indexName)
{
    requireOpen();
    QString order;
    const QString key = ident(m_schema.fields[d->keyPos].name);
    if (indexName.isEmpty()) {
        order = QStringLiteral(" ORDER BY %1").arg(key);
    } else {
        const IndexDef* def = m_schema.index(indexName);
        if (!def)
            failFile(m_schema.fileName, QStringLiteral("нет индекса «%1»").arg(indexName));
        // Ties keep creation order.
        order = QStringLiteral(" ORDER BY %1%2, %3")
                    .arg(ident(def->field), def->descending ? QStringLiteral(" DESC") : QString(), key);
    }
    checkBrowse();
    d->orderSql = order;
    m_indexName = indexName;
    readView();
    place(0);
    moved();
}

void Table::first()
{
    requireOpen();
    checkBrowse();
    place(0);
    moved();
}

void Table::last()
{
    requireOpen();
    checkBrowse();
    place(d->rows.size() - 1);
    moved();
}

void Table::next()
{
    requireOpen();
    ensureView();
    checkBrowse();
    const int n = d->rows.size();
    if (d->detached) {
        place(d->cur);
    } else if (n > 0 && d->cur < n - 1) {
        ++d->cur;
        d->bof = false;
        d->eof = false;
    } else {
        d->eof = true;
    }
    moved();
}

void Table::prior()
{
    requireOpen();
    ensureView();
    checkBrowse();
    if (d->detached) {
        place(d->cur);
    } else if (d->cur > 0) {
        --d->cur;
        d->bof = false;
        d->eof = false;
    } else {
        d->bof = true;
    }
    moved();
}

void Table::moveTo(int row)
{
    requireOpen();
    checkBrowse();
    place(row);
    moved();
}

bool Table::eof() const
{
    ensureView();
    return m_state == Inserting || d->detached ? false : d->eof;
}
bool Table::bof() const
{
    ensureView();
    return m_state == Inserting || d->detached ? false : d->bof;
}
int Table::recordCount() const
{
    ensureView();
    return d->rows.size();
}
int Table::currentRow() const { return d->cur; }
bool Table::viewLoaded() const { return !d->stale; }

void Table::edit()
{
    requireOpen();
    if (m_state != Browsing)
        return;
    ensureView();
    if (!d->detached) {
        // Editing nothing must not turn into a new row that belongs to no one.
        if (d->rows.isEmpty())
            failFile(m_schema.fileName, QStringLiteral("нет записи для изменения (выборка пуста)"));
        d->buffer = d->rows[d->cur];
    }
    d->modified = false;
    m_state = Editing;
}

void Table::insert()
{
    requireOpen();
    checkBrowse();
    d->buffer = QVector<QVariant>(m_schema.fields.size());
    d->detached = false;
    d->modified = false;
    m_state = Inserting;
    moved();
}

void Table::failIfFaulted()
{
    if (g_failAfter > 0 && --g_failAfter == 0)
        failFile(m_schema.fileName, QStringLiteral("сбой записи"));
    if (d->readOnly)
        failFile(m_schema.fileName, QStringLiteral("файл открыт только для чтения"));
}

void Table::post()
{
    requireOpen();
    if (m_state == Browsing)
        return;
    failIfFaulted();
    QVector<QVariant> values;
    values.reserve(m_schema.fields.size());
    for (int i = 0; i < m_schema.fields.size(); ++i) {
        if (i != d->keyPos)
            values.append(d->buffer[i]);
    }
    if (m_state == Editing) {
        values.append(d->buffer[d->keyPos]);
        QSqlQuery& q = prepared(d->updateSql);
        run(q, values, m_schema.fileName);
        const int changed = q.numRowsAffected();
        q.finish();
        m_state = Browsing;
        d->modified = false;
        if (changed != 1)
            failFile(m_schema.fileName, QStringLiteral("запись не найдена, изменение не сохранено"));
        if (!d->detached) {
            // The row keeps its place in the view until the view is read again.
            d->rows[d->cur] = d->buffer;
            emit rowChanged(d->cur);
        }
        return;
    }

    QSqlQuery& q = prepared(d->insertSql);
    run(q, values, m_schema.fileName);
    const QVariant key = q.lastInsertId();
    q.finish();
    d->buffer[d->keyPos] = key.toLongLong();
    m_state = Browsing;
    d->modified = false;
    d->detached = true; // stays current even when the view does not show it
    if (d->bulk)
        return;
    readView();
    for (int i = 0; i < d->rows.size(); ++i) {
        if (d->rows[i][d->keyPos] == d->buffer[d->keyPos]) {
            place(i);
            break;
        }
    }
    emit currentChanged(d->cur);
}

void Table::cancel()
{
    if (m_state == Browsing)
        return;
    m_state = Browsing;
    d->modified = false;
    if (!d->detached)
        d->buffer.clear();
}

void Table::deleteRow()
{
    requireOpen();
    if (m_state == Inserting) {
        cancel();
        return;
    }
    cancel();
    ensureView();
    if (d->rows.isEmpty() && !d->detached)
        failFile(m_schema.fileName, QStringLiteral("нет записи для удаления (выборка пуста)"));
    failIfFaulted();
    const QVariant key = d->detached ? d->buffer[d->keyPos] : d->rows[d->cur][d->keyPos];
    exec(d->deleteSql, {key});
    const int old = d->cur;
    readView();
    place(old);
    moved();
    if (afterDelete)
        afterDelete();
}

const QVariant& Table::current(int pos) const
{
    if (pos < 0 || pos >= m_schema.fields.size())
        failFile(m_schema.fileName, QStringLiteral("нет поля номер %1").arg(pos));
    if (m_state != Browsing || d->detached)
        return d->buffer[pos];
    ensureView();
    if (d->cur < 0)
        return g_null;
    return d->rows[d->cur][pos];
}

QVariant& Table::writable(int pos)
{
    requireOpen();
    if (pos < 0 || pos >= m_schema.fields.size())
        failFile(m_schema.fileName, QStringLiteral("нет поля номер %1").arg(pos));
    if (m_state == Browsing)
        failFile(m_schema.fileName, QStringLiteral("запись не открыта для изменения"));
    if (pos == d->keyPos)
        failFile(m_schema.fileName, QStringLiteral("поле «%1» заполняется само").arg(m_schema.fields[pos].name));
    d->modified = true;
    return d->buffer[pos];
}

bool Table::isNull(int pos) const { return current(pos).isNull(); }

qint64 Table::asInt(int pos) const
{
    const QVariant& v = current(pos);
    if (v.isNull())
        return 0;
    switch (m_schema.fields[pos].type) {
    case FieldType::Float:
        return qRound64(v.toDouble());
    case FieldType::Text: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            failFile(m_schema.fileName, QStringLiteral("значение «%1» поля «%2» не является целым числом")
                                            .arg(v.toString(), m_schema.fields[pos].name));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

double Table::asFloat(int pos) const
{
    const QVariant& v = current(pos);
    if (v.isNull())
        return 0.0;
    if (m_schema.fields[pos].type == FieldType::Text) {
        try {
            return Format::toNumber(v.toString());
        } catch (const ConversionError&) {
            failFile(m_schema.fileName, QStringLiteral("значение «%1» поля «%2» не является числом")
                                            .arg(v.toString(), m_schema.fields[pos].name));
        }
    }
    return v.toDouble();
}

QString Table::asText(int pos) const
{
    const QVariant& v = current(pos);
    if (v.isNull())
        return QString();
    switch (m_schema.fields[pos].type) {
    case FieldType::Integer:
    case FieldType::Duration:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return floatText(v.toDouble());
    case FieldType::Date:
        return Format::shortDate(QDate::fromString(v.toString(), Qt::ISODate));
    case FieldType::Text:
        break;
    }
    return v.toString();
}

QDate Table::asDate(int pos) const
{
    const QVariant& v = current(pos);
    if (v.isNull())
        return QDate();
    if (m_schema.fields[pos].type == FieldType::Text)
        return Format::parseShortDate(v.toString());
    return QDate::fromString(v.toString(), Qt::ISODate);
}

qint64 Table::asDuration(int pos) const
{
    const QVariant& v = current(pos);
    return v.isNull() ? 0 : v.toLongLong();
}

void Table::setInt(int pos, qint64 value)
{
    QVariant& slot = writable(pos);
    switch (m_schema.fields[pos].type) {
    case FieldType::Integer:
    case FieldType::Duration:
        slot = qlonglong(value);
        return;
    case FieldType::Float:
        slot = double(value);
        return;
    case FieldType::Text:
        setText(pos, QString::number(value));
        return;
    case FieldType::Date:
        break;
    }
    failFile(m_schema.fileName, QStringLiteral("в поле даты «%1» нельзя записать число").arg(m_schema.fields[pos].name));
}

void Table::setFloat(int pos, double value)
{
    QVariant& slot = writable(pos);
    if (!std::isfinite(value))
        failFile(m_schema.fileName, QStringLiteral("недопустимое число для поля «%1»").arg(m_schema.fields[pos].name));
    switch (m_schema.fields[pos].type) {
    case FieldType::Integer:
    case FieldType::Duration:
        slot = qlonglong(qRound64(value));
        return;
    case FieldType::Float:
        slot = value;
        return;
    case FieldType::Text:
        setText(pos, floatText(value));
        return;
    case FieldType::Date:
        break;
    }
    failFile(m_schema.fileName, QStringLiteral("в поле даты «%1» нельзя записать число").arg(m_schema.fields[pos].name));
}

void Table::setText(int pos, const QString& value)
{
    QVariant& slot = writable(pos);
    const FieldDef& f = m_schema.fields[pos];
    const QString text = value.trimmed();
    auto bad = [&](const QString& expected) {
        failFile(m_schema.fileName,
                 QStringLiteral("значение «%1» не подходит к полю «%2»: ожидается %3").arg(value, f.name, expected));
    };
    switch (f.type) {
    case FieldType::Text:
        if (f.maxLength > 0 && value.size() > f.maxLength)
            failFile(m_schema.fileName, QStringLiteral("текст длиннее %1 знаков для поля «%2»").arg(f.maxLength).arg(f.name));
        slot = value;
        return;
    case FieldType::Integer:
    case FieldType::Duration: {
        if (text.isEmpty()) {
            slot = QVariant();
            return;
        }
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            bad(QStringLiteral("целое число"));
        slot = n;
        return;
    }
    case FieldType::Float: {
        if (text.isEmpty()) {
            slot = QVariant();
            return;
        }
        try {
            slot = Format::toNumber(text);
        } catch (const ConversionError&) {
            bad(QStringLiteral("число"));
        }
        return;
    }
    case FieldType::Date: {
        if (text.isEmpty()) {
            slot = QVariant();
            return;
        }
        const QDate date = Format::parseShortDate(text);
        if (!date.isValid())
            bad(QStringLiteral("дата"));
        slot = date.toString(Qt::ISODate);
        return;
    }
    }
}

void Table::setDate(int pos, const QDate& value)
{
    QVariant& slot = writable(pos);
    switch (m_schema.fields[pos].type) {
    case FieldType::Date:
        slot = value.isValid() ? QVariant(value.toString(Qt::ISODate)) : QVariant();
        return;
    case FieldType::Text:
        setText(pos, value.isValid() ? Format::shortDate(value) : QString());
        return;
    default:
        break;
    }
    failFile(m_schema.fileName, QStringLiteral("поле «%1» не является датой").arg(m_schema.fields[pos].name));
}

void Table::setDuration(int pos, qint64 milliseconds)
{
    QVariant& slot = writable(pos);
    switch (m_schema.fields[pos].type) {
    case FieldType::Duration:
    case FieldType::Integer:
        slot = qlonglong(milliseconds);
        return;
    default:
        break;
    }
    failFile(m_schema.fileName, QStringLiteral("поле «%1» не является временем").arg(m_schema.fields[pos].name));
}

QVariant Table::value(int row, int pos) const
{
    ensureView();
    if (row < 0 || row >= d->rows.size() || pos < 0 || pos >= m_schema.fields.size())
        return QVariant();
    return d->rows[row][pos];
}

void Table::refresh()
{
    requireOpen();
    if (d->stale)
        return; // nothing read yet: the next use reads the view as it is
    checkBrowse();
    const QVariant key = d->detached ? d->buffer.value(d->keyPos)
                                     : (d->cur >= 0 ? d->rows[d->cur][d->keyPos] : QVariant());
    const int old = d->cur;
    readView();
    int found = -1;
    for (int i = 0; i < d->rows.size() && !key.isNull(); ++i) {
        if (d->rows[i][d->keyPos] == key) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        place(found);
        emit currentChanged(d->cur);
    } else if (!d->detached) {
        place(old);
        moved();
    }
}

void Table::beginBulk()
{
    requireOpen();
    if (d->bulk)
        return;
    if (!d->db.transaction())
        failFile(m_schema.fileName, d->db.lastError().text());
    d->bulk = true;
}

void Table::commitBulk()
{
    if (!d->bulk)
        return;
    d->bulk = false;
    if (!d->db.commit())
        failFile(m_schema.fileName, d->db.lastError().text());
    refresh();
}

void Table::rollbackBulk()
{
    if (!d->bulk)
        return;
    d->bulk = false;
    d->db.rollback();
    m_state = Browsing;
    d->modified = false;
    refresh();
}

namespace StoreFaults {
void failAfter(int operations) { g_failAfter = qMax(0, operations); }
} // namespace StoreFaults
