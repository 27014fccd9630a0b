/*
 * Paints the lesson keyboard model's keys and finger caption, scaled by Scale from the picture's
 * coordinates. Each key face is drawn once into a pixmap cached per key and state, and drawKey
 * only copies it. The model's changed signal repaints just the changed keys' areas, and paintEvent
 * redraws the keys that meet the exposed region. Palette and style changes empty both caches,
 * because every colour comes from the palette.
 */
#include "LessonKeyboardWidget.h"

#include "Fonts.h"
#include "WidgetState.h"
#include "stats/KeyboardPicture.h"
#include "stats/LessonKeyboard.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// A key that is not awaited shows its finger's colour faded into the window's ground, so that
// the awaited one stands out in the full colour.
QColor faded(const QColor& color, const QColor& ground) {
    constexpr double Keep = 0.35;
    // Blends 35% of the colour with 65% of the ground in each channel: a channel of 1.0 over a
    // ground of 0.9 gives 0.35 + 0.585 = 0.935.
    return QColor::fromRgbF(color.redF() * Keep + ground.redF() * (1 - Keep),
                            color.greenF() * Keep + ground.greenF() * (1 - Keep),
                            color.blueF() * Keep + ground.blueF() * (1 - Keep));
}
} // namespace

LessonKeyboardWidget::LessonKeyboardWidget(LessonKeyboard& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_letterFont(Fonts::ui(18, true)), m_nameFont(Fonts::ui(12, true)),
      m_signFont(Fonts::mono(14, true)), m_captionFont(Fonts::ui(14, true)) {
    setObjectName(QStringLiteral("lessonKeyboard"));
    // The widget promises to paint every pixel itself, which is why paintEvent fills the exposed
    // rect with the window colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_model, &LessonKeyboard::changed, this, &LessonKeyboardWidget::repaintKeys);
}

QSize LessonKeyboardWidget::sizeHint() const {
    const QSize size = KeyboardPicture::lessonSize();
    // Rounded up so the rounded edges of the outermost keys stay inside the widget.
    return {qCeil(size.width() * Scale), qCeil(size.height() * Scale)};
}

QRect LessonKeyboardWidget::scaled(const QRect& r) {
    // Edges are rounded rather than sizes, so neighbouring keys still meet exactly. At a scale of
    // 1.5, a key at left 11 with width 11 gets left 17 and right 33, so its width is 16.
    const int left = qRound(r.left() * Scale), top = qRound(r.top() * Scale);
    return {left, top, qRound((r.left() + r.width()) * Scale) - left,
            qRound((r.top() + r.height()) * Scale) - top};
}

QRect LessonKeyboardWidget::keyArea(int key) const {
    const QRect r = key == LessonKeyboard::FingerCaption ? KeyboardPicture::lessonFingerCaptionRect()
                                                         : KeyboardPicture::lessonKeyRect(key);
    return scaled(r);
}

void LessonKeyboardWidget::repaintKeys(const QList<int>& keys) {
    for (int key : keys)
        update(keyArea(key));
}

void LessonKeyboardWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    for (int key = 1; key <= LessonKeyboard::LastKey; ++key) {
        if (event->region().intersects(keyArea(key)))
            drawKey(p, key);
    }
    if (event->region().intersects(keyArea(LessonKeyboard::FingerCaption)))
        drawFingerCaption(p);
}

void LessonKeyboardWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_faces.clear();
        m_captions.clear();
        update();
    }
}

QColor LessonKeyboardWidget::faceColor(int key) const {
    const int finger = LessonKeyboard::fingerOf(key);
    return WidgetState::resolve(
        finger == 9 ? KeyboardPicture::spaceLabelColor() : KeyboardPicture::fingerColor(finger), palette());
}

void LessonKeyboardWidget::drawKey(QPainter& p, int key) {
    const LessonKeyboard::Hint hint = m_model.hint();
    // A key counts as awaited both when it is the hinted key and when it is the hinted Shift.
    const bool awaited = key == hint.key || key == hint.shift;
    const bool flashed = key == m_model.flashed();
    p.drawPixmap(scaled(KeyboardPicture::lessonKeyRect(key)).topLeft(), keyFace(key, awaited, flashed));
}

