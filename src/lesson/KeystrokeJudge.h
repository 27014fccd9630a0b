#pragma once

#include <QDateTime>
#include <QString>

class KeyRecorder;
class Sound;
class TextLines;
class TypingField;
struct LessonOptions;
struct LessonState;

// The keystroke judge: whether a key is the one the text expects, and what it does to the
// cursor, the counts and the typing field. It keeps the cue under the expected character as a
// column of the current line; the lesson engine around it keeps the clocks and the phase.
class KeystrokeJudge {
public:
    // The cue under the source line.
    struct Cue {
        int column = -1; // 0-based cell in the current line; -1 before the line
        QString text;    // the expected character, "Enter", or empty
        bool enter = false;
    };
    // What the key-up of a line's last character leads to.
    enum class LineEnd { None, AwaitEnter, NextLine, TextDone };

    KeystrokeJudge(LessonState& lesson, TextLines& text, TypingField& field, KeyRecorder& recorder,
                   Sound& sound, const LessonOptions& options);

    const Cue& cue() const { return m_cue; }
    // The lesson's first line: its first character expected, the cue on it.
    void startText();
    // The cue before the line (at the lesson's start), and a cue that shows nothing (at its end).
    void resetCue() { m_cue = Cue{}; }
    void clearCue() { m_cue.text.clear(); }

    // A key-down of Enter or Backspace is taken only while awaited: true when it is refused
    // (then no key-press follows). An awaited Enter moves on to the next line.
    bool refuses(int key);
    // The character of a key-press at `now`: right, wrong or let through. False when no
    // character reaches the typing field.
    bool judge(QChar character, const QDateTime& now);
    // The key-up after a key-press: typing resumes after a Backspace that erased a wrong character.
    void release();
    // At a key-up: whether the line is done, and what follows.
    LineEnd endOfLine();

private:
    void right(const QDateTime& now);
    void wrong(QChar typed, const QDateTime& now);
    void startLine();
    void nextCue();  // the cue on the next character of the line
    void enterCue(); // the cue "Enter" after the line's end

    LessonState& m_lesson;
    TextLines& m_text;
    TypingField& m_field;
    KeyRecorder& m_recorder;
    Sound& m_sound;
    const LessonOptions& m_options;
    Cue m_cue;
};
