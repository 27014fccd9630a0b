#pragma once

#include <QDate>
#include <QString>

// Numbers, times and dates as the user's locale writes them (QLocale's default, which tests fix).
// Every number the trainer shows or reads back goes through here.
namespace Format {

// Fixed point with the given decimals, halves away from zero, the user's decimal separator
// ("%0:.2f": 4.5 is "4,50" where the separator is a comma).
QString fixed(double value, int decimals);
// Formats and reads back: the value as the text shows it.
double rounded(double value, int decimals);

// Reads a number written with the user's separator (a point is accepted too).
// Throws ConversionError on anything else, the empty text included.
double toNumber(const QString& text);
qint64 toInt(const QString& text);
// The same, but an empty text counts as 0.
double toNumberOrZero(const QString& text);
qint64 toIntOrZero(const QString& text);

// A span as hours:minutes:seconds ("00:00:00"); hours go past 24; negative spans read as 0.
QString timeText(qint64 milliseconds);

// The user's short date format, always with a four-digit year so that reading it back is exact.
QString shortDateFormat();
QString shortDate(const QDate& date);
// Invalid QDate when the text is not a date in that format.
QDate parseShortDate(const QString& text);

} // namespace Format
