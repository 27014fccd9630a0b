/*
 * Saves what the shown statistics tab displays, either a table grid as CSV or a widget as a PNG
 * picture. saveShown finds the target on the page with targetOf, asks for a path with the filters
 * that target allows, and settles the format from the path's suffix. It then writes the file
 * through writeCsv or writePng, which return an empty string on success or a message for the user.
 * Both writers go through QSaveFile, so an existing file is replaced only when writing succeeds.
 */
#include "TableExport.h"

#include "platform/Dialogs.h"
#include "stats/DailyChart.h"
#include "stats/DailyPage.h"
#include "stats/DetailedPage.h"
#include "stats/KeyboardMapWidget.h"
#include "stats/StatisticsPage.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTableView>

namespace TableExport {

namespace {

// The dialog filter only offers a choice; the written format follows the suffix of the path that
// is returned.
const QString CsvFilter = QStringLiteral("таблица CSV (*.csv)");
const QString PngFilter = QStringLiteral("рисунок PNG (*.png)");

// Names only the file, not its folder, in the message.
QString failed(const QString& path, const QString& why) {
    return QStringLiteral("Не удалось сохранить файл %1: %2").arg(QFileInfo(path).fileName(), why);
}

// Cells are joined by ';' and each row ends with CR LF. For example, cells a and b;c give a;"b;c"
// followed by CR LF.
QString rowText(const QStringList& cells) {
    QStringList out;
    for (const QString& c : cells)
        out << csvCell(c);
    return out.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// What a page can save: a grid, a picture, or either (the day tab).
struct Target {
    QTableView* grid = nullptr;
    QWidget* picture = nullptr;
};

// Tabs are told apart by the page type found under them, checked in this order. On the detailed
// tab the first shown grid is saved, unless one of the grids has focus. With no grids shown,
// value(0) gives nullptr.
Target targetOf(QWidget* page) {
    Target t;
    if (auto* detailed = page->findChild<DetailedPage*>()) {
        const QList<QTableView*> grids = detailed->shownGrids();
        t.grid = grids.value(0);
        for (QTableView* g : grids) {
            if (g->hasFocus() || g == page->focusWidget())
                t.grid = g;
        }
    } else if (auto* daily = page->findChild<DailyPage*>()) {
        t.grid = daily->grid();
        t.picture = daily->chart();
    } else if (auto* map = page->findChild<StatisticsPage*>()) {
        t.picture = map->map();
    }
    return t;
}

} // namespace

// Only cells holding a separator, a quote or a line end are quoted. For example, 5"x becomes
// "5""x", while 3,5 is left as it is.
QString csvCell(const QString& text) {
    // Numbers stay as the screen shows them, with the user's decimal separator, as a spreadsheet
    // of the same locale reads them.
    QString cell = text;
    if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r')))
        cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return cell;
}

QString writeCsv(const QAbstractItemModel& model, const QString& path) {
    // A byte-order mark comes first, so the spreadsheet reads the file as UTF-8.
    QString text = QString(QChar(0xFEFF));
    QStringList titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.headerData(c, Qt::Horizontal).toString();
    text += rowText(titles);
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.data(model.index(r, c)).toString();
        text += rowText(cells);
    }
    // QSaveFile writes to a temporary file and commit puts it in place. On any failure the earlier
    // file at the path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return failed(path, file.errorString());
    return QString();
}

QString writePng(QWidget& widget, const QString& path) {
    // grab renders the widget at its current size, whether or not it is visible.
    const QPixmap picture = widget.grab();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        return failed(path, file.errorString());
    return QString();
}

void saveShown(QWidget* page, Dialogs& dialogs) {
    const Target target = page ? targetOf(page) : Target{};
    if (!target.grid && !target.picture) {
        dialogs.information(QStringLiteral("На этой вкладке нет таблицы или рисунка для сохранения."));
        return;
    }
    QStringList filters;
    if (target.grid)
        filters << CsvFilter;
    if (target.picture)
        filters << PngFilter;
    QString path = dialogs.saveFileName(filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    // A path whose suffix is neither csv nor png gets one added. For example, "report" becomes
    // "report.csv" when there is a grid, and "report.txt" becomes "report.txt.csv".
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("png")) {
        suffix = target.grid ? QStringLiteral("csv") : QStringLiteral("png");
        path += QLatin1Char('.') + suffix;
    }
    // CSV is written when a grid exists and either the suffix asks for it or there is no picture.
    // On the day tab, "day.png" saves the chart, and on a page with only a grid, everything ends
    // up as CSV.
    const bool csv = target.grid && (suffix == QLatin1String("csv") || !target.picture);
    const QString error = csv ? writeCsv(*target.grid->model(), path) : writePng(*target.picture, path);
    if (!error.isEmpty())
        dialogs.warning(error);
}

} // namespace TableExport
