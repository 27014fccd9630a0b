#pragma once

#include <QList>
#include <QObject>
#include <QString>

struct LessonState;

// The keyboard under the typing field of a lesson, as data: which key the lesson waits for,
// which finger presses it and which Shift goes with it, and the key a wrong keystroke hit. The
// character keys are those of the statistics map; the space bar, both Shift keys and Enter
// complete them. The window only paints what this says.
class LessonKeyboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Keys 1..47 are the character keys of the map; then these.
    enum Special : int { Space = 48, LeftShift = 49, RightShift = 50, Enter = 51 };
    static constexpr int LastKey = Enter;
    // Not a key: the line that names the finger, repainted with the keys.
    static constexpr int FingerCaption = 0;

    struct Hint {
        int key = 0;    // 0: nothing is awaited
        int finger = 0; // 1..9 as in the per-key rows
        int shift = 0;  // LeftShift, RightShift or 0
        friend bool operator==(const Hint&, const Hint&) = default;
    };

    // The key, finger and Shift of a character; key 0 when no key of the layout types it.
    static Hint hintFor(QChar expected);
    static Hint enterHint();
    // "левый мизинец" … "правый мизинец", "большой палец"; empty for 0.
    static QString fingerName(int finger);
    static int fingerOf(int key);
    // The key that types a character in either layer (1..47 or Space), or 0.
    static int keyOf(QChar character);

    // The lower and upper character of a character key; "Shift", "Enter" or empty otherwise.
    static QString lowerLabel(int key);
    static QString upperLabel(int key);
    // The home-row keys а and о, which carry a mark.
    static bool isHomeKey(int key);

    Hint hint() const { return m_hint; }
    int flashed() const { return m_flashed; }
    bool labelsShown() const { return m_labelsShown; }

    // The hint from the lesson's state: Enter while it is awaited, else the expected character.
    void follow(const LessonState& lesson);
    // A wrong keystroke hit `key`; 0 takes the flash away.
    void flash(int key);
    // Blind typing hides the key labels; the highlight and the finger stay.
    void setLabelsShown(bool shown);

signals:
    // The keys whose look changed (FingerCaption for the finger's name).
    void changed(const QList<int>& keys);

private:
    Hint m_hint;
    int m_flashed = 0;
    bool m_labelsShown = true;
};
