#include "ControlMirror.h"

#include "ui/WidgetState.h"

#include <QAbstractButton>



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
        WidgetState::setText(w, s.text);
        return;
    case FormModel::Visible:
        w->setVisible(s.visible);
        return;
    case FormModel::Enabled:
        w->setEnabled(s.enabled);
        return;
    case FormModel::Checked:
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            WidgetState::setChecked(button, s.checked);
        return;
    case FormModel::FontColor:
        WidgetState::setFontColor(w, WidgetState::resolve(s.fontColor, w->palette()));
        return;
    default:
        return;
    }
}
