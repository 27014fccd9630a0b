/*
 * Paints the keyboard statistics picture straight from the form model instead of using child
 * widgets. Each key gets a face in its finger's colour, its clicks, errors and time, a frame and
 * its character; then come the space bar, the legend and the title. Texts are read from the model
 * by control name, with a fallback when the model lacks the name. Each paint records the text
 * drawn for each name in m_painted and the keys with filled frames in m_paintedFilled; both are
 * cleared when paintEvent starts. m_names gathers every control name the picture stands for.
 */
#include "KeyboardMapWidget.h"
#include "ui/Fonts.h"
#include "ui/WidgetState.h"

#include "KeyboardPicture.h"
#include "StatsStyle.h"
#include "platform/FormModel.h"
#include "stats/KeyboardMap.h"
#include "trainer/form/StatsForm.h"

#include <QFontMetrics>
#include <QPainter>

KeyboardMapWidget::KeyboardMapWidget(FormModel& form, QWidget* parent) : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("KeyboardMap"));
    for (int entry = 0; entry < KeyboardMap::EntryCount; ++entry) {
        const StatsForm::EntryNames e = StatsForm::entryNames(entry);
        // An entry whose character name is null adds only its clicks, errors, time and frame
        // names.
        if (!e.character.isNull())
            m_names << e.character;
        m_names << e.clicks << e.errors << e.time << e.frame;
    }
    m_names << Ctl::LMDDrawEdge1 << Ctl::lbl1 << StatsForm::titleCaption().name;
    for (const StatsForm::MapText& t : StatsForm::legend())
        m_names << t.name;
}

QString KeyboardMapWidget::text(ControlName name, const QString& fallback) const {
    // The fallback is used only when the model has no entry for the name; an entry that is present
    // but empty stays empty.
    return m_form.contains(name) ? m_form.text(name) : fallback;
}

void KeyboardMapWidget::drawLabel(QPainter& p, ControlName name, int left, int top, const QFont& font,
                                  int room, const QColor& ground) {
    const QString value = text(name);
    // Empty values are recorded too, before the early return, so m_painted covers every label
    // painted.
    m_painted.insert(name, value);
    if (value.isEmpty())
        return;
    QFont f = font;
    QFontMetricsF fm(f);
    // Shrinks the font one pixel at a time until the text fits room or the size reaches 7. A room
    // of 0 turns the shrinking off.
    while (room > 0 && fm.horizontalAdvance(value) > room && f.pixelSize() > 7) {
        f.setPixelSize(f.pixelSize() - 1);
        fm = QFontMetricsF(f);
    }
    // An invalid ground means no fill. Otherwise the fill is sized with the shrunk font's metrics,
    // so it matches the text actually drawn.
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
    for (int k = 1; k <= KeyboardMap::KeyCount; ++k) {
        const QRect face = KeyboardPicture::faceRect(k);
        // The face colour goes through WidgetState::resolve against the palette before it is used.
        p.fillRect(face,
                   WidgetState::resolve(KeyboardPicture::fingerColor(KeyboardMap::finger(k)), palette()));
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(face.adjusted(0, 0, -1, -1));
    }
}

void KeyboardMapWidget::drawValues(QPainter& p) {
    const QFont valueFont = Fonts::mono(KeyboardPicture::ValueFontPixels);
    p.setPen(palette().color(QPalette::WindowText));
    for (int k = 1; k <= KeyboardMap::KeyCount; ++k) {
        const StatsForm::EntryNames e = StatsForm::entryNames(k - 1);
        const int left = KeyboardPicture::place(k).labelsLeft;
        // A value stays inside its face, short of the outline.
        const int room = KeyboardPicture::faceRect(k).right() - left - 1;
        // room ends one pixel inside the face's right edge, so a long value shrinks instead of
        // crossing the outline.
        drawLabel(p, e.clicks, left, KeyboardPicture::clicksTop(k), valueFont, room);
        drawLabel(p, e.errors, left, KeyboardPicture::errorsTop(k), valueFont, room);
        drawLabel(p, e.time, left, KeyboardPicture::timeTop(k), valueFont, room);
    }
}

