#pragma once

#include <QString>
#include <QVector>

// A column of a statistics grid: the field it is bound to (by name), its heading and width
// in pixels, and for a float field the decimals it is shown with. The cells are centred.
struct GridColumn {
    QString field;
    QString heading;
    int width = 0;
    int decimals = 2;
};
