/*
 * Paints a frame, then the first m_position of m_segments equal segments. Each segment is in the
 * colour m_colorOf gives, or navy without a callback, resolved against the palette.
 */
#include "SegmentBar.h"
#include "WidgetState.h"

#include "FormBinder.h"

#include <QPainter>

SegmentBar::SegmentBar(QWidget* parent) : QWidget(parent) {}

void SegmentBar::setPosition(int position) {
    // Out-of-range positions are clamped; an unchanged one skips the repaint.
    position = qBound(0, position, m_segments);
    if (position == m_position)
        return;
    m_position = position;
    update();
}

void SegmentBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Segments one pixel apart horizontally, one pixel in from the frame top and bottom.
    const double inner = width() - 2;
    const double step = inner / m_segments;
    for (int i = 0; i < m_position; ++i) {
        const Color c = m_colorOf ? m_colorOf(i) : Colors::Navy;
        const int x0 = 1 + int(i * step);
        const int x1 = 1 + int((i + 1) * step) - 1;
        // At width 202 with 100 segments the step is 2: segment 0 spans x 1 to 2 and is filled at
        // x 1 only, which leaves a one-pixel gap. qMax stops a narrower step from turning the
        // rectangle inside out.
        painter.fillRect(QRect(QPoint(x0, 2), QPoint(qMax(x0, x1 - 1), height() - 3)),
                         WidgetState::resolve(c, palette()));
    }
}
