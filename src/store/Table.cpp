// The cursor of a table: its view, filter and index, moving, editing, posting and deleting.
#include "TablePrivate.h"

#include "StoreError.h"

#include <QSqlError>
#include <QSqlRecord>

#include <exception>

using namespace TableDetail;

namespace {
int g_failAfter = 0; // test hook: the n-th post or delete from now on fails

// Cancels the cursor's changes when the scope is left by an error.
struct CancelOnError {
    Table& table;
    const int errors = std::uncaught_exceptions();
    ~CancelOnError()
    {
        if (std::uncaught_exceptions() > errors)
            table.cancel();
    }
};
} // namespace

Table::Table(const TableSchema& schema, QObject* parent)
    : QObject(parent), m_schema(schema), d(std::make_unique<Impl>())
{
    d->keyPos = m_schema.keyField();
    for (const FieldDef& f : m_schema.fields)
        d->hasOnDemand = d->hasOnDemand || f.onDemand;
}

Table::~Table() { close(); }

void Table::ensureView() const
{
    if (!d->stale)
        return;
    auto* self = const_cast<Table*>(this);
    self->readView();
    self->place(0);
}

void Table::readView()
{
    QString sql = d->selectHead;
    if (!d->filter.whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + d->filter.whereSql;
    sql += d->orderSql;
    QVector<QVector<QVariant>> rows;
    QString error;
    if (!d->viewReader.read(d->db, sql, d->filter.values, m_schema.fields.size(), rows, &error))
        failFile(m_schema.fileName, QStringLiteral("ошибка записи или чтения: %1").arg(error));
    forgetOnDemand();
    emit viewAboutToReset();
    d->rows = std::move(rows);
    d->stale = false;
    emit viewReset();
}

void Table::forgetOnDemand()
{
    d->demandKey = QVariant();
    d->demandValues.clear();
}

const QVector<QVariant>& Table::onDemand(const QVariant& key) const
{
    if (d->demandValues.isEmpty() || d->demandKey != key) {
        QStringList names;
        for (const FieldDef& f : m_schema.fields)
            names.append(f.onDemand ? ident(f.name) : QStringLiteral("NULL"));
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(names.join(u','), ident(m_schema.tableName), ident(m_schema.fields[d->keyPos].name));
        const QVector<QVariantList> found = const_cast<Table*>(this)->select(sql, {key});
        d->demandValues = found.isEmpty() ? QVector<QVariant>(m_schema.fields.size()) : QVector<QVariant>(found.first());
        d->demandKey = key;
    }
    return d->demandValues;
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
        // The row is written back whole: its fields read on demand are read first.
        for (int i = 0; d->hasOnDemand && i < m_schema.fields.size(); ++i) {
            if (m_schema.fields[i].onDemand)
                d->buffer[i] = onDemand(d->buffer[d->keyPos])[i];
        }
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

void Table::setFileCheck(std::shared_ptr<FileCheck> check) { d->check = std::move(check); }

void Table::awaitFileCheck() const
{
    if (d->check)
        d->check->require();
}

void Table::failIfFaulted()
{
    awaitFileCheck();
    forgetOnDemand();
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
    // A post that fails leaves nothing pending: the table holds what was committed, and no
    // later move or filter change writes the failed changes.
    const CancelOnError cancelOnError{*this};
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


void Table::refresh()
{
    requireOpen();
    forgetOnDemand(); // a refresh reads the file as it is now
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
    awaitFileCheck();
    forgetOnDemand();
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
