/*
 * Draws the progress chart into any rectangle. draw fills a Frame with the area, the plot inside
 * it, the lesson count and two scales, and every step reads its positions from it. The steps run
 * in order: title and legend, grid and scales, the three norm lines, then either the series and
 * lesson numbers or a notice when there are no lessons. Speed uses the left scale and the error
 * share and arrhythmia the right one, each from Progress::scaleFor with five ticks. The painter is
 * saved and restored, so the caller keeps its pen, font and hints.
 */
#include "ProgressPicture.h"
#include "ui/Fonts.h"

#include "platform/Format.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ProgressPicture {

namespace {

const QColor SpeedColor(40, 90, 170);
const QColor ErrorColor(200, 30, 30);
const QColor RhythmColor(30, 140, 60);
const QColor GridColor(225, 225, 225);
const QColor UnfinishedColor(150, 150, 150);
constexpr int Ticks = 5;

// The layout shared by every step. x spreads the lessons evenly from the plot's left to its right
// edge, and a single lesson stands at the centre; with the plot at 62, 400 wide and 5 lessons,
// lesson 2 stands at 62 + 400 * 2 / 4 = 262. ySpeed and yPercent put 0 on the plot's bottom and
// the scale's top on its top.
struct Frame {
    QRectF area;
    QRectF plot;
    Progress::Scale speed;
    Progress::Scale percent;
    int count = 0;
    double x(int i) const {
        return count <= 1 ? plot.center().x() : plot.left() + plot.width() * i / (count - 1);
    }
    double ySpeed(double v) const { return plot.bottom() - v / speed.top() * plot.height(); }
    double yPercent(double v) const { return plot.bottom() - v / percent.top() * plot.height(); }
};

// The decimals follow the step: a step of 20 gives none, 2.5 gives one and 0.25 gives two. The
// 1e-9 tolerance absorbs floating-point error in step * 10.
QString axisText(double value, double step) {
    const bool whole = std::abs(step - std::round(step)) < 1e-9;
    const bool tenths = std::abs(step * 10 - std::round(step * 10)) < 1e-9;
    return Format::fixed(value, whole ? 0 : tenths ? 1 : 2);
}

void drawTitleAndLegend(QPainter& p, const Frame& f) {
    p.setPen(Qt::black);
    p.setFont(Fonts::ui(13, true));
    p.drawText(QRectF(f.area.left(), f.area.top() + 2, f.area.width(), 18), Qt::AlignCenter,
               QStringLiteral("Скорость и ошибки по урокам"));
    const QFont small = Fonts::ui(10);
    const QFontMetricsF fm(small);
    p.setFont(small);
    const struct {
        QColor color;
        QString text;
    } items[] = {{SpeedColor, QStringLiteral("скорость")},
                 {ErrorColor, QStringLiteral("ошибки")},
                 {RhythmColor, QStringLiteral("аритмия")},
                 {Qt::darkGray, QStringLiteral("норма")},
                 {UnfinishedColor, QStringLiteral("не закончен")}};
    // The width is summed with the same advance the loop below adds to x, so the legend comes out
    // centred; when it is wider than the area, it starts 4 pixels in.
    double width = 0;
    for (const auto& item : items)
        width += 22 + fm.horizontalAdvance(item.text) + 12;
    double x = f.area.left() + std::max(4.0, (f.area.width() - width) / 2);
    const double y = f.area.top() + 24 + fm.height() / 2;
    for (const auto& item : items) {
        // The fourth item, the norm, is a thinner dashed line; the fifth is a grey ring like the
        // marks of unfinished lessons instead of a line.
        const bool norm = &item == &items[3];
        if (&item == &items[4]) {
            p.setPen(QPen(item.color, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(x + 9, y), 3.5, 3.5);
            p.setPen(Qt::black);
            p.drawText(QPointF(x + 22, y - fm.height() / 2 + fm.ascent()), item.text);
            x += 22 + fm.horizontalAdvance(item.text) + 12;
            continue;
        }
        p.setPen(QPen(item.color, norm ? 1.2 : 2, norm ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QPointF(x, y), QPointF(x + 18, y));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 22, y - fm.height() / 2 + fm.ascent()), item.text);
        x += 22 + fm.horizontalAdvance(item.text) + 12;
    }
}

// Grid lines, the scales' figures and the three axis titles (the side ones turned upright).
void drawScales(QPainter& p, const Frame& f) {
    const QFont small = Fonts::ui(10);
    const QFontMetricsF fm(small);
    p.setFont(small);
    // Tick i stands i/5 of the plot's height up, and each level labels both scales with step * i.
    // The bottom level gets no grid line, as the plot's frame drawn afterwards covers it.
    for (int i = 0; i <= Ticks; ++i) {
        const double y = f.plot.bottom() - f.plot.height() * i / Ticks;
        if (i > 0) {
            p.setPen(GridColor);
            p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        }
        p.setPen(SpeedColor);
        p.drawText(QRectF(f.plot.left() - 40, y - 7, 36, 14), Qt::AlignRight | Qt::AlignVCenter,
                   axisText(f.speed.step * i, f.speed.step));
        p.setPen(ErrorColor);
        p.drawText(QRectF(f.plot.right() + 4, y - 7, 36, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   axisText(f.percent.step * i, f.percent.step));
    }
    p.setPen(Qt::black);
    p.drawRect(f.plot);
    // Rotating by -90 makes the text read bottom to top. The 400-wide box centred on the point
    // keeps long titles centred on the plot's middle.
    auto upright = [&p, &fm](const QPointF& centre, const QString& text, const QColor& color) {
        p.save();
        p.translate(centre);
        p.rotate(-90);
        p.setPen(color);
        p.drawText(QRectF(-200, -fm.height() / 2, 400, fm.height()), Qt::AlignCenter, text);
        p.restore();
    };
    upright({f.area.left() + fm.height() / 2 + 1, f.plot.center().y()}, QStringLiteral("Скорость, зн/мин"),
            SpeedColor);
    upright({f.area.right() - fm.height() / 2 - 1, f.plot.center().y()},
            QStringLiteral("Ошибки и аритмия, %"), ErrorColor);
    p.setPen(Qt::black);
    p.drawText(QRectF(f.area.left(), f.area.bottom() - fm.height() - 1, f.area.width(), fm.height()),
               Qt::AlignCenter, QStringLiteral("Уроки по порядку (всего %1)").arg(f.count));
}

// The lessons' numbers under the plot: as many as fit, the last always.
void drawLessonNumbers(QPainter& p, const Frame& f) {
    const QFont small = Fonts::ui(10);
    const QFontMetricsF fm(small);
    p.setFont(small);
    p.setPen(Qt::black);
    // The label width comes from the largest number, the count, plus 8, and every is how many
    // lessons share one label's room. With a 400-wide plot and 101 lessons the room is 4; a label
    // of 28 gives every 7. That labels 1, 8, ... 92, then 101, with 99 skipped by the next check.
    const double label = fm.horizontalAdvance(QString::number(f.count)) + 8;
    const double room = f.count > 1 ? f.plot.width() / (f.count - 1) : f.plot.width();
    const int every = std::max(1, int(std::ceil(label / room)));
    for (int i = 0; i < f.count; ++i) {
        const bool last = i == f.count - 1;
        if (i % every != 0 && !last)
            continue;
        // A number closer than every steps to the last one is dropped, so it cannot collide with
        // the last label.
        if (!last && f.count - 1 - i < every && i > 0)
            continue; // the last number takes the place
        const double x = f.x(i);
        p.drawLine(QPointF(x, f.plot.bottom()), QPointF(x, f.plot.bottom() + 3));
        p.drawText(QRectF(x - label / 2, f.plot.bottom() + 4, label, fm.height()), Qt::AlignCenter,
                   QString::number(i + 1));
    }
}

void drawNorm(QPainter& p, const Frame& f, double y, const QColor& color) {
    p.setPen(QPen(color, 1.2, Qt::DashLine));
    p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
}

// A line through the finished lessons; an unfinished one is a grey ring off the line, shown but
// not taken for a result.
template <typename Y>
void drawSeries(QPainter& p, const Frame& f, const QVector<Progress::Point>& points, const QColor& color,
                double width, Y y) {
    // The path goes through finished lessons only, so an unfinished lesson between two finished
    // ones is bridged by a single straight segment.
    QPainterPath line;
    bool started = false;
    for (int i = 0; i < f.count; ++i) {
        if (!points[i].finished())
            continue;
        const QPointF point(f.x(i), y(i));
        if (!started)
            line.moveTo(point);
        else
            line.lineTo(point);
        started = true;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    // Dots while the lessons stand apart; a single lesson is a dot only.
    if (f.count == 1 || f.plot.width() / std::max(1, f.count - 1) >= 6) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int i = 0; i < f.count; ++i) {
            if (points[i].finished())
                p.drawEllipse(QPointF(f.x(i), y(i)), width + 0.8, width + 0.8);
        }
        p.setBrush(Qt::NoBrush);
    }
    // The rings are drawn last so they stay visible over lines. Their radius of width + 1.5
    // exceeds the dots' width + 0.8.
    p.setPen(QPen(UnfinishedColor, 1.4));
    for (int i = 0; i < f.count; ++i) {
        if (!points[i].finished())
            p.drawEllipse(QPointF(f.x(i), y(i)), width + 1.5, width + 1.5);
    }
}

} // namespace

