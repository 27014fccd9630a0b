#pragma once

#include <QString>
#include <QVector>

// A column of a statistics grid: the field it is bound to (by name), its heading, and for a
// float field the decimals it is shown with.
struct GridColumn {
    QString field;
    QString heading;
    int decimals = 2;
};
