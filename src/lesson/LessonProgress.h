#pragma once

#include <QString>
#include <optional>

// Where a lesson is. Ready: the text is in and no key has come yet; Typing: from the first key.
// Loading: a big text file is being read. Finished also covers a lesson that stopped unstored.
enum class LessonPhase { Idle, Loading, Ready, Typing, Paused, Finished };

// The options of a lesson. Backspace mode, the hidden cue and the Enter option are fixed at the
// first key; the blind mode and the wider cue may change at any time; the countdown is fixed
// when it starts.
struct LessonOptions {
    bool backspaceMode = false; // a wrong character stays until a Backspace erases it
    bool hideCursor = false;    // no cue under the expected character
    bool noEnter = false;       // a line follows the one before without an Enter
    bool blindMode = false;     // typed characters are not shown
    bool wideCursor = false;    // the cue one pixel wider, against traces some screens leave
    bool countdown = false;     // a file lesson ends when its minutes are up
    int countdownMinutes = 5;
};

// What a lesson shows while it runs, told after every step that may change it. A figure without
// a value is not shown yet (or no longer).
struct LessonProgress {
    LessonPhase phase = LessonPhase::Idle;
    std::optional<int> typed;         // right characters so far
    std::optional<int> total;         // characters of the text
    std::optional<int> errors;        // told at every key-up and at the end
    std::optional<double> reaction;   // seconds a character took over the first ten
    std::optional<double> arrhythmia; // per cent, from the eleventh character
    std::optional<double> speed;      // characters a minute
    std::optional<qint64> elapsed;    // the lesson's time at the last tick, ms
    std::optional<qint64> today;      // today's time with this lesson's, ms
    int percentTyped = 0;             // 0..100
    int rhythm = 0;                   // the arrhythmia bar, 0..100
    qint64 countdownLeft = 0;         // the countdown shown, ms

    // The cue under the source line: the expected character, or "Enter" after the line's end.
    int column = -1; // 0-based character cell of the cue in the first source line; -1 none yet
    QString cue;
    bool enterCue = false;

    LessonOptions options;
    bool optionsOpen = true;   // backspace mode, hidden cue and Enter may still change
    bool enterOpen = true;     // the Enter option may still change (a file always goes without)
    bool countdownOpen = true; // the countdown may be switched
    bool stored = true;        // false when the finished lesson could not be stored
};

// The lines about a lesson that the status bar and the tab show; set at its start. A field
// without a value is left as it is. (The status bar names the student signed in, not the lesson.)
struct LessonHeading {
    std::optional<QString> title; // "Урок№ 3", "Текст ", "Слабые места", "Загрузка текста..."
    std::optional<QString> weakKeys;      // what a practice trains, while it is typed; empty: no line
    std::optional<bool> countdownOffered; // a file lesson may be timed
};
