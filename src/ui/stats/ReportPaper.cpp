/*
 * Lays a report card out top to bottom in page units. paint calls each section in turn, passing
 * the y where the last one ended and taking back where the next starts: head, progress chart,
 * keyboard, weak spots, last lessons. It returns the final y. render opens a painter on a paged
 * device and scales page units to it. savePdf sets up an A4 PDF writer at 300 dpi with no margins
 * and turns a failure into a Russian message.
 */
#include "ReportPaper.h"
#include "ui/Fonts.h"

#include "ProgressPicture.h"
#include "ReportKeyboard.h"
#include "platform/Format.h"

#include <QDir>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace ReportPaper {

namespace {

constexpr double Margin = 40;
// With 40-unit margins the text width is 794 - 80 = 714.
constexpr double Width = PageSize.width() - 2 * Margin;
constexpr double Line = 15; // the pitch of the text lines

// Returns the y 22 below the heading's top: its 20-unit box plus a 2-unit gap.
double heading(QPainter& p, double y, const QString& text) {
    p.setFont(Fonts::ui(14, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(Margin, y, Width, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
    return y + 22;
}

// The title on the left and the date on the right share one 28-unit band; with the norms and
// summary lines the head takes 32 + 17 + 23 = 72 units.
double drawHead(QPainter& p, const ReportCard::Data& data, double y) {
    p.setPen(Qt::black);
    p.setFont(Fonts::ui(20, true));
    p.drawText(QRectF(Margin, y, Width, 28), Qt::AlignLeft | Qt::AlignVCenter, ReportCard::title(data));
    p.setFont(Fonts::ui(12));
    p.drawText(QRectF(Margin, y, Width, 28), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("на %1").arg(Format::shortDate(data.printed)));
    y += 32;
    p.drawText(QRectF(Margin, y, Width, Line), Qt::AlignLeft | Qt::AlignVCenter,
               ReportCard::normsLine(data.chart.norms));
    y += Line + 2;
    p.drawText(QRectF(Margin, y, Width, Line), Qt::AlignLeft | Qt::AlignVCenter,
               ReportCard::summaryLine(data));
    return y + Line + 8;
}

// The chart is 250 units tall and full width. Its grey border is drawn after the picture so it
// stays on top, and the next section starts 10 below it.
double drawChart(QPainter& p, const ReportCard::Data& data, double y) {
    const QRectF area(Margin, y, Width, 250);
    ProgressPicture::draw(p, area, data.chart);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(area);
    return area.bottom() + 10;
}

double drawKeyboard(QPainter& p, const ReportCard::Data& data, double y) {
    y = heading(p, y, QStringLiteral("Клавиатура (сводная статистика)"));
    const QSize natural = ReportKeyboard::size();
    // The map is scaled uniformly to the text width. Its natural width is key 14's right 712 + 2 =
    // 714, so the scale comes out 1 and the map stays 358 tall.
    const double scale = Width / natural.width();
    p.save();
    p.translate(Margin, y);
    p.scale(scale, scale);
    ReportKeyboard::draw(p, data.keys);
    p.restore();
    return y + natural.height() * scale + 8;
}

// Two columns: the most frequent confusions and the slowest pairs.
double drawWeakSpots(QPainter& p, const ReportCard::Data& data, double y) {
    y = heading(p, y, QStringLiteral("Слабые места"));
    const double column = Width / 2;
    // The lambda captures y by value, so both columns start on the same line, and an empty list
    // shows a single line saying there are none.
    auto list = [&p, y, column](double left, const QString& title, const QStringList& lines) {
        p.setFont(Fonts::ui(12, true));
        p.drawText(QRectF(left, y, column - 8, Line), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.setFont(Fonts::ui(12));
        const QStringList shown = lines.isEmpty() ? QStringList{QStringLiteral("нет")} : lines;
        for (int i = 0; i < shown.size(); ++i)
            p.drawText(QRectF(left, y + Line * (i + 1), column - 8, Line), Qt::AlignLeft | Qt::AlignVCenter,
                       shown[i]);
    };
    QStringList confusions, pairs;
    for (const ConfusionRow& row : data.confusions)
        confusions << ReportCard::confusionLine(row);
    for (const PairRow& row : data.pairs)
        pairs << ReportCard::pairLine(row);
    list(Margin, QStringLiteral("Частые ошибки (нужно → нажато)"), confusions);
    list(Margin + column, QStringLiteral("Медленные переходы"), pairs);
    // The height is reserved for WeakShown lines plus the title whatever the lists hold, so the
    // next section starts at the same place each time.
    return y + Line * (ReportCard::WeakShown + 1) + 8;
}

double drawLessons(QPainter& p, const ReportCard::Data& data, double y) {
    y = heading(p, y, QStringLiteral("Последние уроки"));
    const QStringList titles = ReportCard::lessonTitles();
    // The widths of the columns, in shares of the page's width.
    const double shares[] = {0.13, 0.08, 0.19, 0.09, 0.09, 0.1, 0.1, 0.1, 0.12};
    auto row = [&](const QStringList& cells, double top, bool bold) {
        p.setFont(Fonts::ui(11, bold));
        double x = Margin;
        for (int c = 0; c < cells.size() && c < int(std::size(shares)); ++c) {
            const double w = Width * shares[c];
            const QFontMetricsF fm(p.font());
            // Header cells are not elided; body cells are cut with an ellipsis at 6 units under
            // their column's width.
            const QString text = bold ? cells[c] : fm.elidedText(cells[c], Qt::ElideRight, w - 6);
            // Figures to the right, with room before the next column's words.
            const bool figure = c >= 3 && c <= 7;
            // Columns 3 to 7 are right-aligned; in body rows they stop 14 units short of the next
            // column, in the header 4.
            p.drawText(QRectF(x + 2, top, w - (figure && !bold ? 14 : 4), Line),
                       (figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            x += w;
        }
    };
    p.setPen(Qt::black);
    row(titles, y, true);
    p.setPen(QColor(160, 160, 160));
    // A grey rule one unit below the header line divides it from the rows.
    p.drawLine(QPointF(Margin, y + Line + 1), QPointF(Margin + Width, y + Line + 1));
    p.setPen(Qt::black);
    y += Line + 3;
    if (data.lastLessons.isEmpty()) {
        p.setFont(Fonts::ui(11));
        p.drawText(QRectF(Margin, y, Width, Line), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Уроков ещё нет"));
        return y + Line;
    }
    // The latest lesson first.
    for (auto it = data.lastLessons.crbegin(); it != data.lastLessons.crend(); ++it) {
        row(ReportCard::lessonCells(*it), y, false);
        y += Line;
    }
    return y;
}

} // namespace

double paint(QPainter& p, const ReportCard::Data& data) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    double y = drawHead(p, data, Margin);
    y = drawChart(p, data, y);
    y = drawKeyboard(p, data, y);
    y = drawWeakSpots(p, data, y);
    y = drawLessons(p, data, y);
    p.restore();
    return y;
}

bool render(QPagedPaintDevice& device, const ReportCard::Data& data) {
    QPainter p;
    if (!p.begin(&device))
        return false;
    // The painter starts at the paint area's corner; its size is the device's in pixels.
    const double scale = std::min(device.width() / PageSize.width(), device.height() / PageSize.height());
    p.scale(scale, scale);
    paint(p, data);
    // end's result is returned, so a failure while finishing the device also gives false.
    return p.end();
}

QString savePdf(const ReportCard::Data& data, const QString& path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // With zero margins the paint area is the whole sheet, in the same proportion as PageSize.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setTitle(ReportCard::title(data));
    writer.setCreator(QStringLiteral("Vendrix"));
    if (!render(writer, data))
        return QStringLiteral("Не удалось записать файл «%1».").arg(QDir::toNativeSeparators(path));
    // An empty string means the file was written.
    return QString();
}

} // namespace ReportPaper
