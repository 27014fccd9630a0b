#pragma once

#include <QPalette>

class QPainter;
class QRect;

// Drawing shared by the statistics pages.
namespace StatsStyle {

// An etched edge on all four sides: a groove two pixels wide, dark outside, light inside.
void drawEtchedEdge(QPainter& painter, const QRect& rect, const QPalette& palette);

} // namespace StatsStyle
