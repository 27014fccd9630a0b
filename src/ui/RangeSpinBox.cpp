/*
 * Keeps typed numbers in the box as typed, even out of range, and refuses them only at focus-out,
 * at Enter or in checkedValue, putting back m_valueBefore. That base is taken at focus-in and
 * after each Enter, each accepted checkedValue and each showValue.
 */
#include "RangeSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

RangeSpinBox::RangeSpinBox(const QString& caption, int minimum, int maximum, QWidget* parent)
    : QSpinBox(parent), m_caption(caption) {
    setRange(minimum, maximum);
    setValue(minimum);
    setToolTip(QStringLiteral("Целое число от %1 до %2").arg(minimum).arg(maximum));
    m_valueBefore = minimum;
}

QValidator::State RangeSpinBox::validate(QString& text, int&) const {
    // Digits, optionally followed by '.' or ',' and more digits.
    static const QRegularExpression number(QStringLiteral("^[0-9]+([.,][0-9]*)?$"));
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QValidator::Intermediate;
    if (!number.match(typed).hasMatch())
        return QValidator::Invalid; // letters and signs are not let in at all
    bool whole = false;
    // With a range of 20 to 500, "501" and "19" parse but fall outside it, and "25.5" fails toInt,
    // so all three stay in the box as Intermediate text instead of being rejected.
    const int value = typed.toInt(&whole);
    return whole && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                             : QValidator::Intermediate;
}

QString RangeSpinBox::refusal() const {
    QString typed = lineEdit()->text();
    int pos = 0;
    // Blank text is never refused here.
    if (typed.trimmed().isEmpty() || validate(typed, pos) == QValidator::Acceptable)
        return QString();
    return QStringLiteral("%1: нужно целое число от %2 до %3, а введено «%4». Оставлено прежнее значение %5.")
        .arg(m_caption)
        .arg(minimum())
        .arg(maximum())
        .arg(typed.trimmed())
        .arg(m_valueBefore);
}

bool RangeSpinBox::reportRefusal() {
    const QString message = refusal();
    if (message.isEmpty())
        return false;
    // A value of the range met on the way ("50" on the way to "501") is not kept either.
    setValue(m_valueBefore);
    // The text is set as well, so the typed text is replaced even when setValue finds the value
    // unchanged.
    lineEdit()->setText(textFromValue(m_valueBefore));
    emit refused(message);
    return true;
}

std::optional<int> RangeSpinBox::checkedValue() {
    if (reportRefusal())
        return std::nullopt;
    m_valueBefore = value();
    return value();
}

void RangeSpinBox::showValue(int value) {
    setValue(value);
    m_valueBefore = this->value();
}

void RangeSpinBox::focusInEvent(QFocusEvent* event) {
    m_valueBefore = value();
    QSpinBox::focusInEvent(event);
}

void RangeSpinBox::focusOutEvent(QFocusEvent* event) {
    reportRefusal();
    QSpinBox::focusOutEvent(event);
}

void RangeSpinBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Refused before QSpinBox handles Enter, so the spin box then sees the restored value.
    if (enter)
        reportRefusal();
    QSpinBox::keyPressEvent(event);
    if (enter)
        m_valueBefore = value(); // taken: the next refusal goes back to it
}
