#pragma once

#include "platform/FormModel.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <functional>

class QWidget;

// Mirrors the form model onto the widgets of a window by objectName (text, visibility,
// enabled state, checked state, geometry, bar and spin values, font colour) and hands the
// user's edits back to the model. A widget that needs its own treatment registers an applier.
class FormBinder : public QObject {
    Q_OBJECT
public:
    // Widgets inside `excluded` (pages that mirror their own controls) are left alone.
    FormBinder(FormModel& form, QWidget* root, QList<QWidget*> excluded = {}, QObject* parent = nullptr);

    // Applies the whole model once (after the widgets exist); later changes follow by signal.
    void syncAll();
    // Collects the named widgets again (after a page was added).
    void rescan();

    using Applier = std::function<void(FormModel::Property)>;
    void setApplier(ControlName name, Applier applier) { m_appliers[name] = std::move(applier); }

    // True while a model change is being put onto a widget: the widget's signals then are echoes.
    bool applying() const { return m_applying > 0; }

    QWidget* widget(ControlName name) const { return m_widgets.value(name); }



signals:
    // The user changed the text of an edit box or the value of a spin box; the model has it.
    void edited(ControlName name);

private:
    void apply(ControlName name, FormModel::Property property, bool initial);
    void applyTo(QWidget* w, ControlName name, FormModel::Property property, bool initial);
    void connectInput(QWidget* w, ControlName name);

    FormModel& m_form;
    QWidget* m_root;
    QList<QWidget*> m_excluded;
    QHash<ControlName, QWidget*> m_widgets;
    QHash<ControlName, Applier> m_appliers;
    int m_applying = 0;
};
