/*
 * Presents the table cursor's current view as a read-only Qt item model. Rows come from the
 * table's record count once its view is loaded, and columns come from the chosen field positions.
 * The constructor relays the table's reset and row-change signals, so attached views rebuild on a
 * reset and repaint only one row after a post. Each cell is formatted by its field's schema type,
 * unless its column has a text function of its own.
 */
#include "TableModel.h"

#include "Table.h"
#include "platform/Format.h"

#include <QLocale>

TableModel::TableModel(Table& table, const QVector<int>& fields, const QStringList& titles,
                       const QVector<int>& decimals, QObject* parent, const QVector<CellText>& texts)
    : QAbstractTableModel(parent), m_table(table), m_fields(fields), m_titles(titles), m_decimals(decimals),
      m_texts(texts) {
    // The table emits viewAboutToReset and viewReset in pairs, so beginResetModel and
    // endResetModel stay balanced.
    connect(&m_table, &Table::viewAboutToReset, this, [this] { beginResetModel(); });
    connect(&m_table, &Table::viewReset, this, [this] { endResetModel(); });
    connect(&m_table, &Table::rowChanged, this, [this](int row) {
        // An empty field list would make columnCount() - 1 equal -1 and the end index invalid, so
        // such a model reports no row changes.
        if (row >= 0 && row < rowCount() && !m_fields.isEmpty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
    });
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // A view not read yet shows no rows; reading it later resets the model.
    return parent.isValid() || !m_table.isOpen() || !m_table.viewLoaded() ? 0 : m_table.recordCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_fields.size();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    // checkIndex has already bounded the column by columnCount, which is m_fields.size(), so this
    // lookup stays in range.
    const int pos = m_fields[index.column()];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // QVector::value gives an empty std::function for a column beyond m_texts, and an empty
    // function tests false, so the field is shown instead.
    if (const CellText& text = m_texts.value(index.column()))
        return text(m_table, index.row());
    const QVariant v = m_table.value(index.row(), pos);
    if (v.isNull() || pos < 0 || pos >= m_table.schema().fields.size())
        return QString();
    switch (m_table.schema().fields[pos].type) {
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        // A column with no entry in m_decimals gets two decimals.
        return Format::fixed(v.toDouble(), m_decimals.value(index.column(), 2));
    case FieldType::Date:
        return Format::shortDate(QDate::fromString(v.toString(), Qt::ISODate));
    case FieldType::Duration:
        return Format::timeText(v.toLongLong());
    case FieldType::Text:
        break;
    }
    return v.toString();
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? QVariant(m_titles.value(section)) : QVariant();
    // Vertical headers number the rows from one, so section 0 shows 1.
    return section + 1;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
