#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <functional>

class Table;

// A read-only grid over a table's current view: the rows that pass its filter, in its index's
// order. Columns are chosen field positions with their own titles. The model follows the
// table: a view read anew resets it, a posted edit changes one row.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A column's text worked out from its row (the table and the row's index in its view).
    using CellText = std::function<QString(const Table& table, int row)>;
    // A float field is shown with the decimals given for its column (two when none are given); a
    // column with a text of its own shows that instead of its field.
    TableModel(Table& table, const QVector<int>& fields, const QStringList& titles,
               const QVector<int>& decimals = {}, QObject* parent = nullptr,
               const QVector<CellText>& texts = {});

    Table& table() const { return m_table; }
    int fieldAt(int column) const { return m_fields.value(column, -1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Table& m_table;
    QVector<int> m_fields;
    QStringList m_titles;
    QVector<int> m_decimals;
    QVector<CellText> m_texts;
};
