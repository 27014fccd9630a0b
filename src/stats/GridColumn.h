#pragma once

#include "store/TableModel.h"

#include <QString>

// A column of a statistics grid: the field it is bound to (by name), its heading, for a float
// field the decimals it is shown with, and for a figure worked out from the row rather than
// read from the field, how it is worked out.
struct GridColumn {
    QString field;
    QString heading;
    int decimals = 2;
    TableModel::CellText text = {};
};
