/*
 * Carries a control's model state onto Qt widgets. apply sends each property to setText,
 * setVisible, setEnabled, setChecked or setTone. Tones work by changing text colours in the
 * widget's palette, through toneColor and setFontColor. setTone saves the widget's palette on its
 * first call, so Normal can put it back later.
 */
#include "WidgetState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace WidgetState {

// Rgb values are used as given; the named roles are read from the palette passed in. The return
// after the switch covers a role value outside the listed cases.
QColor resolve(Color color, const QPalette& palette) {
    switch (color.role) {
    case Color::Rgb:
        return QColor(color.r, color.g, color.b);
    case Color::Desktop:
        return QColor(0, 128, 128);
    case Color::InfoBackground:
        return palette.color(QPalette::ToolTipBase);
    case Color::ButtonFace:
        return palette.color(QPalette::Button);
    case Color::ScrollBar:
        return palette.color(QPalette::Midlight);
    case Color::WindowText:
        return palette.color(QPalette::WindowText);
    }
    return palette.color(QPalette::WindowText);
}

void setText(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Setting the same text again would reset the cursor and selection of a box the user may
        // be working in.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(text);
    else if (auto* textEdit = qobject_cast<QTextEdit*>(w); textEdit && textEdit->toPlainText() != text)
        textEdit->setPlainText(text);
}

void setChecked(QAbstractButton* button, bool checked) {
    if (button->isChecked() == checked)
        return;
    // No toggled or clicked signal reaches the binder while the model itself is setting the state.
    QSignalBlocker block(button);
    // Qt will not uncheck a checked auto-exclusive button. Exclusivity is switched off just for
    // the uncheck and then restored.
    const bool exclusive = button->autoExclusive();
    if (!checked)
        button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

void setFontColor(QWidget* w, const QColor& color) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    if (qobject_cast<QTextEdit*>(w)) {
        // Brightness uses the weights 0.299, 0.587 and 0.114. Yellow (1, 1, 0) gives 0.886, which
        // is above 0.7, so the text gets a dark grey ground. Red gives 0.299, so the text keeps
        // the application's base colour.
        const double luma = 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
        palette.setColor(QPalette::Base,
                         luma > 0.7 ? QColor(64, 64, 64) : QApplication::palette(w).color(QPalette::Base));
    }
    w->setPalette(palette);
}

QColor toneColor(Tone tone) {
    switch (tone) {
    case Tone::Good:
        return resolve(Colors::Green, QPalette());
    case Tone::Bad:
        return resolve(Colors::Red, QPalette());
    case Tone::Warning:
        return resolve(Colors::Yellow, QPalette());
    case Tone::Normal:
        break;
    }
    // An invalid colour stands for Normal, which has no colour of its own.
    return QColor();
}

void setTone(QWidget* w, Tone tone) {
    // The widget's own palette is kept at its first tone, for Normal to bring back.
    static const char* const designed = "vendrixDesignedPalette";
    // The palette is saved only on the first call, before any tone has changed it. Later tones
    // therefore never overwrite what Normal restores.
    if (!w->property(designed).isValid())
        w->setProperty(designed, w->palette());
    if (tone == Tone::Normal)
        w->setPalette(w->property(designed).value<QPalette>());
    else
        setFontColor(w, toneColor(tone));
}

// Returns true for every property handled here, including Checked on a button that cannot be
// checked, which is left alone.
bool apply(QWidget* w, const ControlState& s, FormModel::Property property) {
    switch (property) {
    case FormModel::Text:
        setText(w, s.text);
        return true;
    case FormModel::Visible:
        w->setVisible(s.visible);
        return true;
    case FormModel::Enabled:
        w->setEnabled(s.enabled);
        return true;
    case FormModel::Checked:
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            setChecked(button, s.checked);
        return true;
    case FormModel::Tone:
        setTone(w, s.tone);
        return true;
    default:
        return false;
    }
}

} // namespace WidgetState
