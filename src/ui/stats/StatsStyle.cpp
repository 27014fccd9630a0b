#include "StatsStyle.h"

#include <QPainter>
#include <QRect>

namespace StatsStyle {

void drawEtchedEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const QColor dark = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A pen rectangle covers one pixel more than its size: these cover rect less one pixel.
    painter.setPen(dark);
    painter.drawRect(rect.adjusted(0, 0, -2, -2));
    painter.setPen(light);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace StatsStyle
