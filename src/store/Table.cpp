// The cursor of a table: its view, filter and index, moving, editing, posting and deleting.
#include "TablePrivate.h"

#include "StoreError.h"

#include <exception>

using namespace TableDetail;

namespace {
// Whether a value is stored as NULL, as the SQL driver binds it.
bool storedAsNull(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull());
}

// Whether storing `value` over `stored` would leave the field as it is.
bool sameStored(const QVariant& value, const QVariant& stored) {
    const bool nullValue = storedAsNull(value);
    if (nullValue || storedAsNull(stored))
        return nullValue && storedAsNull(stored);
    return value.typeId() == stored.typeId() && value == stored;
}

// Cancels the cursor's changes when the scope is left by an error.
struct CancelOnError {
    Table& table;
    const int errors = std::uncaught_exceptions();
    ~CancelOnError() {
        if (std::uncaught_exceptions() > errors)
            table.cancel();
    }
};
} // namespace

Table::Table(const TableSchema& schema, QObject* parent)
    : QObject(parent), m_schema(schema), d(std::make_unique<Impl>()) {
    Q_ASSERT(m_schema.fields.size() <= 64); // the written fields are bits of one word
    d->keyPos = m_schema.keyField();
    for (const FieldDef& f : m_schema.fields)
        d->hasOnDemand = d->hasOnDemand || f.onDemand;
}

Table::~Table() {
    close();
}

void Table::ensureView() const {
    if (!d->stale)
        return;
    auto* self = const_cast<Table*>(this);
    const QVariant key = d->keyBeforeDrop; // any read of the rows forgets it
    self->readView();
    int row = 0;
    for (int i = 0; i < d->rows.size() && !key.isNull(); ++i) {
        if (d->rows[i][d->keyPos] == key) {
            row = i;
            break;
        }
    }
    self->place(row);
}

void Table::readView() {
    QString sql = d->selectHead;
    if (!d->filter.whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + d->backend->where(d->filter);
    sql += d->orderSql;
    QVector<QVector<QVariant>> rows;
    d->backend->readView(sql, d->filter.values, rows);
    showRows(std::move(rows));
}

void Table::showRows(QVector<QVector<QVariant>>&& rows) {
    forgetOnDemand();
    emit viewAboutToReset();
    d->rows = std::move(rows);
    d->stale = false;
    d->keyBeforeDrop.clear();
    emit viewReset();
}

void Table::keepView(const FilterExpression& expression) {
    quint64 fields = 0;
    for (const FilterTerm& term : expression.terms) {
        const int pos = m_schema.fieldIndex(term.field);
        // A date literal is read in the user's date format, which may change: read such views.
        if (pos < 0 || m_schema.fields[pos].type == FieldType::Date)
            return;
        fields |= quint64(1) << pos;
    }
    if (const IndexDef* index = m_schema.index(m_indexName))
        fields |= quint64(1) << m_schema.fieldIndex(index->field);
    d->views.keep(m_filterText, d->orderSql, d->filter, fields, d->rows, d->keyPos);
}

void Table::forgetOnDemand() {
    d->demandKey = QVariant();
    d->demandValues.clear();
}

const QVector<QVariant>& Table::onDemand(const QVariant& key) const {
    if (d->demandValues.isEmpty() || d->demandKey != key) {
        QStringList names;
        for (const FieldDef& f : m_schema.fields)
            names.append(f.onDemand ? ident(f.name) : QStringLiteral("NULL"));
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(names.join(u','), ident(m_schema.tableName), ident(m_schema.fields[d->keyPos].name));
        const QVector<QVariantList> found = const_cast<Table*>(this)->select(sql, {key});
        d->demandValues =
            found.isEmpty() ? QVector<QVariant>(m_schema.fields.size()) : QVector<QVariant>(found.first());
        d->demandKey = key;
    }
    return d->demandValues;
}

void Table::moved() {
    emit currentChanged(d->cur);
    if (afterScroll)
        afterScroll();
}

void Table::place(int row) {
    ensureView();
    const int n = d->rows.size();
    d->detached = false;
    d->cur = n == 0 ? -1 : qBound(0, row, n - 1);
    d->eof = d->bof = n == 0;
}

void Table::checkBrowse() {
    if (m_state == Browsing)
        return;
    if (d->modified)
        post();
    else
        cancel();
}

void Table::setFilter(const QString& expression) {
    requireOpen();
    // A view set before is taken as kept; its rows have followed every post since.
    QVector<QVector<QVariant>> rows;
    BoundFilter bound;
    const bool kept =
        fileUnchanged() && m_state == Browsing && d->views.find(expression, d->orderSql, bound, rows);
    FilterExpression parsed;
    if (!kept) {
        parsed = Filter::parse(expression);
        bound = Filter::bind(parsed, m_schema);
    }
    checkBrowse();
    d->filter = bound;
    m_filterText = expression;
    if (kept) {
        showRows(std::move(rows));
    } else {
        readView();
        fileUnchanged(); // the views kept before are dropped if the read found the file changed
        keepView(parsed);
    }
    place(0);
    moved();
}

void Table::setIndex(const QString& indexName) {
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
        // Nulls (a figure never computed) come first upwards and last downwards, on the server
        // as in a file.
        const QString nulls = d->backend->nullsOrder(def->descending);
        order =
            QStringLiteral(" ORDER BY %1%2%3, %4")
                .arg(ident(def->field), def->descending ? QStringLiteral(" DESC") : QString(), nulls, key);
    }
    checkBrowse();
    d->orderSql = order;
    m_indexName = indexName;
    readView();
    place(0);
    moved();
}

