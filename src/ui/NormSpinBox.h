#pragma once

#include <QSpinBox>

// A spin box for a student's norm that never changes what was typed without a word: text
// outside the range or with a fraction ("501", "19", "25.5") stays in the box as typed, and
// when the user leaves the box or presses Enter it is refused with a message naming the range;
// the box then goes back to the value it had before the editing.
class NormSpinBox : public QSpinBox {
    Q_OBJECT
public:
    // `caption`: what the norm is called in the message ("Скорость зн/мин").
    NormSpinBox(const QString& caption, int minimum, int maximum, QWidget* parent = nullptr);

    // The message for the text now in the box, or empty when it is a value of the range.
    QString refusal() const;

signals:
    void refused(const QString& message);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reportRefusal();
    QString m_caption;
    int m_valueBefore = 0; // the value when the box took the focus, kept when its text is refused
};
