#include "LessonKeyboardWidget.h"

#include "Fonts.h"
#include "WidgetState.h"
#include "stats/KeyboardMap.h"
#include "stats/LessonKeyboard.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// A key that is not awaited shows its finger's colour faded into the window's ground, so that
// the awaited one stands out in the full colour.
QColor faded(const QColor& color, const QColor& ground) {
    constexpr double Keep = 0.35;
    return QColor::fromRgbF(color.redF() * Keep + ground.redF() * (1 - Keep),
                            color.greenF() * Keep + ground.greenF() * (1 - Keep),
                            color.blueF() * Keep + ground.blueF() * (1 - Keep));
}
} // namespace

LessonKeyboardWidget::LessonKeyboardWidget(LessonKeyboard& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("lessonKeyboard"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_model, &LessonKeyboard::changed, this, &LessonKeyboardWidget::repaintKeys);
}

QSize LessonKeyboardWidget::sizeHint() const {
    const QSize size = LessonKeyboard::size();
    return {qCeil(size.width() * Scale), qCeil(size.height() * Scale)};
}

QRect LessonKeyboardWidget::keyArea(int key) const {
    const QRect r = key == LessonKeyboard::FingerCaption ? LessonKeyboard::fingerCaptionRect()
                                                         : LessonKeyboard::keyRect(key);
    // Whole pixels around the scaled rectangle, with the thick outline of a highlight.
    return QRectF(r.left() * Scale, r.top() * Scale, r.width() * Scale, r.height() * Scale)
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

void LessonKeyboardWidget::repaintKeys(const QList<int>& keys) {
    for (int key : keys)
        update(keyArea(key));
}

void LessonKeyboardWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int key = 1; key <= LessonKeyboard::LastKey; ++key) {
        if (event->region().intersects(keyArea(key)))
            drawKey(p, key);
    }
    if (event->region().intersects(keyArea(LessonKeyboard::FingerCaption)))
        drawFingerCaption(p);
}

QColor LessonKeyboardWidget::faceColor(int key) const {
    const int finger = LessonKeyboard::fingerOf(key);
    return WidgetState::resolve(finger == 9 ? KeyboardMap::spaceLabelColor() : KeyboardMap::fingerColor(finger),
                                palette());
}

void LessonKeyboardWidget::drawKey(QPainter& p, int key) {
    const LessonKeyboard::Hint hint = m_model.hint();
    const bool awaited = key == hint.key || key == hint.shift;
    const bool flashed = key == m_model.flashed();
    const QColor ground = palette().color(QPalette::Window);
    QColor face = faceColor(key);
    if (flashed)
        face = WidgetState::resolve(Colors::Red, palette());
    else if (!awaited)
        face = faded(face, ground);

    p.save();
    p.scale(Scale, Scale);
    const QRect r = LessonKeyboard::keyRect(key);
    p.fillRect(r.adjusted(-3, -3, 3, 3), ground); // the outline of an earlier highlight
    p.fillRect(r, face);
    p.setPen(QPen(Qt::black, awaited || flashed ? 4 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(awaited || flashed ? r : r.adjusted(0, 0, -1, -1));
    if (LessonKeyboard::isHomeKey(key)) // the bump a finger finds without looking
        p.fillRect(QRect(r.center().x() - 8, r.bottom() - 9, 16, 3), Qt::black);
    if (m_model.labelsShown())
        drawLabels(p, key, r, flashed ? QColor(Qt::white) : QColor(Qt::black));
    p.restore();
}

void LessonKeyboardWidget::drawLabels(QPainter& p, int key, const QRect& face, const QColor& ink) {
    const QString lower = LessonKeyboard::lowerLabel(key);
    const QString upper = LessonKeyboard::upperLabel(key);
    p.setPen(ink);
    if (upper.isEmpty() || (upper.at(0).isLetter() && upper.at(0).toLower() == lower.at(0))) {
        // A letter shows its capital, as on the keycap; Shift and Enter their names.
        p.setFont(Fonts::ui(lower.size() > 1 ? 15 : 22, true));
        p.drawText(face, Qt::AlignCenter, upper.isEmpty() ? lower : upper);
        return;
    }
    // A sign key: the shifted sign above, the plain one below.
    p.setFont(Fonts::mono(18, true));
    const QRect inner = face.adjusted(7, 3, -5, -3);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, upper);
    p.drawText(inner, Qt::AlignRight | Qt::AlignBottom, lower);
}

void LessonKeyboardWidget::drawFingerCaption(QPainter& p) {
    p.save();
    p.scale(Scale, Scale);
    const QString finger = LessonKeyboard::fingerName(m_model.hint().finger);
    if (!finger.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(Fonts::ui(18, true));
        p.drawText(LessonKeyboard::fingerCaptionRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Палец: ") + finger);
    }
    p.restore();
}
