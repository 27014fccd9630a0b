#pragma once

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

private:
    void repaintKeys(const QList<int>& keys);
    void drawKey(QPainter& p, int key);
    void drawLabels(QPainter& p, int key, const QRect& face, const QColor& ink);
    void drawFingerCaption(QPainter& p);
    QColor faceColor(int key) const;

    LessonKeyboard& m_model;
};
