/*
 * Draws per-day speed bars and an error-share line from the per-day table. reload copies each row
 * into m_days whenever the table resets or changes a row, and paintEvent draws from that copy.
 * scale works out one set of grid lines for both axes: the speed chooses how many there are, and
 * the errors fit a round step to that count. dayAt divides the plot into the same day widths as
 * the bars, so a tooltip names the day under the pointer. With no days, only the frame, title,
 * legend and a no-data note are painted.
 */
#include "DailyChart.h"
#include "stats/DailyStats.h"
#include "ui/Fonts.h"

#include "StatsStyle.h"
#include "platform/Format.h"
#include "store/Table.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolTip>
#include <cmath>

namespace {

const QColor SpeedColor(70, 110, 180);
const QColor ErrorColor(210, 30, 30);

// The smallest round step (1, 2, 2.5 or 5 times a power of ten) not below `rough`.
double roundStep(double rough) {
    // Example: for rough 30 the power is 10; 10, 20 and 25 fall short, so 50 is returned. The 1e-9
    // tolerance lets a rough that is already round, such as 100, return itself despite rounding
    // error. rough must be positive, and scale makes sure of that.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double f : {1.0, 2.0, 2.5, 5.0})
        if (f * power >= rough * (1 - 1e-9))
            return f * power;
    // Reached when rough lies between 5 and 10 times the power: rough 70 gives 100.
    return 10 * power;
}

// As many decimals as the step needs (2.5 needs one, 0.25 two).
QString axisText(double value, double step) {
    int decimals = 0;
    // Adds decimals until the step scaled by ten to that power is whole, with at most three: 2.5
    // stops at one, 0.25 at two.
    while (decimals < 3 &&
           std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return Format::fixed(value, decimals);
}

} // namespace

// Both signals lead to reload, so the chart follows resets as well as single-row edits; the first
// reload fills m_days before the first paint.
DailyChart::DailyChart(Table& days, QWidget* parent) : QWidget(parent), m_table(days) {
    setObjectName(QStringLiteral("DailyChart"));
    connect(&m_table, &Table::viewReset, this, &DailyChart::reload);
    connect(&m_table, &Table::rowChanged, this, &DailyChart::reload);
    reload();
}

QString DailyChart::dayText(const QDate& date) {
    // The short form without its year and the separator next to it.
    QString format = Format::shortDateFormat();
    // Removes the run of y's together with the separators around it: "dd.MM.yyyy" loses ".yyyy"
    // and becomes "dd.MM". If nothing is left, the fixed form is used instead.
    format.remove(QRegularExpression(QStringLiteral("[^dMy]*y+[^dMy]*")));
    if (format.isEmpty())
        format = QStringLiteral("dd.MM");
    return QLocale().toString(date, format);
}

void DailyChart::reload() {
    using namespace StatDateField;
    m_days.clear();
    // A closed table leaves m_days empty, and paintEvent then shows the no-data note.
    if (m_table.isOpen()) {
        const int rows = m_table.recordCount();
        m_days.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            Day day;
            day.date = QDate::fromString(m_table.value(row, Date).toString(), Qt::ISODate);
            day.speed = DailyStats::daySpeed(m_table, row);
            day.errorShare = m_table.value(row, ErrorProc).toDouble();
            // A day with a zero character sum counts as untyped. Its error share is still read,
            // but scale, the tooltip and the error line all skip it.
            day.typed = m_table.value(row, CharSumma).toLongLong() != 0;
            m_days.append(day);
        }
    }
    update();
}

// For the 263-pixel-wide chart that DailyPage places, this leaves a plot 189 pixels wide.
QRect DailyChart::plotRect() const {
    // Room for the title and legend above, the axis texts at the sides and the dates below.
    return rect().adjusted(38, 48, -36, -34);
}

int DailyChart::dayAt(const QPoint& point) const {
    const QRect plot = plotRect();
    // The hit area reaches 20 pixels below the plot, so hovering over a date label also picks its
    // day.
    if (m_days.isEmpty() || !plot.adjusted(0, 0, 0, 20).contains(point))
        return -1;
    const double step = double(plot.width()) / m_days.size();
    // Same division as the bars: with 7 days over 189 pixels each day is 27 wide, so a point 60
    // pixels in gives day 2. qBound keeps the right edge inside the last day.
    return qBound(0, int((point.x() - plot.left()) / step), int(m_days.size()) - 1);
}

