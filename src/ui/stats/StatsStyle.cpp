#include "StatsStyle.h"

#include <QFontDatabase>
#include <QPainter>
#include <QRect>

namespace StatsStyle {

QColor color(Color color, const QPalette& palette) {
    switch (color.role) {
    case Color::Rgb:
        return QColor(color.r, color.g, color.b);
    case Color::Desktop:
        return QColor(0, 128, 128);
    case Color::InfoBackground:
        return palette.color(QPalette::ToolTipBase);
    case Color::ButtonFace:
        return palette.color(QPalette::Button);
    case Color::ScrollBar:
        return palette.color(QPalette::Midlight);
    case Color::WindowText:
        return palette.color(QPalette::WindowText);
    }
    return palette.color(QPalette::WindowText);
}

namespace {

QString firstFamily(std::initializer_list<const char*> wanted, QFontDatabase::SystemFont fallback) {
    const QStringList families = QFontDatabase::families();
    for (const char* name : wanted) {
        if (families.contains(QLatin1String(name)))
            return QString::fromLatin1(name);
    }
    return QFontDatabase::systemFont(fallback).family();
}

QFont font(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

QFont mono(int pixelSize, bool bold) {
    static const QString family = firstFamily({"Courier New", "Liberation Mono"}, QFontDatabase::FixedFont);
    QFont f = font(family, pixelSize, bold);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

QFont caption(int pixelSize, bool bold) {
    static const QString family =
        firstFamily({"Liberation Sans", "DejaVu Sans", "Arial"}, QFontDatabase::GeneralFont);
    return font(family, pixelSize, bold);
}

void drawEtchedEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const QColor dark = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A pen rectangle covers one pixel more than its size: these cover rect less one pixel.
    painter.setPen(dark);
    painter.drawRect(rect.adjusted(0, 0, -2, -2));
    painter.setPen(light);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace StatsStyle
