#pragma once

#include <QObject>
#include <QString>

struct LessonState;

// Catches keystrokes typed while the keyboard is left on the Latin layout. The physical key is
// known from the key event's native scan code (an X11 keycode), so nothing is guessed from the
// letter: a Latin sign from a key whose Russian characters differ, while the text expects a
// character that is not a Latin letter, is set aside. It counts nowhere, and the warning stays
// up until a character of the Russian layout arrives.
class LayoutGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The key of the Russian layout (1..47 in the order of the per-key rows, SpaceKey for the
    // space bar) that an X11 keycode names; 0 for any other key or an unknown code.
    static int physicalKey(quint32 scanCode);
    static constexpr int SpaceKey = 48;

    // Decides about one key press of a running lesson. `expected` is the character the lesson
    // waits for, or a null QChar when it waits for none. Returns true when the keystroke is set
    // aside; a character of the Russian layout takes the warning down.
    bool check(quint32 scanCode, const QString& text, QChar expected);
    // A new lesson starts without the warning and with no keystroke set aside.
    void reset();

    bool warning() const { return m_warning; }
    // Keystrokes set aside in this lesson.
    int setAside() const { return m_setAside; }

    static const QString WarningText;

signals:
    void warningChanged(bool shown);

private:
    void setWarning(bool shown);

    bool m_warning = false;
    int m_setAside = 0;
};
