/*
 * Prints an item model as a paged table on a fixed landscape page of 1123 by 794 units, scaled
 * onto whatever paged device it is given. layout measures every cell once to fix the column widths
 * and the rows per page. render then calls drawPage for each page, which paints the title, the
 * header row, its slice of model rows and the page number at the foot. savePdf only sets up a PDF
 * writer with zero margins and hands it to render.
 */
#include "ClassPrint.h"
#include "ui/Fonts.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace ClassPrint {

namespace {

// The page in its own units: A4 landscape at 96 per inch.
constexpr double PageWidth = 1123;
constexpr double PageHeight = 794;
constexpr double Margin = 36;
constexpr double Line = 17;
constexpr double TitleHeight = 30;
constexpr double FootHeight = 20;

// Computed once per render and shared by every page, so all pages use the same column widths.
struct Layout {
    QVector<double> widths; // per column, filling the page's width
    int perPage = 1;
};

// Each column as wide as its widest text in the print's fonts, then all of them stretched or
// shrunk together to the width of the page.
Layout layout(const QAbstractItemModel& model) {
    const QFontMetricsF head(Fonts::ui(11, true));
    const QFontMetricsF body(Fonts::ui(11));
    Layout l;
    const int columns = model.columnCount();
    l.widths.resize(columns);
    double total = 0;
    for (int c = 0; c < columns; ++c) {
        double w = head.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model.rowCount(); ++r)
            w = std::max(w, body.horizontalAdvance(model.index(r, c).data().toString()));
        // The measured width plus 10 units of padding, capped at 220 so one long cell cannot crowd
        // out the other columns before scaling.
        l.widths[c] = std::min(w + 10, 220.0);
        total += l.widths[c];
    }
    // Example: capped widths of 100, 200 and 220 give a total of 520, so each is multiplied by
    // 1051 / 520, about 2.02. With no columns the total is 0 and the scale stays 1.
    const double scale = total > 0 ? (PageWidth - 2 * Margin) / total : 1;
    for (double& w : l.widths)
        w *= scale;
    l.perPage = rowsPerPage();
    return l;
}

void drawRow(QPainter& p, const Layout& l, double y, const QStringList& texts, const QVector<QColor>& colors,
             bool head) {
    p.setFont(Fonts::ui(11, head));
    const QFontMetricsF fm(p.font());
    double x = Margin;
    for (int c = 0; c < texts.size(); ++c) {
        const double w = l.widths[c];
        // QVector::value returns an invalid colour past the end, and cells without a foreground
        // brush also give an invalid colour. So the header, which is given no colours, and
        // uncoloured cells print black.
        p.setPen(colors.value(c).isValid() ? colors[c] : QColor(Qt::black));
        // The text gets 3 units of inset on each side and is elided to fit the remaining width.
        p.drawText(QRectF(x + 3, y, w - 6, Line), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(texts[c], Qt::ElideRight, w - 6));
        x += w;
    }
}

void drawPage(QPainter& p, const QAbstractItemModel& model, const Layout& l, const QString& title, int page,
              int pages) {
    p.setPen(Qt::black);
    p.setFont(Fonts::ui(16, true));
    p.drawText(QRectF(Margin, Margin, PageWidth - 2 * Margin, TitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               title);
    double y = Margin + TitleHeight;
    QStringList titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.headerData(c, Qt::Horizontal).toString();
    p.fillRect(QRectF(Margin, y, PageWidth - 2 * Margin, Line), QColor(230, 230, 230));
    drawRow(p, l, y, titles, {}, true);
    y += Line;
    // Rows are sliced by page: with 38 rows per page, page 1 holds rows 38 to 75, and the last
    // page stops at the model's row count.
    const int first = page * l.perPage;
    const int last = std::min(model.rowCount(), first + l.perPage);
    for (int r = first; r < last; ++r) {
        QStringList texts;
        QVector<QColor> colors;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex index = model.index(r, c);
            texts << index.data().toString();
            colors << index.data(Qt::ForegroundRole).value<QBrush>().color();
        }
        // Shading counts from the page's first row, so each page starts with an unshaded row.
        if ((r - first) % 2 == 1)
            p.fillRect(QRectF(Margin, y, PageWidth - 2 * Margin, Line), QColor(246, 246, 246));
        drawRow(p, l, y, texts, colors, false);
        y += Line;
    }
    p.setPen(QColor(160, 160, 160));
    p.drawLine(QPointF(Margin, y), QPointF(PageWidth - Margin, y));
    p.setPen(Qt::black);
    p.setFont(Fonts::ui(10));
    p.drawText(QRectF(Margin, PageHeight - Margin - FootHeight, PageWidth - 2 * Margin, FootHeight),
               Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pages));
}

} // namespace

int rowsPerPage() {
    // (794 − 72 − 30 − 17 − 20) / 17 = 655 / 17, truncated to 38 body rows.
    return int((PageHeight - 2 * Margin - TitleHeight - Line - FootHeight) / Line);
}

bool render(QPagedPaintDevice& device, const QAbstractItemModel& model, const QString& title) {
    QPainter p;
    if (!p.begin(&device))
        return false;
    // The painter starts at the paint area's corner; its size is the device's in pixels.
    const double scale = std::min(device.width() / PageWidth, device.height() / PageHeight);
    p.scale(scale, scale);
    const Layout l = layout(model);
    // Ceiling division with at least one page: 77 rows at 38 per page give (77 + 37) / 38 = 3
    // pages. An empty model still prints one page with the title and header.
    const int pages = std::max(1, (int(model.rowCount()) + l.perPage - 1) / l.perPage);
    for (int page = 0; page < pages; ++page) {
        // After begin the painter is already on the first page, so only later pages ask the device
        // for a new one.
        if (page > 0)
            device.newPage();
        drawPage(p, model, l, title, page, pages);
    }
    return p.end();
}

QString savePdf(const QAbstractItemModel& model, const QString& title, const QString& path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    // With zero margins the paint area is the whole sheet, so render's scale maps the 1123 by 794
    // page onto all of it.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Vendrix"));
    if (!render(writer, model, title))
        return QStringLiteral("Не удалось записать файл «%1».").arg(QDir::toNativeSeparators(path));
    // An empty string tells the caller the file was written.
    return QString();
}

} // namespace ClassPrint