bool DailyChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = dayAt(help->pos());
        if (i < 0) {
            QToolTip::hideText();
            // Hides any earlier tooltip and still reports the event as handled, so the base class
            // shows nothing over empty space.
            event->ignore();
            return true;
        }
        // The error share is added to the tip only for typed days.
        const Day& d = m_days[i];
        QString tip = Format::shortDate(d.date) + QStringLiteral("\nскорость: ") + Format::fixed(d.speed, 0) +
                      QStringLiteral(" зн/мин");
        if (d.typed)
            tip += QStringLiteral("\nошибок: ") + Format::fixed(d.errorShare, 2) + QStringLiteral(" %");
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void DailyChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawFrameAndTitle(p);
    drawLegend(p);
    // Returning here also keeps scale from dividing the plot width by zero days.
    if (m_days.isEmpty()) {
        p.drawText(plotRect(), Qt::AlignCenter, QStringLiteral("Нет данных"));
        return;
    }
    const Scale scale = this->scale();
    drawGrid(p, scale);
    drawBars(p, scale);
    drawErrorLine(p, scale);
    drawAxesAndDates(p);
}

void DailyChart::drawFrameAndTitle(QPainter& p) const {
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(Fonts::ui(12, true));
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, 4, width(), 18), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Скорость и ошибки по дням"));
}

// A bar for the speed, a line for the errors.
void DailyChart::drawLegend(QPainter& p) const {
    const QFont small = Fonts::ui(10);
    const QFontMetrics sm(small);
    p.setFont(small);
    const QString speedCaption = QStringLiteral("скорость, зн/мин");
    const QString errorCaption = QStringLiteral("ошибки, %");
    const int legendWidth =
        12 + 4 + sm.horizontalAdvance(speedCaption) + 14 + 16 + 4 + sm.horizontalAdvance(errorCaption);
    // The legend is centred, but it never starts less than 4 pixels from the left when it is wider
    // than the chart. The advances below (16, then the caption plus 14, then 20) follow the widths
    // summed above.
    int x = qMax(4, (width() - legendWidth) / 2);
    const int legendY = 26;
    p.fillRect(x, legendY + 2, 12, 9, SpeedColor);
    x += 16;
    p.drawText(QPoint(x, legendY + sm.ascent()), speedCaption);
    x += sm.horizontalAdvance(speedCaption) + 14;
    p.setPen(QPen(ErrorColor, 2));
    p.drawLine(x, legendY + 6, x + 16, legendY + 6);
    x += 20;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(x, legendY + sm.ascent()), errorCaption);
}

DailyChart::Scale DailyChart::scale() const {
    double maxSpeed = 0;
    double maxError = 0;
    for (const Day& d : m_days) {
        maxSpeed = qMax(maxSpeed, d.speed);
        if (d.typed)
            maxError = qMax(maxError, d.errorShare);
    }
    // Both axes share the grid lines: the speed picks their number, the errors a round step to fit.
    // Days without typing still get axes of a sensible reach.
    if (maxSpeed <= 0)
        maxSpeed = 100;
    // Example: a top speed of 230 gives roundStep(57.5) = 100, 3 ticks and a speed top of 300. A
    // top error of 4.2 then gives roundStep(1.4) = 2 and an error top of 6.
    if (maxError <= 0)
        maxError = 5;
    Scale s;
    s.plot = plotRect();
    s.speedStep = roundStep(maxSpeed / 4);
    // The 1e-9 keeps an exact quotient, such as 200 / 50, at 4 ticks instead of 5 after rounding
    // error.
    s.ticks = qMax(1, int(std::ceil(maxSpeed / s.speedStep - 1e-9)));
    s.speedTop = s.speedStep * s.ticks;
    s.errorStep = roundStep(maxError / s.ticks);
    s.errorTop = s.errorStep * s.ticks;
    // Pixels per day, shared by the bars, the error line and dayAt.
    s.dayStep = double(s.plot.width()) / m_days.size();
    return s;
}

// Grid lines and the two axes' texts, speed on the left and errors on the right.
void DailyChart::drawGrid(QPainter& p, const Scale& s) const {
    const QRect& plot = s.plot;
    for (int i = 0; i <= s.ticks; ++i) {
        // Tick 0 sits on the plot's bottom edge: it gets axis texts but no grey line, because the
        // axis is drawn there later.
        const int y = int(std::lround(plot.bottom() - double(i) / s.ticks * plot.height()));
        p.setPen(QColor(225, 225, 225));
        if (i > 0)
            p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(SpeedColor.darker(130));
        p.drawText(QRect(0, y - 7, plot.left() - 4, 14), Qt::AlignRight | Qt::AlignVCenter,
                   axisText(i * s.speedStep, s.speedStep));
        p.setPen(ErrorColor);
        p.drawText(QRect(plot.right() + 4, y - 7, width() - plot.right() - 6, 14),
                   Qt::AlignLeft | Qt::AlignVCenter, axisText(i * s.errorStep, s.errorStep));
    }
}

