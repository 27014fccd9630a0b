/*
 * Holds the logic's view of every control in a hash keyed by name, and reports each real change as
 * a name-and-property signal that the window mirrors. Every read and write first checks the name
 * with isKnown. A misspelt or out-of-range name therefore throws ProgramError instead of quietly
 * reading as a blank control. Reading a known control that was never set returns a shared default
 * state without adding an entry.
 */
#include "FormModel.h"

#include "Error.h"

namespace {
// A name outside ControlNames.h is a fault of the program: a misspelt objectName or a family
// number out of range would otherwise show nothing and read as a blank control.
void requireKnown(ControlName name) {
    if (!name.isKnown())
        throw ProgramError(
            QStringLiteral("Внутренняя ошибка программы: элемента окна «%1» нет").arg(name.toString()));
}
} // namespace

const ControlState& FormModel::state(ControlName name) const {
    static const ControlState none;
    requireKnown(name);
    auto it = m_controls.constFind(name);
    return it == m_controls.constEnd() ? none : *it;
}

ControlState& FormModel::edit(ControlName name) {
    requireKnown(name);
    // operator[] inserts a default ControlState on the first write, so contains() and names() list
    // only the controls that have been written.
    return m_controls[name];
}

// Each simple setter compares first and returns without emitting when the value is unchanged.
#define VENDRIX_SET(field, value, property)                                                                  \
    ControlState& s = edit(name);                                                                            \
    if (s.field == (value))                                                                                  \
        return;                                                                                              \
    s.field = (value);                                                                                       \
    emit changed(name, property);

void FormModel::setText(ControlName name, const QString& text) {
    VENDRIX_SET(text, text, Text)
}
void FormModel::setVisible(ControlName name, bool visible) {
    VENDRIX_SET(visible, visible, Visible)
}
void FormModel::setEnabled(ControlName name, bool enabled) {
    VENDRIX_SET(enabled, enabled, Enabled)
}
void FormModel::setFilled(ControlName name, bool filled) {
    VENDRIX_SET(filled, filled, Filled)
}
void FormModel::setLeft(ControlName name, int left) {
    VENDRIX_SET(left, left, Geometry)
}
void FormModel::setTop(ControlName name, int top) {
    VENDRIX_SET(top, top, Geometry)
}
void FormModel::setWidth(ControlName name, int width) {
    VENDRIX_SET(width, width, Geometry)
}
void FormModel::setMaximum(ControlName name, int maximum) {
    VENDRIX_SET(maximum, maximum, Maximum)
}
void FormModel::setTone(ControlName name, ::Tone tone) {
    VENDRIX_SET(tone, tone, Tone)
}

#undef VENDRIX_SET

bool FormModel::setChecked(ControlName name, bool checked) {
    ControlState& s = edit(name);
    if (s.checked == checked)
        return false;
    s.checked = checked;
    emit changed(name, Checked);
    return true;
}

void FormModel::setSize(ControlName name, int width, int height) {
    ControlState& s = edit(name);
    // A change of width, height or both goes out as a single Geometry signal.
    if (s.width == width && s.height == height)
        return;
    s.width = width;
    s.height = height;
    emit changed(name, Geometry);
}

void FormModel::setPosition(ControlName name, int position) {
    ControlState& s = edit(name);
    // A bar shows at most its maximum.
    position = qBound(0, position, qMax(0, s.maximum));
    if (s.position == position)
        return;
    s.position = position;
    emit changed(name, Position);
}

void FormModel::setFocus(ControlName name) {
    // Stores nothing: the request only goes out as a signal.
    emit focusRequested(name);
}