// The 62-pixel sides hold the scale figures and upright titles, the 44 on top hold the title and
// legend, and the 38 below hold the lesson numbers and axis title. A 480 by 300 area gives a 356
// by 218 plot.
QRectF plotRect(const QRectF& area) {
    return area.adjusted(62, 44, -62, -38);
}

void draw(QPainter& p, const QRectF& area, const Progress::Chart& chart) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, Qt::white);
    Frame f;
    f.area = area;
    f.plot = plotRect(area);
    f.count = int(chart.points.size());
    f.speed = Progress::scaleFor(chart.speedReach(), Ticks);
    f.percent = Progress::scaleFor(chart.percentReach(), Ticks);
    drawTitleAndLegend(p, f);
    drawScales(p, f);
    // The norms are drawn before the series, so the lessons' lines lie over them. The speed norm
    // uses the speed scale, and the error and arrhythmia norms use the per cent scale.
    drawNorm(p, f, f.ySpeed(double(chart.norms.speed)), SpeedColor);
    drawNorm(p, f, f.yPercent(double(chart.norms.errors)), ErrorColor);
    drawNorm(p, f, f.yPercent(double(chart.norms.arrhythmia)), RhythmColor);
    // With no lessons the scales and norms are still drawn, and the notice stands in the plot.
    if (f.count == 0) {
        p.setPen(Qt::black);
        p.setFont(Fonts::ui(12));
        p.drawText(f.plot, Qt::AlignCenter, QStringLiteral("Уроков ещё нет"));
    } else {
        const auto& pts = chart.points;
        // Arrhythmia goes first and speed last, so the thickest line ends on top.
        drawSeries(p, f, pts, RhythmColor, 1.2, [&](int i) { return f.yPercent(pts[i].arrhythmia()); });
        drawSeries(p, f, pts, ErrorColor, 1.6, [&](int i) { return f.yPercent(pts[i].errorShare()); });
        drawSeries(p, f, pts, SpeedColor, 2.0, [&](int i) { return f.ySpeed(pts[i].speed()); });
        drawLessonNumbers(p, f);
    }
    p.restore();
}

} // namespace ProgressPicture
