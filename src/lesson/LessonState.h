#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// What the lesson types: an exercise of the base ("urok") or a text file ("fail").
enum class WorkMode { None, Urok, Fail };
// What the keyboard map shows: the current exercise ("urok") or the summary ("summa").
enum class StatSource { Urok, Summa };

// The record of a lesson's text position, counters and moments, which the lesson's parts and
// the lesson keyboard share. The lesson's phase and options are the engine's (LessonProgress).
// Moments are full date-times, so a lesson across midnight has positive spans.
struct LessonState {
    QString CurrentLine;
    ::StatSource StatSource = ::StatSource::Urok;
    ::WorkMode WorkMode = ::WorkMode::None;
    QString TextFileName;
    // A practice text that the next lesson of WorkMode "fail" types instead of asking for a file.
    QString PracticeText;
    // The weak keys that practice stresses ("опр"), shown while it is typed.
    QString PracticeKeys;
    int CharNo = 0;
    int LineCount = 0;
    int LinesDone = 0;
    int LineLength = 0;
    int Column = 0;
    int ErrorCount = 0;
    bool Accepting = true;
    bool AwaitingEnter = false;
    bool SkipNextMismatch = false;
    // Lines that follow without Enter met where the finished line has no space at its end: a
    // space typed there (or an Enter) is the break itself, counted nowhere.
    bool BreakPending = false;
    bool BackspaceDue = false;
    bool ClockStarted = false;
    bool ShiftLayer = false;
    bool TextDone = false;
    bool EscPressed = false;
    QDateTime PauseStart;
    QDateTime StartTime;
    QDateTime LastKeyTime;
    QDateTime LastRecordTime;
    QDateTime CountdownStart;
    double ReactionTime = 0;  // seconds
    double ArrhythmiaSum = 0; // seconds
};

Q_DECLARE_METATYPE(WorkMode)
Q_DECLARE_METATYPE(StatSource)
