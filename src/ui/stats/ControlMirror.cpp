/*
 * Pushes form-model state onto widgets registered by name: add gives a new widget all five
 * properties at once, and each later change signal re-applies only the property that changed.
 */
#include "ControlMirror.h"

#include "ui/WidgetState.h"

ControlMirror::ControlMirror(FormModel& form, QObject* parent) : QObject(parent), m_form(form) {
    connect(&m_form, &FormModel::changed, this,
            [this](ControlName name, FormModel::Property property) { apply(name, property); });
}

void ControlMirror::add(QWidget* widget) {
    const ControlName name = ControlName::fromString(widget->objectName());
    m_widgets.insert(name, widget);
    if (!m_form.contains(name))
        return;
    for (auto property :
         {FormModel::Text, FormModel::Visible, FormModel::Enabled, FormModel::Checked, FormModel::FontColor})
        apply(name, property);
}

void ControlMirror::apply(ControlName name, FormModel::Property property) {
    // m_widgets.value gives null both for a name never added and, through QPointer, for a widget
    // already destroyed, so apply then does nothing.
    QWidget* w = m_widgets.value(name);
    if (!w)
        return;
    WidgetState::apply(w, m_form.state(name), property);
}
