#pragma once

#include "stats/KeyboardMap.h"

#include <QSize>
#include <QVector>

class QPainter;

// The keyboard map of a report card: the statistics map's keys where KeyboardPicture places
// them, in finger colours, each with its character above and its three figures inside; keys
// never typed drawn pale. Painted in the map's own pixels (size()); the caller scales it.
namespace ReportKeyboard {

QSize size();
void draw(QPainter& p, const QVector<KeyFigures>& keys);

} // namespace ReportKeyboard