void DailyChart::drawBars(QPainter& p, const Scale& s) const {
    // 70% of a day's width, limited to 1 to 36 pixels: 27-pixel days give 18.9-pixel bars.
    const double barWidth = qBound(1.0, s.dayStep * 0.7, 36.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_days.size(); ++i) {
        const double top = s.ySpeed(m_days[i].speed);
        // The height reaches plot.bottom() + 1 so that each bar also covers the bottom pixel row.
        p.fillRect(QRectF(s.dayCentre(i) - barWidth / 2, top, barWidth, s.plot.bottom() + 1 - top),
                   SpeedColor);
    }
}

// The errors line breaks over days without typing.
void DailyChart::drawErrorLine(QPainter& p, const Scale& s) const {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath line;
    // open says whether the path has a point to continue from. An untyped day clears it, so the
    // next typed day starts a new piece with moveTo.
    bool open = false;
    for (int i = 0; i < m_days.size(); ++i) {
        if (!m_days[i].typed) {
            open = false;
            continue;
        }
        const QPointF point(s.dayCentre(i), s.yError(m_days[i].errorShare));
        if (open)
            line.lineTo(point);
        else
            line.moveTo(point);
        open = true;
    }
    p.setBrush(Qt::NoBrush);
    // Below 6 pixels per day the pen is thinner and the day dots are left out.
    p.setPen(QPen(ErrorColor, s.dayStep >= 6 ? 2 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    if (s.dayStep >= 6) {
        p.setBrush(ErrorColor);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < m_days.size(); ++i) {
            if (m_days[i].typed)
                p.drawEllipse(QPointF(s.dayCentre(i), s.yError(m_days[i].errorShare)), 2.5, 2.5);
        }
    }
    // Antialiasing is switched off again, so the axes and tick marks drawn next stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Axes and the dates: as many as fit side by side, the last day always.
void DailyChart::drawAxesAndDates(QPainter& p) const {
    const QRect plot = plotRect();
    const int n = int(m_days.size());
    const double step = double(plot.width()) / n;
    const QFont small = Fonts::ui(10);
    const QFontMetrics sm(small);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.topLeft(), plot.bottomLeft());
    p.drawLine(plot.topRight(), plot.bottomRight());
    p.setFont(small);
    // A fixed sample date, with two digits for both day and month, sets one label width for every
    // date.
    const int labelWidth = sm.horizontalAdvance(dayText(QDate(2000, 12, 28))) + 6;
    // Example: 40-pixel labels on 27-pixel days give ceil(1.48) = 2, so every second day is
    // labelled.
    const int every = qMax(1, int(std::ceil(labelWidth / step)));
    QVector<int> labelled;
    for (int i = 0; i < n; i += every)
        labelled.append(i);
    // labelled is never empty here, because paintEvent returns early when there are no days.
    // Example: 8 days with every = 2 give 0, 2, 4, 6. Since 6 is less than two days from 7, it is
    // dropped and 7 is added, giving 0, 2, 4, 7.
    if (labelled.last() != n - 1) {
        if (n - 1 - labelled.last() < every && labelled.size() > 1)
            labelled.removeLast(); // the last day's date takes the place
        labelled.append(n - 1);
    }
    for (int i : labelled) {
        const int centre = int(plot.left() + step * (i + 0.5));
        QRect r(centre - labelWidth / 2, plot.bottom() + 4, labelWidth, sm.height());
        // Keeps labels at the chart's edges inside the widget; the tick mark stays at the day's
        // true centre.
        r.moveLeft(qBound(0, r.left(), width() - labelWidth));
        p.drawLine(centre, plot.bottom(), centre, plot.bottom() + 3);
        p.drawText(r, Qt::AlignCenter, dayText(m_days[i].date));
    }
    p.drawText(QRect(0, height() - sm.height() - 2, width(), sm.height()), Qt::AlignHCenter,
               QStringLiteral("дни занятий: %1").arg(n));
}
