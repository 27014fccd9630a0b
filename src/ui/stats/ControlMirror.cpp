#include "ControlMirror.h"

#include "StatsStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>

namespace {

void setChecked(QAbstractButton* button, bool checked) {
    if (button->isChecked() == checked)
        return;
    QSignalBlocker block(button);
    // An exclusive radio button refuses to be cleared by itself; the model may clear a whole group.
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
        // Light text (the yellow of an unfinished exercise) is unreadable on white: such a text
        // gets a dark ground.
        const double luma = 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
        palette.setColor(QPalette::Base,
                         luma > 0.7 ? QColor(64, 64, 64) : QApplication::palette(w).color(QPalette::Base));
    }
    w->setPalette(palette);
}

} // namespace

ControlMirror::ControlMirror(FormModel& form, QObject* parent) : QObject(parent), m_form(form) {
    connect(&m_form, &FormModel::changed, this,
            [this](const QString& name, FormModel::Property property) { apply(name, property); });
}

void ControlMirror::add(QWidget* widget) {
    const QString name = widget->objectName();
    m_widgets.insert(name, widget);
    if (!m_form.contains(name))
        return;
    for (auto property :
         {FormModel::Text, FormModel::Visible, FormModel::Enabled, FormModel::Checked, FormModel::FontColor})
        apply(name, property);
}

void ControlMirror::apply(const QString& name, FormModel::Property property) {
    QWidget* w = m_widgets.value(name);
    if (!w)
        return;
    const ControlState& s = m_form.state(name);
    switch (property) {
    case FormModel::Text:
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(s.text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(s.text);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(s.text);
        else if (auto* edit = qobject_cast<QTextEdit*>(w); edit && edit->toPlainText() != s.text)
            edit->setPlainText(s.text);
        return;
    case FormModel::Visible:
        w->setVisible(s.visible);
        return;
    case FormModel::Enabled:
        w->setEnabled(s.enabled);
        return;
    case FormModel::Checked:
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            setChecked(button, s.checked);
        return;
    case FormModel::FontColor:
        setFontColor(w, StatsStyle::color(s.fontColor, w->palette()));
        return;
    default:
        return;
    }
}
