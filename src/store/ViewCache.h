#pragma once

#include "Filter.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

// Views that a cursor has read, kept by their filter expression so that setting one of them
// again needs neither the parser nor the file. During a lesson the per-key table is filtered
// to one of its student's 96 views at every keystroke; each is read once.
//
// The rows are kept once, by row key, and follow every post of the cursor. A view whose filter
// or order names a field that a post changed is dropped, because the row may have left it or
// moved in it; so is every view when a row is inserted or deleted.
class ViewCache {
public:
    // Views of more rows are not kept: a view of every row of a large table is read when set.
    static constexpr int MaxRows = 256;
    static constexpr int MaxViews = 512;

    // The filter and rows of a kept view of `expression` in the order `order`.
    bool find(const QString& expression, const QString& order, BoundFilter& filter,
              QVector<QVector<QVariant>>& rows) const;
    // Keeps a view just read from the file. `fields` has a bit for every field position that
    // the filter or the order names.
    void keep(const QString& expression, const QString& order, const BoundFilter& filter, quint64 fields,
              const QVector<QVector<QVariant>>& rows, int keyPos);
    // A row was stored with these values; `changed` has a bit for every field the post wrote.
    void posted(const QVector<QVariant>& row, int keyPos, quint64 changed);
    void clear();

private:
    struct View {
        BoundFilter filter;
        QString order;
        QVector<qint64> keys;
        quint64 fields = 0;
    };
    QHash<QString, View> m_views;
    QHash<qint64, QVector<QVariant>> m_rows;
    quint64 m_fields = 0; // every field that some kept view names
};