void KeyboardMapWidget::drawFrames(QPainter& p) {
    const QColor buttonFace = WidgetState::resolve(KeyboardPicture::filledFrameColor(), palette());
    for (int k = 1; k <= KeyboardMap::KeyCount; ++k) {
        const QRect frame = KeyboardPicture::frameRect(k);
        // Only frames that the model marks as filled get the button-face colour, and their key
        // numbers are recorded.
        if (m_form.isFilled(StatsForm::entryNames(k - 1).frame)) {
            p.fillRect(frame, buttonFace);
            m_paintedFilled.insert(k);
        }
        StatsStyle::drawEtchedEdge(p, frame, palette());
    }
}

void KeyboardMapWidget::drawCharacters(QPainter& p) {
    const QFont characterFont = Fonts::mono(KeyboardPicture::CharacterFontPixels, true);
    p.setPen(palette().color(QPalette::WindowText));
    // Characters are drawn with a room of 0, so they keep their full size whatever their width.
    for (int k = 1; k <= KeyboardMap::KeyCount; ++k)
        drawLabel(p, StatsForm::entryNames(k - 1).character, KeyboardPicture::place(k).labelsLeft,
                  KeyboardPicture::characterTop(k), characterFont, 0);
}

void KeyboardMapWidget::drawSpaceBar(QPainter& p) {
    const QFont valueFont = Fonts::mono(KeyboardPicture::ValueFontPixels);
    const QRect bar = KeyboardPicture::spaceFrameRect();
    StatsStyle::drawEtchedEdge(p, bar, palette());
    const StatsForm::EntryNames space = StatsForm::entryNames(KeyboardMap::SpaceEntry);
    const QColor spaceGround = WidgetState::resolve(KeyboardPicture::spaceLabelColor(), palette());
    const int left = KeyboardPicture::SpaceLabelsLeft;
    // Space values must stop 2 pixels short of the bar's right edge, and each one gets its own
    // ground fill.
    const int spaceRoom = bar.right() - left - 2;
    p.setPen(palette().color(QPalette::WindowText));
    drawLabel(p, space.clicks, left, KeyboardPicture::SpaceClicksTop, valueFont, spaceRoom, spaceGround);
    drawLabel(p, space.errors, left, KeyboardPicture::SpaceErrorsTop, valueFont, spaceRoom, spaceGround);
    drawLabel(p, space.time, left, KeyboardPicture::SpaceTimeTop, valueFont, spaceRoom, spaceGround);
}

void KeyboardMapWidget::drawLegend(QPainter& p) {
    StatsStyle::drawEtchedEdge(p, KeyboardPicture::legendFrameRect(), palette());
    const QFont legendFont = Fonts::ui(11);
    const QFontMetrics fm(legendFont);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(legendFont);
    const auto& legend = StatsForm::legend();
    for (int line = 0; line < legend.size(); ++line) {
        const StatsForm::MapText& t = legend[line];
        // Each legend line shows the model's text if the model has it, otherwise the text
        // StatsForm supplies.
        const QString value = text(t.name, t.text);
        m_painted.insert(t.name, value);
        p.drawText(KeyboardPicture::legendLine(line) + QPoint(0, fm.ascent()), value);
    }
}

// The caption of the view in ink, the title of the exercise in red after it.
void KeyboardMapWidget::drawTitle(QPainter& p) {
    QFont titleFont = Fonts::ui(11, true);
    titleFont.setItalic(true);
    const QFontMetrics tm(titleFont);
    p.setFont(titleFont);
    p.setPen(palette().color(QPalette::WindowText));
    const StatsForm::MapText caption = StatsForm::titleCaption();
    const QString captionText = text(caption.name, caption.text);
    m_painted.insert(caption.name, captionText);
    p.drawText(KeyboardPicture::titleCaptionPlace() + QPoint(0, tm.ascent()), captionText);
    // lbl1 has no fallback, so the title is empty until the model holds it.
    const QString title = text(Ctl::lbl1);
    m_painted.insert(Ctl::lbl1, title);
    p.setPen(WidgetState::resolve(Colors::Red, palette()));
    p.drawText(KeyboardPicture::titlePlace() + QPoint(0, tm.ascent()), title);
}
