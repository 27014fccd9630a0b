#pragma once

#include "Color.h"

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
    Color fontColor = Colors::Black;
};

// A table of named controls. Setters change one property and report the change
// only when the value really changes.
class FormModel : public QObject {
    Q_OBJECT
public:
    enum Property { Text, Visible, Enabled, Checked, Filled, Geometry, Position, Maximum, FontColor };
    Q_ENUM(Property)

    const ControlState& state(const QString& name) const;
    bool contains(const QString& name) const { return m_controls.contains(name); }
    QStringList names() const { return m_controls.keys(); }

    QString text(const QString& name) const { return state(name).text; }
    bool isVisible(const QString& name) const { return state(name).visible; }
    bool isEnabled(const QString& name) const { return state(name).enabled; }
    bool isChecked(const QString& name) const { return state(name).checked; }
    bool isFilled(const QString& name) const { return state(name).filled; }
    int position(const QString& name) const { return state(name).position; }
    int maximum(const QString& name) const { return state(name).maximum; }
    Color fontColor(const QString& name) const { return state(name).fontColor; }

    void setText(const QString& name, const QString& text);
    void setVisible(const QString& name, bool visible);
    void setEnabled(const QString& name, bool enabled);
    // Returns true when the checked state changed: the caller then runs the box's click handler.
    bool setChecked(const QString& name, bool checked);
    void setFilled(const QString& name, bool filled);
    void setLeft(const QString& name, int left);
    void setTop(const QString& name, int top);
    void setSize(const QString& name, int width, int height);
    void setWidth(const QString& name, int width);
    void setPosition(const QString& name, int position);
    void setMaximum(const QString& name, int maximum);
    void setFontColor(const QString& name, Color color);
    void setFocus(const QString& name);

signals:
    void changed(const QString& name, FormModel::Property property);
    void focusRequested(const QString& name);

private:
    ControlState& edit(const QString& name) { return m_controls[name]; }
    QHash<QString, ControlState> m_controls;
};
