#pragma once

#include "stats/Progress.h"

#include <QRectF>

class QPainter;

// The picture of a student's progress lesson by lesson, drawn into any rectangle of any painter
// (the window's chart, the report card on paper): speed as a line on the left scale, errors and
// arrhythmia in per cent on the right one, each norm a dashed line in its series' colour, the
// lessons' numbers along the bottom. Units are the painter's logical pixels.
namespace ProgressPicture {

void draw(QPainter& p, const QRectF& area, const Progress::Chart& chart);

// The area of the lines themselves inside `area` (the rest holds titles, legend and scales).
QRectF plotRect(const QRectF& area);

} // namespace ProgressPicture
