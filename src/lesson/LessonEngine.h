#pragma once

#include "KeyRecorder.h"
#include "KeystrokeJudge.h"
#include "LessonEnd.h"
#include "LessonProgress.h"
#include "LessonResult.h"
#include "TextFileLoader.h"
#include "TextLines.h"
#include "TypingField.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

struct Context;

// Key codes of key-down and key-up events that the lesson tells apart; any other key is
// passed as some other non-zero code.
namespace Key {
enum : int { Backspace = 8, Enter = 13, Shift = 16, Esc = 27, Other = 1 };
}

// A lesson: its start, every keystroke, the live figures, the pause, the countdown, the options
// and the end. It keeps its own phase and options, and tells what it shows as a LessonProgress
// (and a LessonHeading at its start); the window maps them onto its controls. The keystroke
// judge, the recorder of keys and the stored end are its parts; it coordinates them. Its two
// clocks (the lesson's time and the countdown) are ticked once a second by the trainer while
// lessonClockRunning() and countdownRunning() say so; clocksChanged() tells when they change.
class LessonEngine : public QObject {
    Q_OBJECT
public:
    explicit LessonEngine(Context& ctx);

    TextLines& retext() { return m_retext; }
    // The verdict of a finished lesson's result, judged once at its end and kept with it in
    // lessons.db; without one the lesson is kept as unfinished.
    using Judge = std::function<LessonVerdict(const LessonResult&)>;
    void setJudge(Judge judge) { m_judgeResult = std::move(judge); }
    // The result of the lesson that finished last.
    const LessonResult& result() const { return m_result; }
    TypingField& re() { return m_re; }
    const LessonProgress& progress() const { return m_progress; }
    const LessonOptions& options() const { return m_progress.options; }
    LessonPhase phase() const { return m_progress.phase; }
    // The lesson takes keys: its text is in, it is neither paused nor finished.
    bool isTyping() const;
    bool isPaused() const { return m_progress.phase == LessonPhase::Paused; }
    bool lessonClockRunning() const { return m_lessonClock; }
    bool countdownRunning() const { return m_countdownClock; }

    // --- Events of the typing field, in the order a key produces them ---
    // A key-down while `re` has the focus: Enter and Backspace are taken only while awaited,
    // then the key is noted (the first key fixes the options and starts the clocks), then the
    // field's own reaction (a Backspace that reaches it erases). Returns false when the
    // key-down was refused: then no key-press follows.
    bool keyDown(int key);
    // The character of that key, judged; the field inserts what is let through (character 13
    // starts a new line; other control characters insert nothing).
    void keyPress(QChar character);
    // The key-up: Esc ends the lesson (after 11 characters), a finished line moves on.
    void keyUp(int key);

    // "Загрузить из файла", before the lesson's tab comes up: the student chooses the text file
    // and a small one is read at once. False when there is nothing to type (the dialog
    // cancelled; the file refused, empty or shorter than a lesson), after saying why.
    bool chooseTextFile();
    // The lesson tab is shown: the text is read (an exercise of the base, a practice, or the
    // file chosen; one is asked for now if none was) and the lesson waits for its first key. A
    // text with nothing to type starts no lesson: the student tab comes back, with why.
    void startLesson();
    // The figures of the panel are blanked.
    void clearProgress();
    // Once a second while the lesson clock runs: the lesson's and the day's time.
    void tickLessonClock();
    // Once a second while the countdown runs: the time left, and the end when it is up.
    void tickCountdown();
    // The lesson ends: its result is made once and shown, judged, stored with the day's totals
    // and the confusions, the map shows the exercise and the verdict is told.
    void finishLesson();
    // The tables could not take the lesson's writes (the lab's server is gone): the lesson stops
    // where it is, unjudged and not added to the day, and the student tab comes back. The
    // keystrokes stored before stay as they are.
    void abandonLesson();
    // The lesson's tab went away without an end (the window came back to its start): the
    // lesson takes no more keys and its clocks stop; nothing is stored.
    void leaveLesson();
    // "Пауза" (also the keys Pause and F5): stops the lesson's clocks and covers its texts;
    // pressed again, the lesson goes on as if the paused time had not been.
    void togglePause();

    // --- Options ---
    void setBackspaceMode(bool on);
    void setCursorHidden(bool hidden);
    void setEnterOff(bool off);
    void setBlindMode(bool on);
    void setWideCursor(bool on);
    void setCountdown(bool on); // also shows the countdown's full length
    void setCountdownMinutes(int minutes);

    // The program's start values: no lesson, options off, clocks stopped.
    void reset();

signals:
    void progressChanged(const LessonProgress& progress);
    void headingChanged(const LessonHeading& heading);
    void clocksChanged();
    // The typing field should have the keyboard's focus.
    void focusWanted();
    // The finished exercise is on the map of the statistics tab.
    void exerciseShown();

private:
    // The steps of startLesson.
    void resetLessonState();
    void loadExercise();
    bool loadTextFile();
    void loadPracticeText(const QString& text);
    // False (the lesson refused) when the text is shorter than a lesson.
    bool settleText();
    static int characterCount(const QStringList& lines);
    // The lesson start after the text is chosen: lines, counters, the first character.
    void readyText();
    bool takeFile(const TextFile::Result& file); // false: the file was refused, and why was said
    void refuseFile();
    void fileLoaded(const TextFile::Result& file);

    void firstKey();
    void metricsKeyDown();
    void progressKeyUp();
    void lineEnd();
    void stopClocks();
    void setClocks(bool lesson, bool countdown);
    void pause();
    void resume();
    void showExerciseMap();
    // The finished lesson's result: the panel shows it, the judge gives its verdict, and the
    // row kept in lessons.db carries both.
    void makeResult();
    LessonRows::Row keptLesson(LessonVerdict verdict) const;
    // A practice's line of weak keys is the lesson's; it goes with it.
    void hideWeakKeys();
    // The lesson's state, as told: the cue follows the judge.
    void publish();
    void setHeading(LessonHeading heading);
    qint64 lessonTime() const; // milliseconds since the first correct character
    // The lesson's moments serve only for spans between them: they are taken in UTC (see Clock).
    QDateTime moment() const;

    Context& m_ctx;
    TextLines m_retext;
    TypingField m_re;
    LessonProgress m_progress;
    LessonHeading m_heading;
    KeyRecorder m_recorder;
    KeystrokeJudge m_judge;
    LessonEnd m_end;
    TextFileLoader m_loader;
    // The file chosen for the next file lesson: its path, and its text when it was read at once.
    struct ChosenFile {
        QString path;
        std::optional<TextFile::Result> file;
    };
    std::optional<ChosenFile> m_chosen;
    Judge m_judgeResult;
    LessonResult m_result;
    int m_total = 0; // characters of the lesson's text
    bool m_lessonClock = false;
    bool m_countdownClock = false;
    qint64 m_countdownLength = 0; // ms
    // What a pause stopped, to start again after it.
    LessonPhase m_phaseBeforePause = LessonPhase::Idle;
    bool m_lessonClockWasOn = false;
    bool m_countdownWasOn = false;
};
