// The server side of a table: opening it in the lab's database, reading a view and writing rows
// through the shared connection.
#include "TablePrivate.h"

#include "ServerLink.h"
#include "StoreError.h"
#include "TableStore.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QSqlRecord>

using namespace TableDetail;

namespace TableDetail {

QString serverWhere(const BoundFilter& filter) {
    // The filter compares nulls as values (a field never written is not 0). PostgreSQL says
    // "IS NOT DISTINCT FROM" for that, which no index serves; a literal is never null except an
    // empty quoted one, so "=" does the same for every other term and uses the lookups.
    static const QRegularExpression term(QStringLiteral("^(\"[^\"]+\") (IS|IS NOT) \\?$"));
    const QStringList parts = filter.whereSql.split(QStringLiteral(" AND "));
    QStringList server;
    for (int i = 0; i < parts.size(); ++i) {
        const QRegularExpressionMatch m = term.match(parts[i]);
        if (!m.hasMatch())
            return filter.whereSql;
        const bool equal = m.captured(2) == QLatin1String("IS");
        const bool null = filter.values.value(i).isNull();
        const QString op = equal ? (null ? QStringLiteral("IS NOT DISTINCT FROM") : QStringLiteral("="))
                                 : QStringLiteral("IS DISTINCT FROM");
        server << m.captured(1) + u' ' + op + QStringLiteral(" ?");
    }
    return server.join(QStringLiteral(" AND "));
}

} // namespace TableDetail

namespace {

// The values as the file side gives them: integers as qlonglong, reals as double, text as
// QString, a date as its ISO text, a null as a null QString.
QVariant asStored(const QVariant& v, FieldType type) {
    if (v.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (type) {
    case FieldType::Integer:
    case FieldType::Duration:
        return qlonglong(v.toLongLong());
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Date:
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    case FieldType::Text:
        break;
    }
    return v.toString();
}

} // namespace

void Table::openOnServer(std::shared_ptr<ServerLink> link) {
    close();
    m_built = false;
    m_replaced = false;
    d->server = std::move(link);
    d->serverGeneration = d->server->generation();
    d->server->addStatementHolder(this, [this] { d->queries.clear(); });
    d->readOnly = false;
    d->path.clear();
    d->connection = QStringLiteral("server");
    d->db = d->server->db();
    prepareStatements();
    d->insertSql += QStringLiteral(" RETURNING %1").arg(ident(m_schema.fields[d->keyPos].name));
    d->rows.clear();
    d->cur = -1;
    d->stale = true;
    moved();
}

bool Table::onServer() const {
    return d->server != nullptr;
}

bool Table::inServerTransaction() const {
    return d->server && d->server->inTransaction();
}

void Table::runQuery(QSqlQuery& q, const QVector<QVariant>& values) {
    if (d->server)
        d->server->run(q, values, m_schema.fileName);
    else
        run(q, values, m_schema.fileName);
}

void Table::readServerView(const QString& sql, QVector<QVector<QVariant>>& rows) {
    QSqlQuery& q = prepared(sql);
    runQuery(q, d->filter.values);
    const int columns = m_schema.fields.size();
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = asStored(q.value(i), m_schema.fields[i].type);
        rows.append(std::move(row));
    }
    q.finish();
}

int Table::writeServerRow(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(sql);
    runQuery(q, values);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

qint64 Table::insertServerRow(const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(d->insertSql);
    runQuery(q, values);
    const qint64 key = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    if (key <= 0)
        failFile(m_schema.fileName, QStringLiteral("сервер не вернул номер новой записи"));
    return key;
}

namespace {
// Test hook: the server that tables opened by a folder are kept on (see StoreFaults::serveFoldersFrom).
std::optional<ServerSettings> g_serveFolders;
} // namespace

namespace StoreFaults {

void serveFoldersFrom(const std::optional<ServerSettings>& server) {
    g_serveFolders = server;
}

std::optional<ServerSettings> serverFor(const QString& folder) {
    if (!g_serveFolders)
        return std::nullopt;
    ServerSettings s = *g_serveFolders;
    const QByteArray path = QDir(folder).absolutePath().toUtf8();
    s.schema = QStringLiteral("vx_") +
               QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20));
    return s;
}

} // namespace StoreFaults
