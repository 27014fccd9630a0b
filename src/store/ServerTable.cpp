// A table in the lab's database: reading a view and writing rows through the shared connection.
#include "ServerTable.h"

#include "Filter.h"
#include "ServerLink.h"
#include "StoreError.h"
#include "TablePrivate.h"

#include <QRegularExpression>
#include <QSqlRecord>

using namespace TableDetail;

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

QString ServerTable::serverWhere(const BoundFilter& filter) {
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

ServerTable::ServerTable(const TableSchema& schema, std::shared_ptr<ServerLink> link)
    : m_schema(schema), m_link(std::move(link)) {
    m_generation = m_link->generation();
    m_link->addStatementHolder(this, [this] { m_queries.clear(); });
    m_db = m_link->db();
}

ServerTable::~ServerTable() {
    close();
}

void ServerTable::close() {
    if (!m_link)
        return;
    m_queries.clear();
    m_db = QSqlDatabase(); // the connection is the store's, closed with its last table
    m_link->removeStatementHolder(this);
    m_link.reset();
}

QString ServerTable::where(const BoundFilter& filter) const {
    return serverWhere(filter);
}

QString ServerTable::nullsOrder(bool descending) const {
    return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
}

QSqlQuery& ServerTable::prepared(const QString& sql) {
    m_link->ensure();
    // Statements prepared on a connection that was lost are gone with it.
    if (m_generation != m_link->generation()) {
        m_queries.clear();
        m_generation = m_link->generation();
    }
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        m_link->prepare(q, sql, m_schema.fileName);
        it = m_queries.insert(sql, q);
    }
    return *it;
}

void ServerTable::run(QSqlQuery& q, const QVector<QVariant>& values) {
    m_link->run(q, values, m_schema.fileName);
}

void ServerTable::readView(const QString& sql, const QVector<QVariant>& values,
                           QVector<QVector<QVariant>>& rows) {
    QSqlQuery& q = prepared(sql);
    run(q, values);
    const int columns = m_schema.fields.size();
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = asStored(q.value(i), m_schema.fields[i].type);
        rows.append(std::move(row));
    }
    q.finish();
}

int ServerTable::update(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(sql);
    run(q, values);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

qint64 ServerTable::insert(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q =
        prepared(sql + QStringLiteral(" RETURNING %1").arg(ident(m_schema.fields[m_schema.keyField()].name)));
    run(q, values);
    const qint64 key = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    if (key <= 0)
        failFile(m_schema.fileName, QStringLiteral("сервер не вернул номер новой записи"));
    return key;
}

void ServerTable::exec(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(sql);
    run(q, values);
    q.finish();
}

QVector<QVariantList> ServerTable::select(const QString& sql, const QVector<QVariant>& values) {
    QSqlQuery& q = prepared(sql);
    run(q, values);
    return takeRows(q);
}

void ServerTable::begin() {
    m_link->begin();
}

void ServerTable::commit() {
    m_link->commit();
}

void ServerTable::rollback() {
    m_link->rollback();
}

bool ServerTable::inSharedTransaction() const {
    return m_link->inTransaction();
}

void ServerTable::readCommitted(const std::function<void()>& read, const std::function<void()>& drop) {
    // The change is stored even if the server goes away before it is read back: then the rows
    // stay as they are until the next refresh, and no error is reported, for a change reported
    // lost would be made again (a second student, an exercise added twice).
    if (m_link->inTransaction()) {
        read();
        return;
    }
    if (m_link->lost()) {
        // Another table of the change met the server away: it is not asked again, for a server
        // that does not answer may take seconds to say so.
        drop();
        return;
    }
    try {
        read();
        return;
    } catch (const StoreError&) {
        if (!m_link->lost())
            return;
    }
    // The connection was cut (the server restarted its processes, the network blinked): it is
    // made again and the view read on it, once.
    try {
        read();
    } catch (const StoreError&) {
    }
}
