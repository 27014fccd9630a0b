#pragma once

#include <QString>

class Dialogs;
class QAbstractItemModel;
class QWidget;

// "Файл → Сохранить таблицу…": the grid on screen as CSV in the form a spreadsheet opens without
// asking (UTF-8 with a byte-order mark, ';' between cells, numbers and column titles as shown),
// or the keyboard map and the day chart as PNG pictures.
namespace TableExport {

// One cell, as the screen shows it (numbers with the user's decimal separator); a cell holding
// ';', '"' or a line end is quoted, its quotes doubled.
QString csvCell(const QString& text);
// The model's titles and rows as shown. Returns an empty text, or the Russian reason of a failure.
QString writeCsv(const QAbstractItemModel& model, const QString& path);
// The widget as drawn on screen, at its own size.
QString writePng(QWidget& widget, const QString& path);

// Asks where to save what the page shows (a grid of the detailed or the daily tab, the keyboard
// map, the day chart), writes it and tells the user when it fails. `page` is the shown tab's page.
void saveShown(QWidget* page, Dialogs& dialogs);

} // namespace TableExport
