#include "KeystrokeJudge.h"

#include "KeyRecorder.h"
#include "LessonEngine.h"
#include "LessonProgress.h"
#include "LessonState.h"
#include "TextLines.h"
#include "TypingField.h"
#include "platform/Sound.h"

#include <utility>

KeystrokeJudge::KeystrokeJudge(LessonState& lesson, TextLines& text, TypingField& field,
                               KeyRecorder& recorder, Sound& sound, const LessonOptions& options)
    : m_lesson(lesson), m_text(text), m_field(field), m_recorder(recorder), m_sound(sound),
      m_options(options) {}

void KeystrokeJudge::startText() {
    LessonState& s = m_lesson;
    s.LinesDone = 0;
    s.CurrentLine = m_text.line(0);
    s.LineLength = s.CurrentLine.size();
    s.CharNo = 1;
    s.Column = 1;
    s.BreakPending = false;
    nextCue();
}

bool KeystrokeJudge::refuses(int key) {
    LessonState& s = m_lesson;
    if (key == Key::Enter) {
        // At a break of lines that need no Enter, the Enter typed is the break.
        s.BreakPending = false;
        if (!s.AwaitingEnter)
            return true;
        s.AwaitingEnter = false;
        s.Accepting = true;
        s.SkipNextMismatch = true;
        m_text.deleteFirst();
        if (m_text.line(0).isEmpty())
            s.TextDone = true;
        else
            startLine();
        return false;
    }
    if (key == Key::Backspace) {
        if (!s.BackspaceDue)
            return true;
        s.BackspaceDue = false;
        return false;
    }
    return false;
}

bool KeystrokeJudge::judge(QChar character, const QDateTime& now) {
    LessonState& s = m_lesson;
    if (s.EscPressed)
        return true;
    if (!s.Accepting)
        return false;
    if (m_options.backspaceMode && s.BackspaceDue)
        return true;
    if (std::exchange(s.BreakPending, false) && character == QLatin1Char(' '))
        return false;
    const bool hasExpected = s.Column >= 1 && s.Column <= s.LineLength;
    if (hasExpected && character == s.CurrentLine.at(s.Column - 1)) {
        right(now);
        return true;
    }
    if (s.SkipNextMismatch) {
        s.SkipNextMismatch = false;
        return true;
    }
    wrong(character, now);
    return s.BackspaceDue;
}

void KeystrokeJudge::right(const QDateTime& now) {
    LessonState& s = m_lesson;
    if (!s.ClockStarted) {
        s.StartTime = now;
        s.ClockStarted = true;
    }
    if (s.CharNo > 1)
        m_recorder.right(now);
    else
        m_recorder.firstKey(s.CurrentLine.at(s.Column - 1)); // the lesson's first key is timed from nothing
    m_field.setInsertionMark(m_options.blindMode ? TypingField::Mark::Hidden : TypingField::Mark::Normal);
    s.CharNo += 1;
    s.Column += 1;
    if (s.Column - 1 != s.LineLength)
        nextCue();
}

void KeystrokeJudge::wrong(QChar typed, const QDateTime& now) {
    LessonState& s = m_lesson;
    m_sound.beep();
    // Before the lesson's first right key nothing has begun: a key typed then (a password typed
    // into the lesson by mistake) is no error of it, and counts nowhere.
    if (s.CharNo == 1)
        return;
    m_recorder.wrong(typed, now);
    s.ErrorCount += 1;
    // A key that comes while no character is expected (the next key of a fast typist, pressed
    // before the line's last key is up) is discarded as without backspace mode: there is
    // nothing to correct, and a correction left due would let the next line through unchecked.
    if (m_options.backspaceMode && s.Column <= s.LineLength) {
        m_field.setInsertionMark(TypingField::Mark::Wrong);
        s.BackspaceDue = true;
        s.Accepting = false;
    }
}

void KeystrokeJudge::release() {
    LessonState& s = m_lesson;
    // After the Backspace that erased a wrong character typing resumes, but never while an
    // Enter is awaited: the finished line must not be typed again.
    if (m_options.backspaceMode && !s.BackspaceDue && !s.AwaitingEnter)
        s.Accepting = true;
}

KeystrokeJudge::LineEnd KeystrokeJudge::endOfLine() {
    LessonState& s = m_lesson;
    if (!s.TextDone && s.Column - 1 != s.LineLength)
        return LineEnd::None;
    s.LinesDone += 1;
    if (s.TextDone || s.LinesDone == s.LineCount)
        return LineEnd::TextDone;
    enterCue();
    s.Column = 1;
    if (!m_options.noEnter) {
        s.AwaitingEnter = true;
        s.Accepting = false;
        return LineEnd::AwaitEnter;
    }
    s.AwaitingEnter = false;
    s.Accepting = true;
    s.SkipNextMismatch = false;
    s.BreakPending = !s.CurrentLine.endsWith(QLatin1Char(' '));
    m_text.deleteFirst();
    m_field.newLine();
    if (m_text.line(0).isEmpty())
        return LineEnd::TextDone;
    startLine();
    return LineEnd::NextLine;
}

void KeystrokeJudge::startLine() {
    LessonState& s = m_lesson;
    s.CurrentLine = m_text.line(0);
    s.LineLength = s.CurrentLine.size();
    m_cue.column = -1;
    m_cue.enter = false;
    nextCue();
}

void KeystrokeJudge::nextCue() {
    const LessonState& s = m_lesson;
    const bool hasExpected = s.Column >= 1 && s.Column <= s.CurrentLine.size();
    m_cue.text = hasExpected ? QString(s.CurrentLine.at(s.Column - 1)) : QString();
    m_cue.column += 1;
}

void KeystrokeJudge::enterCue() {
    m_cue.text = QStringLiteral("Enter");
    m_cue.enter = true;
    m_cue.column += 1;
}
