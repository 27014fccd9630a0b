// Opening and closing the cursor over its backend, and the store's direct statements.
#include "TablePrivate.h"

#include "StoreError.h"

using namespace TableDetail;

namespace TableDetail {

[[noreturn]] void failFile(const QString& file, const QString& what) {
    throw StoreError(QStringLiteral("Таблица %1: %2").arg(file, what));
}

} // namespace TableDetail

void Table::open(std::unique_ptr<TableBackend> backend, bool built, bool replaced) {
    close();
    m_built = built;
    m_replaced = replaced;
    d->backend = std::move(backend);
    prepareStatements();
    d->rows.clear();
    d->cur = -1;
    d->stale = true;
    d->keyBeforeDrop.clear();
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

void Table::close() {
    if (!d->backend)
        return;
    emit viewAboutToReset(); // views over the table show no rows from now on
    d->backend->close();
    d->backend.reset();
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
    return d->backend != nullptr;
}

bool Table::isReadOnly() const {
    return d->backend && d->backend->readOnly();
}

void Table::requireOpen() const {
    if (!isOpen())
        failFile(m_schema.fileName, QStringLiteral("таблица не открыта"));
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
    // Views kept are dropped when the table was written otherwise than by this cursor's posts
    // (another copy of the program on the same file). On the server, the rows of a student's
    // views change only through the machine that holds the student's lock, and so through this
    // cursor.
    if (d->backend->unchangedSince(d->dataVersion))
        return true;
    d->views.clear();
    return false;
}

void Table::exec(const QString& sql, const QVariantList& values) {
    requireOpen();
    awaitFileCheck();
    forgetOnDemand();
    d->views.clear();
    d->backend->exec(sql, values);
}

QVector<QVariantList> Table::select(const QString& sql, const QVariantList& values) {
    requireOpen();
    return d->backend->select(sql, values);
}
