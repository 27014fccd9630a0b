#pragma once

#include <QSpinBox>
#include <optional>

// A spin box for a whole number of a range (a norm, an exercise, the timer's minutes) that never
// changes what was typed without a word: text outside the range or with a fraction ("501",
// "19", "25.5") stays in the box as typed, and when the user leaves the box, presses Enter or
// an action takes its value, it is refused with a message naming the range; the box then goes
// back to the value it had before the editing.
class RangeSpinBox : public QSpinBox {
    Q_OBJECT
public:
    // `caption`: what the number is called in the message ("Скорость").
    RangeSpinBox(const QString& caption, int minimum, int maximum, QWidget* parent = nullptr);

    // The message for the text now in the box, or empty when it is a value of the range.
    QString refusal() const;
    // The value for an action: nothing (and the refusal told) when the text is out of the range.
    std::optional<int> checkedValue();
    // Shows a value the program sets, which a refused text goes back to.
    void showValue(int value);

signals:
    void refused(const QString& message);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Refuses the text now in the box, if it must be; true when it did.
    bool reportRefusal();
    QString m_caption;
    int m_valueBefore = 0; // the value before the editing, kept when its text is refused
};
