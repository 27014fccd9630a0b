/*
 * A widget that shows the chart it is given through ProgressPicture and repaints whenever setChart
 * replaces it. On a tooltip event it finds the nearest lesson with lessonAt and shows that
 * lesson's number, date, speed, error share and arrhythmia, marking it when it is unfinished.
 */
#include "ProgressChart.h"

#include "ProgressPicture.h"
#include "platform/Format.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progressChart"));
}

void ProgressChart::setChart(const Progress::Chart& chart) {
    m_chart = chart;
    update();
}

int ProgressChart::lessonAt(const QPoint& point) const {
    const QRectF plot = ProgressPicture::plotRect(QRectF(rect()));
    const int n = int(m_chart.points.size());
    // The hit area reaches 4 pixels past either side of the plot and 20 below it, so pointing at
    // the lesson numbers also counts.
    if (n == 0 || !plot.adjusted(-4, 0, 4, 20).contains(point))
        return -1;
    if (n == 1)
        return 0;
    // The x is mapped to a fractional lesson index and rounded to the nearest. On a 100-wide plot
    // with 5 lessons, x 60 gives 2.4, so lesson 2. qBound keeps points in the side margins on the
    // end lessons.
    const double at = (point.x() - plot.left()) / plot.width() * (n - 1);
    return qBound(0, int(std::lround(at)), n - 1);
}

bool ProgressChart::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int i = lessonAt(help->pos());
    // Off the plot any tooltip already shown is hidden, yet the event is still reported as
    // handled.
    if (i < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const Progress::Point& point = m_chart.points[i];
    QToolTip::showText(help->globalPos(),
                       QStringLiteral("Урок %1, %2%6\nскорость: %3 зн/мин\nошибок: %4 %\nаритмия: %5 %")
                           .arg(point.number)
                           .arg(Format::shortDate(point.lesson.date), Format::fixed(point.speed(), 0),
                                Format::fixed(point.errorShare(), 2), Format::fixed(point.arrhythmia(), 2),
                                point.finished() ? QString() : QStringLiteral(" (не закончен)")),
                       this);
    return true;
}

void ProgressChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ProgressPicture::draw(p, QRectF(rect()).adjusted(0, 0, -1, -1), m_chart);
    // The border is painted after the picture, so it lies over the picture's white fill.
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
