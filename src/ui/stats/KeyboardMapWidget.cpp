#include "KeyboardMapWidget.h"
#include "ui/Fonts.h"
#include "ui/WidgetState.h"

#include "StatsStyle.h"
#include "platform/FormModel.h"
#include "stats/KeyboardMap.h"

#include <QFontMetrics>
#include <QPainter>

KeyboardMapWidget::KeyboardMapWidget(FormModel& form, QWidget* parent) : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("KeyboardMap"));
    for (const MapKey& k : KeyboardMap::keys())
        m_names << k.characterLabel() << k.clicksLabel() << k.errorsLabel() << k.timeLabel() << k.frame();
    const MapEntry space = KeyboardMap::spaceEntry();
    m_names << space.clicks << space.errors << space.time << KeyboardMap::spaceFrame()
            << KeyboardMap::titleLabel() << KeyboardMap::titleCaption().name;
    for (const MapText& t : KeyboardMap::legend())
        m_names << t.name;
}

QString KeyboardMapWidget::text(ControlName name, const QString& fallback) const {
    return m_form.contains(name) ? m_form.text(name) : fallback;
}

void KeyboardMapWidget::drawLabel(QPainter& p, ControlName name, int left, int top, const QFont& font,
                                  int room, const QColor& ground) {
    const QString value = text(name);
    m_painted.insert(name, value);
    if (value.isEmpty())
        return;
    QFont f = font;
    QFontMetricsF fm(f);
    while (room > 0 && fm.horizontalAdvance(value) > room && f.pixelSize() > 7) {
        f.setPixelSize(f.pixelSize() - 1);
        fm = QFontMetricsF(f);
    }
    if (ground.isValid())
        p.fillRect(QRectF(left, top, fm.horizontalAdvance(value) + 1, fm.height()), ground);
    p.setFont(f);
    p.drawText(QPointF(left, top + fm.ascent()), value);
}

void KeyboardMapWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_painted.clear();
    m_paintedFilled.clear();
    // Bottom to top: faces, value lines, frames, characters, the space bar, the legend and title.
    drawFaces(p);
    drawValues(p);
    drawFrames(p);
    drawCharacters(p);
    drawSpaceBar(p);
    drawLegend(p);
    drawTitle(p);
}

void KeyboardMapWidget::drawFaces(QPainter& p) {
    for (const MapKey& k : KeyboardMap::keys()) {
        const QRect face = k.faceRect();
        p.fillRect(face, WidgetState::resolve(k.faceColor, palette()));
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(face.adjusted(0, 0, -1, -1));
    }
}

void KeyboardMapWidget::drawValues(QPainter& p) {
    const QFont valueFont = Fonts::mono(KeyboardMap::ValueFontPixels);
    p.setPen(palette().color(QPalette::WindowText));
    for (const MapKey& k : KeyboardMap::keys()) {
        // A value stays inside its face, short of the outline.
        const int room = k.faceRect().right() - k.labelsLeft - 1;
        drawLabel(p, k.clicksLabel(), k.labelsLeft, k.clicksLabelTop(), valueFont, room);
        drawLabel(p, k.errorsLabel(), k.labelsLeft, k.errorsLabelTop(), valueFont, room);
        drawLabel(p, k.timeLabel(), k.labelsLeft, k.timeLabelTop(), valueFont, room);
    }
}

void KeyboardMapWidget::drawFrames(QPainter& p) {
    const QColor buttonFace = WidgetState::resolve(KeyboardMap::filledFrameColor(), palette());
    for (const MapKey& k : KeyboardMap::keys()) {
        const QRect frame = k.frameRect();
        if (m_form.isFilled(k.frame())) {
            p.fillRect(frame, buttonFace);
            m_paintedFilled.insert(k.key);
        }
        StatsStyle::drawEtchedEdge(p, frame, palette());
    }
}

void KeyboardMapWidget::drawCharacters(QPainter& p) {
    const QFont characterFont = Fonts::mono(KeyboardMap::CharacterFontPixels, true);
    p.setPen(palette().color(QPalette::WindowText));
    for (const MapKey& k : KeyboardMap::keys())
        drawLabel(p, k.characterLabel(), k.labelsLeft, k.characterLabelTop(), characterFont, 0);
}

void KeyboardMapWidget::drawSpaceBar(QPainter& p) {
    const QFont valueFont = Fonts::mono(KeyboardMap::ValueFontPixels);
    StatsStyle::drawEtchedEdge(p, KeyboardMap::spaceFrameRect(), palette());
    const MapEntry space = KeyboardMap::spaceEntry();
    const QColor spaceGround = WidgetState::resolve(KeyboardMap::spaceLabelColor(), palette());
    const int spaceRoom = KeyboardMap::spaceFrameRect().right() - KeyboardMap::SpaceLabelsLeft - 2;
    p.setPen(palette().color(QPalette::WindowText));
    drawLabel(p, space.clicks, KeyboardMap::SpaceLabelsLeft, KeyboardMap::SpaceClicksTop, valueFont,
              spaceRoom, spaceGround);
    drawLabel(p, space.errors, KeyboardMap::SpaceLabelsLeft, KeyboardMap::SpaceErrorsTop, valueFont,
              spaceRoom, spaceGround);
    drawLabel(p, space.time, KeyboardMap::SpaceLabelsLeft, KeyboardMap::SpaceTimeTop, valueFont, spaceRoom,
              spaceGround);
}

void KeyboardMapWidget::drawLegend(QPainter& p) {
    StatsStyle::drawEtchedEdge(p, KeyboardMap::legendFrameRect(), palette());
    const QFont legendFont = Fonts::ui(11);
    const QFontMetrics fm(legendFont);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(legendFont);
    for (const MapText& t : KeyboardMap::legend()) {
        const QString value = text(t.name, t.text);
        m_painted.insert(t.name, value);
        p.drawText(QPoint(t.left, t.top + fm.ascent()), value);
    }
}

// The caption of the view in ink, the title of the exercise in red after it.
void KeyboardMapWidget::drawTitle(QPainter& p) {
    QFont titleFont = Fonts::ui(11, true);
    titleFont.setItalic(true);
    const QFontMetrics tm(titleFont);
    p.setFont(titleFont);
    p.setPen(palette().color(QPalette::WindowText));
    const MapText caption = KeyboardMap::titleCaption();
    const QString captionText = text(caption.name, caption.text);
    m_painted.insert(caption.name, captionText);
    p.drawText(QPoint(caption.left, caption.top + tm.ascent()), captionText);
    const QString title = text(KeyboardMap::titleLabel());
    m_painted.insert(KeyboardMap::titleLabel(), title);
    p.setPen(WidgetState::resolve(Colors::Red, palette()));
    p.drawText(QPoint(KeyboardMap::TitleLeft, KeyboardMap::TitleTop + tm.ascent()), title);
}
