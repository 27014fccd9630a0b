#pragma once

#include "platform/FormModel.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <functional>

class QWidget;

// The one mirror between the form model and the widgets: puts the model onto the widgets by
// objectName (text, visibility, enabled state, checked state, geometry, bar and spin values,
// tone) and hands the user's edits back to the model. A control that needs its own
// treatment (or has no widget of its own, like the keyboard map's labels) registers an applier.
// The window makes one binder; the window itself and every page, however late it is built,
// join it with join(page).
class FormBinder : public QObject {
    Q_OBJECT
public:
    explicit FormBinder(FormModel& form, QObject* parent = nullptr);

    // Applies the whole model once, appliers included; later changes follow by signal.
    void syncAll();
    // Takes in the named widgets of `page` (and the page itself) that the binder does not hold
    // yet and gives them the model's state. Widgets in a window of their own are left out.
    void join(QWidget* page);
    // Puts one property of the model onto its control again.
    void apply(ControlName name, FormModel::Property property) { apply(name, property, false); }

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
    // Every property of one control, as at its first showing.
    void applyWhole(ControlName name);
    void applyTo(QWidget* w, ControlName name, FormModel::Property property, bool initial);
    void connectInput(QWidget* w, ControlName name);
    // Collects the named widgets under `root` that the binder does not hold yet.
    QList<ControlName> collect(QWidget* root);

    FormModel& m_form;
    QHash<ControlName, QPointer<QWidget>> m_widgets; // a page may go before the binder
    QHash<ControlName, Applier> m_appliers;
    int m_applying = 0;
};
