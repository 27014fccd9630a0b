#pragma once

#include "stats/GridColumn.h"

#include <QTableView>
#include <QVector>

class Table;

class TableModel;

// A read-only statistics grid over a table's view: columns bound by field name, with their
// titles and widths (in pixels, one for each column), cells centred in the fixed font. A narrow indicator
// column at the left marks the table's current row, which the selection follows too.
class StatsGrid : public QTableView {
    Q_OBJECT
public:
    StatsGrid(const QString& name, Table& table, const QVector<GridColumn>& columns,
              const QVector<int>& widths, QWidget* parent = nullptr);

    TableModel* tableModel() const { return m_source; }

private:
    void followCursor();

    Table& m_table;
    TableModel* m_source = nullptr;
};
