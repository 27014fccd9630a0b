#include "Format.h"

#include "Error.h"

#include <QLocale>
#include <cmath>

namespace Format {

namespace {
double roundHalfAway(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // A nudge of a few ulps so that 2.675 (stored as 2.67499999...) rounds as it is written.
    const double nudged = scaled + std::copysign(std::abs(scaled) * 1e-12, scaled);
    return std::round(nudged) / scale;
}
} // namespace

QString fixed(double value, int decimals) {
    double r = roundHalfAway(value, decimals);
    if (r == 0)
        r = 0; // no "-0,00"
    QString text = QString::number(r, 'f', decimals);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

double rounded(double value, int decimals) {
    return toNumber(fixed(value, decimals));
}

double toNumber(const QString& text) {
    QString t = text.trimmed();
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        t.replace(point, QLatin1String("."));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || t.isEmpty() || !std::isfinite(value))
        throw ConversionError(QStringLiteral("«%1» не является числом").arg(text));
    return value;
}

qint64 toInt(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("«%1» не является целым числом").arg(text));
    return value;
}

double toNumberOrZero(const QString& text) {
    return text.trimmed().isEmpty() ? 0.0 : toNumber(text);
}
qint64 toIntOrZero(const QString& text) {
    return text.trimmed().isEmpty() ? 0 : toInt(text);
}

QString timeText(qint64 milliseconds) {
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // A form that spells out a month or a weekday ("13 Dec 2026"), or that takes more than ten
    // characters for the widest day, does not fit the date column of the per-day grid: such
    // locales get the Russian form.
    const bool spelledOut = format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd"));
    if (spelledOut || QDate(2026, 12, 28).toString(format).size() > 10)
        return QStringLiteral("dd.MM.yyyy");
    return format;
}

QString shortDate(const QDate& date) {
    return date.toString(shortDateFormat());
}

QDate parseShortDate(const QString& text) {
    return QDate::fromString(text.trimmed(), shortDateFormat());
}

} // namespace Format
