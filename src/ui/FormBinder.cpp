/*
 * Keeps widgets and a FormModel in step by control name. collect finds named widgets, refuses
 * names the model does not know, records the rest and wires their user input back to the model.
 * apply pushes one model property either to a registered applier or to the widget, first through
 * WidgetState and then through the cases here. The shared m_applying counter marks a push in
 * progress, so the input handlers ignore the widget signals it causes.
 */
#include "FormBinder.h"

#include "OwnWidgetNames.h"
#include "WidgetState.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTextEdit>

#include <stdexcept>

namespace {
struct Applying {
    // Counts depth rather than setting a flag, so an apply nested inside another leaves applying()
    // true until the outermost one ends.
    explicit Applying(int& depth) : m_depth(depth) { ++m_depth; }
    ~Applying() { --m_depth; }
    int& m_depth;
};
} // namespace

FormBinder::FormBinder(FormModel& form, QObject* parent) : QObject(parent), m_form(form) {
    connect(&m_form, &FormModel::changed, this,
            [this](ControlName name, FormModel::Property property) { apply(name, property, false); });
    connect(&m_form, &FormModel::focusRequested, this, [this](ControlName name) {
        if (QWidget* w = m_widgets.value(name))
            w->setFocus(Qt::OtherFocusReason);
    });
}

QList<ControlName> FormBinder::collect(QWidget* root) {
    QList<ControlName> added;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren lists only descendants, so the root is added to bind a named page as well.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w->window() != root->window())
            continue; // dialogs owned by the page have their own controls
        const QString objectName = w->objectName();
        const ControlName name = ControlName::fromString(objectName);
        // A misspelt control would never follow the model: it is refused where it is made.
        if (name.isNull() && !objectName.isEmpty() && !OwnWidgetNames::contains(objectName) &&
            !OwnWidgetNames::isQtPart(objectName))
            throw std::logic_error(
                QStringLiteral("FormBinder: the widget \"%1\" (%2) names no control of the form")
                    .arg(objectName, QString::fromLatin1(w->metaObject()->className()))
                    .toStdString());
        // Skips unnamed widgets and a widget already held under its name, so a repeated join does
        // not connect its input twice. A different widget with the same name replaces the old
        // entry.
        if (name.isNull() || m_widgets.value(name) == w)
            continue;
        m_widgets.insert(name, w);
        connectInput(w, name);
        added.append(name);
    }
    return added;
}

void FormBinder::join(QWidget* page) {
    for (ControlName name : collect(page)) {
        // Controls the model does not hold yet get nothing pushed now; their later changes arrive
        // by signal.
        if (m_form.contains(name))
            applyWhole(name);
    }
}

void FormBinder::syncAll() {
    const QList<ControlName> names = m_form.names();
    for (ControlName name : names)
        applyWhole(name);
}

void FormBinder::applyWhole(ControlName name) {
    // Maximum comes before Position so a bar or spin box has its new range before its value is
    // set.
    for (auto property :
         {FormModel::Maximum, FormModel::Position, FormModel::Text, FormModel::Visible, FormModel::Enabled,
          FormModel::Checked, FormModel::Geometry, FormModel::Tone, FormModel::Filled})
        apply(name, property, true);
}

void FormBinder::apply(ControlName name, FormModel::Property property, bool initial) {
    Applying guard(m_applying);
    // An applier takes over its control completely; the widget path is not used for that name.
    if (auto it = m_appliers.constFind(name); it != m_appliers.constEnd()) {
        (*it)(property);
        return;
    }
    if (QWidget* w = m_widgets.value(name))
        applyTo(w, name, property, initial);
}

void FormBinder::applyTo(QWidget* w, ControlName name, FormModel::Property property, bool initial) {
    const ControlState& s = m_form.state(name);
    // Captions the model never set, and the normal tone, stay as the window made them.
    if (initial && ((property == FormModel::Text && s.text.isEmpty()) ||
                    (property == FormModel::Tone && s.tone == Tone::Normal)))
        return;
    // WidgetState handles the properties it knows and returns true; whatever remains falls to the
    // switch below.
    if (WidgetState::apply(w, s, property))
        return;
    switch (property) {
    case FormModel::Geometry:
        // Without a size only the position is moved, and on the first push not even that, which
        // leaves the window's own placement.
        if (s.width > 0 && s.height > 0)
            w->setGeometry(s.left, s.top, s.width, s.height);
        else if (!initial)
            w->move(s.left, s.top);
        return;
    case FormModel::Maximum:
    case FormModel::Position:
        if (auto* bar = qobject_cast<QProgressBar*>(w)) {
            // A maximum below 1 is raised to 1 and the value is clipped to it: maximum 0 with
            // position 5 shows a full bar at 1 of 1.
            bar->setMaximum(qMax(1, s.maximum));
            bar->setValue(qMin(s.position, bar->maximum()));
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            // Blocking keeps the spin box's valueChanged from reaching the input handler and
            // writing the value back to the model.
            QSignalBlocker block(spin);
            if (property == FormModel::Maximum)
                spin->setMaximum(s.maximum);
            else
                spin->setValue(s.position);
        } else {
            w->update();
        }
        return;
    case FormModel::Filled:
        w->update();
        return;
    default:
        return;
    }
}

void FormBinder::connectInput(QWidget* w, ControlName name) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->isReadOnly())
            return;
        // textEdited fires for the user's typing but not for setText, so texts pushed from the
        // model do not come back.
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            if (applying())
                return;
            m_form.setText(name, text);
            emit edited(name);
        });
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // Unlike textEdited, valueChanged also fires for programmatic changes, so the applying()
        // check is what filters those out.
        connect(spin, &QSpinBox::valueChanged, this, [this, name](int value) {
            if (applying())
                return;
            m_form.setPosition(name, value);
            emit edited(name);
        });
    }
}
