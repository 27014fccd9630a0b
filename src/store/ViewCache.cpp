/*
 * Keeps each view as a list of row keys, while the rows themselves are stored once in m_rows and
 * shared between views. find rebuilds a view's rows from that map, and keep fills both maps.
 * posted refreshes a stored row and drops the views that name a changed field. m_fields is the
 * union of every kept view's fields, so posted can return early when no view names a written
 * field.
 */
#include "ViewCache.h"

bool ViewCache::find(const QString& expression, const QString& order, BoundFilter& filter,
                     QVector<QVector<QVariant>>& rows) const {
    const auto view = m_views.constFind(expression);
    // A view kept under the same expression but in another order counts as a miss, and the caller
    // reads it again.
    if (view == m_views.cend() || view->order != order)
        return false;
    rows.clear();
    rows.reserve(view->keys.size());
    for (qint64 key : view->keys)
        rows.append(m_rows.value(key));
    filter = view->filter;
    return true;
}

void ViewCache::keep(const QString& expression, const QString& order, const BoundFilter& filter,
                     quint64 fields, const QVector<QVector<QVariant>>& rows, int keyPos) {
    if (rows.size() > MaxRows)
        return;
    // Reaching MaxViews empties the whole cache, rows included, rather than dropping one view.
    if (m_views.size() >= MaxViews)
        clear();
    View view{filter, order, {}, fields};
    view.keys.reserve(rows.size());
    for (const QVector<QVariant>& row : rows) {
        const qint64 key = row.at(keyPos).toLongLong();
        view.keys.append(key);
        // A row that two views share is stored once; a later keep overwrites it with the newer
        // values.
        m_rows.insert(key, row);
    }
    m_views.insert(expression, std::move(view));
    m_fields |= fields;
}

void ViewCache::posted(const QVector<QVariant>& row, int keyPos, quint64 changed) {
    if (m_views.isEmpty())
        return;
    const auto kept = m_rows.find(row.at(keyPos).toLongLong());
    if (kept != m_rows.end())
        *kept = row;
    if (!(m_fields & changed))
        return;
    // m_fields is rebuilt from the views that survive: views naming 0b01 and 0b10, with changed
    // 0b10, leave 0b01.
    m_fields = 0;
    for (auto view = m_views.begin(); view != m_views.end();) {
        if (view->fields & changed) {
            view = m_views.erase(view);
        } else {
            m_fields |= view->fields;
            ++view;
        }
    }
}

void ViewCache::clear() {
    m_views.clear();
    m_rows.clear();
    m_fields = 0;
}
