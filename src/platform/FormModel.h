#pragma once

#include "ControlName.h"
#include "Tone.h"

#include <QHash>
#include <QObject>
#include <QString>

// The state of a named control as the logic sees it. The window mirrors it onto the
// widget with the same objectName; a build without a window reads it directly.
struct ControlState {
    QString text;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    bool filled = false; // edge frames of the keyboard map
    int left = 0, top = 0, width = 0, height = 0;
    int position = 0, maximum = 100; // progress bars
    Tone tone = Tone::Normal;
};

// A table of named controls (ControlNames.h). Setters change one property and report the change
// only when the value really changes.
class FormModel : public QObject {
    Q_OBJECT
public:
    enum Property { Text, Visible, Enabled, Checked, Filled, Geometry, Position, Maximum, Tone };
    Q_ENUM(Property)

    // Naming a control that ControlNames.h does not declare throws ProgramError, in every build.
    const ControlState& state(ControlName name) const;
    bool contains(ControlName name) const { return m_controls.contains(name); }
    QList<ControlName> names() const { return m_controls.keys(); }

    QString text(ControlName name) const { return state(name).text; }
    bool isVisible(ControlName name) const { return state(name).visible; }
    bool isEnabled(ControlName name) const { return state(name).enabled; }
    bool isChecked(ControlName name) const { return state(name).checked; }
    bool isFilled(ControlName name) const { return state(name).filled; }
    int position(ControlName name) const { return state(name).position; }
    int maximum(ControlName name) const { return state(name).maximum; }
    ::Tone tone(ControlName name) const { return state(name).tone; }

    void setText(ControlName name, const QString& text);
    void setVisible(ControlName name, bool visible);
    void setEnabled(ControlName name, bool enabled);
    // Returns true when the checked state changed: the caller then runs the box's click handler.
    bool setChecked(ControlName name, bool checked);
    void setFilled(ControlName name, bool filled);
    void setLeft(ControlName name, int left);
    void setTop(ControlName name, int top);
    void setSize(ControlName name, int width, int height);
    void setWidth(ControlName name, int width);
    void setPosition(ControlName name, int position);
    void setMaximum(ControlName name, int maximum);
    void setTone(ControlName name, ::Tone tone);
    void setFocus(ControlName name);

signals:
    void changed(ControlName name, FormModel::Property property);
    void focusRequested(ControlName name);

private:
    ControlState& edit(ControlName name);
    QHash<ControlName, ControlState> m_controls;
};
