#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QWidget>

class LessonKeyboard;

// The keyboard under the typing field: paints what the lesson keyboard says (the awaited key
// and its Shift in their finger's colour, a wrong key in red, the finger's name) in the
// statistics map's geometry and colours, drawn at a smaller scale. Only the keys that changed
// are repainted.
class LessonKeyboardWidget : public QWidget {
    Q_OBJECT
public:
    explicit LessonKeyboardWidget(LessonKeyboard& model, QWidget* parent = nullptr);

    static constexpr double Scale = 0.8;
    QSize sizeHint() const override;
    // Where a key of the model stands on this widget.
    QRect keyArea(int key) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override; // a new palette or style paints the keys anew

private:
    void repaintKeys(const QList<int>& keys);
    void drawKey(QPainter& p, int key);
    // A key's face as it looks in one state, painted once and then copied: a key's letters
    // cost far more to draw than to copy.
    const QPixmap& keyFace(int key, bool awaited, bool flashed);
    void paintFace(QPainter& p, int key, const QRect& r, bool awaited, bool flashed);
    void drawLabels(QPainter& p, int key, const QRect& face, const QColor& ink);
    void drawFingerCaption(QPainter& p);
    QColor faceColor(int key) const;
    // A rectangle of the model on this widget, without a transform: text drawn through a
    // scaled painter misses the glyph cache.
    static QRect scaled(const QRect& r);

    LessonKeyboard& m_model;
    QFont m_letterFont;
    QFont m_nameFont; // Shift, Enter
    QFont m_signFont;
    QFont m_captionFont;
    QHash<int, QPixmap> m_faces;
    QHash<int, QPixmap> m_captions; // by finger
};
