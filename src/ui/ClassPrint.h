#pragma once

#include <QString>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;

// The class table on paper: the grid's rows as shown (sorted as the teacher sorted them), with
// its titles repeated on every page, the figures in the colours of the grid, a title line and
// the page's number at the foot; as many pages as the rows need. Laid out for A4 landscape and
// scaled to the device's paint area.
namespace ClassPrint {

// Paints every page on a PDF writer or a printer; false when the device could not be painted on.
bool render(QPagedPaintDevice& device, const QAbstractItemModel& model, const QString& title);
// Writes the table as a PDF file; the reason in Russian when it could not, else empty.
QString savePdf(const QAbstractItemModel& model, const QString& title, const QString& path);
// How many rows fit on one page under the titles.
int rowsPerPage();

} // namespace ClassPrint
