#pragma once

#include "stats/ReportCard.h"

#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// A student's report card on one A4 page, in Russian: name and date, norms and totals, the
// progress chart, the keyboard map of the summary, weak spots and the last lessons. The page is
// laid out in its own units (A4 at 96 per inch) and scaled to whatever paper device it goes to.
namespace ReportPaper {

inline constexpr QSizeF PageSize{794, 1123};

// Paints the card in page units; returns how far down the page it reached.
double paint(QPainter& p, const ReportCard::Data& data);
// Paints the card on the first page of a PDF writer or a printer, scaled to its paint area;
// false when the device could not be painted on (a file that cannot be written).
bool render(QPagedPaintDevice& device, const ReportCard::Data& data);
// Writes the card as a PDF file; the reason in Russian when it could not, else empty.
QString savePdf(const ReportCard::Data& data, const QString& path);

} // namespace ReportPaper
