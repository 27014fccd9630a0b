#pragma once

#include "platform/FormModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps the named widgets of one statistics page equal to their entries in the form model:
// text, visibility, enabled and checked state, font colour. A widget is found by its objectName.
// Entries the model does not hold yet leave the widget as the page built it.
class ControlMirror : public QObject {
    Q_OBJECT
public:
    ControlMirror(FormModel& form, QObject* parent = nullptr);

    // Adds a widget and gives it the model's current state.
    void add(QWidget* widget);
    QWidget* widget(ControlName name) const { return m_widgets.value(name); }

    // Puts one property of the model onto its widget.
    void apply(ControlName name, FormModel::Property property);

private:
    FormModel& m_form;
    QHash<ControlName, QPointer<QWidget>> m_widgets;
};