const QPixmap& LessonKeyboardWidget::keyFace(int key, bool awaited, bool flashed) {
    // Three state bits below a multiple of 8 give each key eight distinct ids: key 5, awaited,
    // with labels shown is 5 × 8 + 1 + 4 = 45.
    const int id = key * 8 + (awaited ? 1 : 0) + (flashed ? 2 : 0) + (m_model.labelsShown() ? 4 : 0);
    auto it = m_faces.find(id);
    if (it == m_faces.end()) {
        const QRect r = scaled(KeyboardPicture::lessonKeyRect(key));
        const qreal ratio = devicePixelRatioF();
        // The pixmap is made at the device pixel ratio so cached faces stay sharp on high-density
        // screens. It is not cleared first, because paintFace fills the whole face.
        QPixmap face(r.size() * ratio);
        face.setDevicePixelRatio(ratio);
        QPainter p(&face);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintFace(p, key, QRect(QPoint(0, 0), r.size()), awaited, flashed);
        it = m_faces.insert(id, face);
    }
    return *it;
}

void LessonKeyboardWidget::paintFace(QPainter& p, int key, const QRect& r, bool awaited, bool flashed) {
    QColor face = faceColor(key);
    // The flash overrides the awaited state, and only keys that are neither awaited nor flashed
    // are faded.
    if (flashed)
        face = WidgetState::resolve(Colors::Red, palette());
    else if (!awaited)
        face = faded(face, palette().color(QPalette::Window));
    p.fillRect(r, face);
    p.setBrush(Qt::NoBrush);
    // The 3-wide border is inset by one unit so it stays inside the cached face.
    if (awaited || flashed) {
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    } else {
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (LessonKeyboard::isHomeKey(key)) // the bump a finger finds without looking
        p.fillRect(QRect(r.center().x() - 6, r.bottom() - 7, 13, 2), Qt::black);
    if (m_model.labelsShown())
        drawLabels(p, key, r, flashed ? QColor(Qt::white) : QColor(Qt::black));
}

void LessonKeyboardWidget::drawLabels(QPainter& p, int key, const QRect& face, const QColor& ink) {
    const QString lower = LessonKeyboard::lowerLabel(key);
    const QString upper = LessonKeyboard::upperLabel(key);
    p.setPen(ink);
    // A single label is drawn when there is no shifted label, or when the shifted one is the
    // capital of the plain letter. Labels longer than one character take the smaller name font.
    if (upper.isEmpty() || (upper.at(0).isLetter() && upper.at(0).toLower() == lower.at(0))) {
        // A letter shows its capital, as on the keycap; Shift and Enter their names.
        p.setFont(lower.size() > 1 ? m_nameFont : m_letterFont);
        p.drawText(face, Qt::AlignCenter, upper.isEmpty() ? lower : upper);
        return;
    }
    // A sign key: the shifted sign above, the plain one below.
    p.setFont(m_signFont);
    const QRect inner = face.adjusted(5, 2, -4, -2);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, upper);
    p.drawText(inner, Qt::AlignRight | Qt::AlignBottom, lower);
}

void LessonKeyboardWidget::drawFingerCaption(QPainter& p) {
    const int finger = m_model.hint().finger;
    const QRect r = scaled(KeyboardPicture::lessonFingerCaptionRect());
    auto it = m_captions.find(finger);
    if (it == m_captions.end()) {
        const qreal ratio = devicePixelRatioF();
        QPixmap caption(r.size() * ratio);
        caption.setDevicePixelRatio(ratio);
        // Filled with the window colour so a blank caption still covers the previous finger's
        // name.
        caption.fill(palette().color(QPalette::Window));
        const QString name = LessonKeyboard::fingerName(finger);
        if (!name.isEmpty()) {
            QPainter cp(&caption);
            cp.setPen(palette().color(QPalette::WindowText));
            cp.setFont(m_captionFont);
            cp.drawText(QRect(QPoint(0, 0), r.size()), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Палец: ") + name);
        }
        // Captions are cached per finger and cleared together with the faces on a palette or style
        // change.
        it = m_captions.insert(finger, caption);
    }
    p.drawPixmap(r.topLeft(), *it);
}
