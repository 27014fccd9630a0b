#pragma once

#include "platform/Color.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QPainter;
class QRect;

// Colours and fonts shared by the three statistics pages.
namespace StatsStyle {

// A trainer colour on this desktop. Qt has no desktop colour; the classic teal stands in, dark
// enough to frame a key and light enough for black value lines.
QColor color(Color color, const QPalette& palette);

// "Courier New" where present, else its metric twin.
QFont mono(int pixelSize, bool bold = false);
// The captions of the pages (legend, assessment block, radio buttons).
QFont caption(int pixelSize = 11, bool bold = false);

// An etched edge on all four sides: a groove two pixels wide, dark outside, light inside.
void drawEtchedEdge(QPainter& painter, const QRect& rect, const QPalette& palette);

} // namespace StatsStyle