void Table::first() {
    requireOpen();
    checkBrowse();
    place(0);
    moved();
}

void Table::last() {
    requireOpen();
    checkBrowse();
    place(d->rows.size() - 1);
    moved();
}

void Table::next() {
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

void Table::prior() {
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

void Table::moveTo(int row) {
    requireOpen();
    checkBrowse();
    place(row);
    moved();
}

bool Table::eof() const {
    ensureView();
    return m_state == Inserting || d->detached ? false : d->eof;
}
bool Table::bof() const {
    ensureView();
    return m_state == Inserting || d->detached ? false : d->bof;
}
int Table::recordCount() const {
    ensureView();
    return d->rows.size();
}
int Table::currentRow() const {
    return d->cur;
}
bool Table::viewLoaded() const {
    return !d->stale;
}

void Table::edit() {
    requireOpen();
    if (m_state != Browsing)
        return;
    ensureView();
    if (!d->detached) {
        // Editing nothing must not turn into a new row that belongs to no one.
        if (d->rows.isEmpty())
            failFile(m_schema.fileName, QStringLiteral("нет записи для изменения (выборка пуста)"));
        d->buffer = d->rows[d->cur];
        // Fields read on demand are read first, so that the buffer can be read whole.
        for (int i = 0; d->hasOnDemand && i < m_schema.fields.size(); ++i) {
            if (m_schema.fields[i].onDemand)
                d->buffer[i] = onDemand(d->buffer[d->keyPos])[i];
        }
    }
    d->original = d->buffer;
    d->written = 0;
    d->modified = false;
    m_state = Editing;
}

void Table::insert() {
    requireOpen();
    checkBrowse();
    d->buffer = QVector<QVariant>(m_schema.fields.size());
    d->detached = false;
    d->written = 0;
    d->modified = false;
    m_state = Inserting;
    moved();
}

void Table::setFileCheck(std::shared_ptr<FileCheck> check) {
    d->check = std::move(check);
}

void Table::awaitFileCheck() const {
    if (d->check)
        d->check->require();
}

void Table::requireWritable() {
    awaitFileCheck();
    forgetOnDemand();
    d->backend->requireWritable();
}

void Table::post() {
    requireOpen();
    if (m_state == Browsing)
        return;
    // A post that fails leaves nothing pending: the table holds what was committed, and no
    // later move or filter change writes the failed changes.
    const CancelOnError cancelOnError{*this};
    requireWritable();
    if (m_state == Editing) {
        postEdit();
        return;
    }
    QVector<QVariant> values;
    values.reserve(m_schema.fields.size());
    for (int i = 0; i < m_schema.fields.size(); ++i) {
        if (i != d->keyPos)
            values.append(d->buffer[i]);
    }

    d->buffer[d->keyPos] = qlonglong(d->backend->insert(d->insertSql, values));
    d->views.clear(); // the new row may belong to any view
    m_state = Browsing;
    d->modified = false;
    d->detached = true; // stays current even when the view does not show it
    // Rows posted inside a transaction are shown when it is committed.
    if (d->bulk || d->backend->inSharedTransaction())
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

void Table::postEdit() {
    // Only the fields whose values changed are written: a keystroke adds to one or two counters
    // of its row, and an update that names an indexed field rewrites a page of that index too.
    quint64 changed = 0;
    QVector<QVariant> values;
    for (int i = 0; i < m_schema.fields.size(); ++i) {
        if ((d->written & (quint64(1) << i)) && !sameStored(d->buffer[i], d->original[i])) {
            changed |= quint64(1) << i;
            values.append(d->buffer[i]);
        }
    }
    if (changed) {
        values.append(d->buffer[d->keyPos]);
        const int rows = d->backend->update(updateSql(changed), values);
        if (rows != 1) {
            m_state = Browsing;
            d->modified = false;
            d->views.clear();
            failFile(m_schema.fileName, QStringLiteral("запись не найдена, изменение не сохранено"));
        }
        d->views.posted(d->buffer, d->keyPos, changed);
        ++d->dataVersion; // this commit's own change
        fileUnchanged();
    }
    m_state = Browsing;
    d->modified = false;
    if (changed && !d->detached) {
        // The row keeps its place in the view until the view is read again.
        d->rows[d->cur] = d->buffer;
        emit rowChanged(d->cur);
    }
}

void Table::cancel() {
    if (m_state == Browsing)
        return;
    m_state = Browsing;
    d->modified = false;
    if (!d->detached)
        d->buffer.clear();
}

void Table::deleteRow() {
    requireOpen();
    if (m_state == Inserting) {
        cancel();
        return;
    }
    cancel();
    ensureView();
    if (d->rows.isEmpty() && !d->detached)
        failFile(m_schema.fileName, QStringLiteral("нет записи для удаления (выборка пуста)"));
    requireWritable();
    const QVariant key = d->detached ? d->buffer[d->keyPos] : d->rows[d->cur][d->keyPos];
    exec(d->deleteSql, {key});
    const int old = d->cur;
    readView();
    place(old);
    moved();
    if (afterDelete)
        afterDelete();
}

void Table::refresh() {
    requireOpen();
    forgetOnDemand(); // a refresh reads the file as it is now
    d->views.clear();
    if (d->stale)
        return; // nothing read yet: the next use reads the view as it is
    checkBrowse();
    const QVariant key =
        d->detached ? d->buffer.value(d->keyPos) : (d->cur >= 0 ? d->rows[d->cur][d->keyPos] : QVariant());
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

void Table::refreshCommitted() {
    requireOpen();
    d->backend->readCommitted([this] { refresh(); },
                              [this] {
                                  forgetOnDemand();
                                  d->views.clear();
                              });
}

void Table::rolledBack(bool readBack) {
    m_state = Browsing;
    d->modified = false;
    d->detached = false;
    d->buffer.clear();
    d->views.clear();
    forgetOnDemand();
    if (d->stale)
        return;
    if (!readBack) {
        dropRows();
        return;
    }
    const int old = d->cur;
    readRolledBack([&] { readView(); });
    place(old);
    moved();
}

void Table::readRolledBack(const std::function<void()>& read) {
    try {
        read();
    } catch (...) {
        // The rows kept may hold values that were rolled back, and a change computed from them
        // would carry those values.
        dropRows();
        throw;
    }
}

void Table::dropRows() {
    // Read again at the next use, with the cursor on the same row: a student's list must not
    // move to another student.
    const QVariant key =
        d->cur >= 0 && d->cur < d->rows.size() && !d->detached ? d->rows[d->cur][d->keyPos] : QVariant();
    showRows({});
    d->keyBeforeDrop = key;
    d->stale = true;
    d->cur = -1;
    d->eof = d->bof = true;
}

void Table::beginBulk() {
    requireOpen();
    if (d->bulk)
        return;
    awaitFileCheck();
    forgetOnDemand();
    d->views.clear(); // posts in the transaction may yet be rolled back
    d->backend->begin();
    d->bulk = true;
}

void Table::commitBulk() {
    if (!d->bulk)
        return;
    d->bulk = false;
    d->backend->commit();
    refreshCommitted();
}

void Table::rollbackBulk() {
    if (!d->bulk)
        return;
    d->bulk = false;
    d->backend->rollback();
    m_state = Browsing;
    d->modified = false;
    readRolledBack([this] { refresh(); });
}
