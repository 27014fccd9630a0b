#include "UnderlineCursor.h"

#include <QPainter>

UnderlineCursor::UnderlineCursor(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
}

void UnderlineCursor::setTextDrawn(bool drawn) {
    if (m_textDrawn == drawn)
        return;
    m_textDrawn = drawn;
    update();
}

void UnderlineCursor::paintEvent(QPaintEvent* event) {
    if (m_textDrawn) {
        QLabel::paintEvent(event);
        return;
    }
    if (text().isEmpty())
        return;
    // Where the font would put the underline of the character drawn from the top of this box.
    const QFontMetricsF metrics(font());
    const double thickness = qMax(1.0, metrics.lineWidth());
    const QRectF line(0, metrics.ascent() + metrics.underlinePos() - thickness / 2, width(), thickness);
    QPainter painter(this);
    painter.fillRect(line.intersected(QRectF(rect())), palette().color(QPalette::WindowText));
}
