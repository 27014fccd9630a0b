/*
 * Paints the report card's keyboard in the map's own pixels. draw walks the key figures in the
 * map's order and paints each key's face, frame, character and values with drawKey at
 * KeyboardPicture's positions. It then paints the space bar from the SpaceEntry item, then a
 * legend of the three value lines. All text goes through drawText, which shrinks the font until
 * the text fits its room. The painter is saved and restored around the whole drawing.
 */
#include "ReportKeyboard.h"
#include "ui/Fonts.h"
#include "ui/WidgetState.h"

#include "KeyboardPicture.h"

#include <QPainter>

namespace ReportKeyboard {

namespace {

const QColor Untyped(238, 238, 238);

// An empty text draws nothing, and a room of 0 turns shrinking off. With 11 pixels, a text 52 wide
// in a room of 45 drops one pixel at a time until it fits; a text still too wide at 7 pixels is
// drawn at 7.
void drawText(QPainter& p, const QString& text, int left, int top, const QFont& font, int room) {
    if (text.isEmpty())
        return;
    QFont f = font;
    QFontMetricsF fm(f);
    // A value too wide for its key is drawn smaller so that it stays on the key.
    while (room > 0 && fm.horizontalAdvance(text) > room && f.pixelSize() > 7) {
        f.setPixelSize(f.pixelSize() - 1);
        fm = QFontMetricsF(f);
    }
    p.setFont(f);
    // top is the text's top, and the ascent is added because drawText at a point takes the
    // baseline.
    p.drawText(QPointF(left, top + fm.ascent()), text);
}

void drawKey(QPainter& p, int k, const KeyFigures& key, const QPalette& palette) {
    const QRect face = KeyboardPicture::faceRect(k);
    // An untyped key gets the fixed pale grey whatever its finger; any other key gets its finger's
    // colour resolved against the palette.
    const QColor ground =
        key.untyped ? Untyped
                    : WidgetState::resolve(KeyboardPicture::fingerColor(KeyboardMap::finger(k)), palette);
    p.fillRect(face, ground);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The outline is shrunk by one, so QRect's pen stroke stays on the filled face.
    p.drawRect(face.adjusted(0, 0, -1, -1));
    const int left = KeyboardPicture::place(k).labelsLeft;
    drawText(p, key.character, left, KeyboardPicture::characterTop(k),
             Fonts::mono(KeyboardPicture::CharacterFontPixels, true), 0);
    if (key.untyped)
        return;
    const QFont value = Fonts::mono(KeyboardPicture::ValueFontPixels);
    // The room runs from the labels' left to one pixel before the face's right; key 1 has its face
    // right at 50 and labels at 4, so the room is 45.
    const int room = face.right() - left - 1;
    drawText(p, key.clicks, left, KeyboardPicture::clicksTop(k), value, room);
    drawText(p, key.errors, left, KeyboardPicture::errorsTop(k), value, room);
    drawText(p, key.time, left, KeyboardPicture::timeTop(k), value, room);
}

void drawSpace(QPainter& p, const KeyFigures& space) {
    const QRect bar = KeyboardPicture::spaceFrameRect();
    p.setPen(Qt::black);
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    const QFont value = Fonts::mono(KeyboardPicture::ValueFontPixels);
    const int left = KeyboardPicture::SpaceLabelsLeft;
    drawText(p, QStringLiteral("пробел"), bar.left() + 70, bar.top() + 16, Fonts::ui(11), 0);
    // The space bar's values get a fixed room of 60 and stand 2 pixels above KeyboardPicture's
    // tops.
    drawText(p, space.clicks, left, KeyboardPicture::SpaceClicksTop - 2, value, 60);
    drawText(p, space.errors, left, KeyboardPicture::SpaceErrorsTop - 2, value, 60);
    drawText(p, space.time, left, KeyboardPicture::SpaceTimeTop - 2, value, 60);
}

// What the three lines of a key are, where the statistics map has its legend.
void drawLegend(QPainter& p) {
    const QRect frame = KeyboardPicture::legendFrameRect();
    p.setPen(Qt::black);
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    const QStringList lines{QStringLiteral("кол-во нажатий"), QStringLiteral("кол-во ошибок"),
                            QStringLiteral("ср. время, с")};
    for (int i = 0; i < lines.size(); ++i) {
        const QPoint at = KeyboardPicture::legendLine(i);
        drawText(p, lines[i], at.x(), at.y(), Fonts::ui(11), frame.width() - 6);
    }
}

} // namespace

QSize size() {
    const QRect bar = KeyboardPicture::spaceFrameRect();
    return {KeyboardPicture::faceRect(14).right() + 2, bar.bottom() + 2};
}

void draw(QPainter& p, const QVector<KeyFigures>& keys) {
    p.save();
    // A default-constructed QPalette is the application's palette, so colours do not depend on any
    // widget.
    const QPalette palette;
    // Key k reads keys[k - 1], and the loop stops at the shorter of KeyCount and the vector, so a
    // short vector leaves the later keys undrawn.
    for (int k = 1; k <= KeyboardMap::KeyCount && k <= keys.size(); ++k)
        drawKey(p, k, keys[k - 1], palette);
    // The space bar is drawn only when the vector reaches the SpaceEntry index.
    if (keys.size() > KeyboardMap::SpaceEntry)
        drawSpace(p, keys[KeyboardMap::SpaceEntry]);
    drawLegend(p);
    p.restore();
}

} // namespace ReportKeyboard
