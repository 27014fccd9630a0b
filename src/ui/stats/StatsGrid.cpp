#include "StatsGrid.h"
#include "ui/Fonts.h"

#include "StatsStyle.h"
#include "store/Table.h"
#include "store/TableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The rows of the table model with an empty row header, but for a marker on the current row.
class CurrentRowMarker : public QIdentityProxyModel {
public:
    CurrentRowMarker(Table& table, QObject* parent) : QIdentityProxyModel(parent), m_table(table) {
        connect(&m_table, &Table::currentChanged, this, [this] {
            if (rowCount() > 0)
                emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        });
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal)
            return QIdentityProxyModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return m_table.isOpen() && section == m_table.currentRow() ? QStringLiteral("\u25B8") : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }

private:
    Table& m_table;
};

// Cells drawn with a one-pixel margin instead of the style's wider one, so that a full date
// fits the narrow date column whole rather than cut short.
class NarrowCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* view = opt.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(opt.rect.adjusted(1, 0, -1, 0), int(opt.displayAlignment), text);
        painter->restore();
    }
};

} // namespace

StatsGrid::StatsGrid(const QString& name, Table& table, const QVector<GridColumn>& columns,
                     const QVector<int>& widths, QWidget* parent)
    : QTableView(parent), m_table(table) {
    setObjectName(name);
    QVector<int> fields;
    QStringList titles;
    QVector<int> decimals;
    QVector<TableModel::CellText> texts;
    for (const GridColumn& c : columns) {
        fields.append(table.schema().fieldIndex(c.field));
        titles.append(c.heading);
        decimals.append(c.decimals);
        texts.append(c.text);
    }
    m_source = new TableModel(table, fields, titles, decimals, this, texts);
    auto* model = new CurrentRowMarker(table, this);
    model->setSourceModel(m_source);
    setModel(model);

    setFrameShape(QFrame::NoFrame);
    setFont(Fonts::mono(11));
    setItemDelegate(new NarrowCellDelegate(this));
    horizontalHeader()->setFont(Fonts::ui(11));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFixedHeight(20);
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths[i]);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    verticalHeader()->setFixedWidth(12);
    verticalHeader()->setFont(Fonts::ui(9));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    connect(&m_table, &Table::currentChanged, this, &StatsGrid::followCursor);
    connect(model, &QAbstractItemModel::modelReset, this, &StatsGrid::followCursor);
    followCursor();
}

void StatsGrid::followCursor() {
    const int row = m_table.isOpen() ? m_table.currentRow() : -1;
    if (row < 0 || row >= model()->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}
