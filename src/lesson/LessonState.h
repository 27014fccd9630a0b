#pragma once

#include <QDateTime>
#include <QString>

// The one record of lesson variables that the trainer's handlers share.
// Moments are full date-times, so a lesson across midnight has positive spans.
struct LessonState {
    QString CurrentLine;
    QString StatSource; // "urok": the map shows the current exercise; "summa": the summary
    QString WorkMode;   // "urok": an exercise of the base; "fail": a text file
    QString TextFileName;
    int CharNo = 0;
    int LineCount = 0;
    int LinesDone = 0;
    int LineLength = 0;
    int Column = 0;
    int ErrorCount = 0;
    bool Accepting = true;
    bool AwaitingEnter = false;
    bool SkipNextMismatch = false;
    bool EnterRequired = true;
    bool BackspaceMode = false;
    bool RecordingError = false;
    bool BackspaceDue = false;
    bool ClockStarted = false;
    bool ShiftLayer = false;
    bool TextDone = false;
    bool EscPressed = false;
    bool BlindMode = false;
    bool ArtifactFix = false;
    QDateTime StartTime;
    QDateTime LastKeyTime;
    QDateTime LastRecordTime;
    QDateTime CountdownStart;
    qint64 CountdownLength = 0; // milliseconds
    double ReactionTime = 0;    // seconds
    double ArrhythmiaSum = 0;   // seconds
};

inline const QString WorkModeUrok = QStringLiteral("urok");
inline const QString WorkModeFail = QStringLiteral("fail");
inline const QString StatSourceUrok = QStringLiteral("urok");
inline const QString StatSourceSumma = QStringLiteral("summa");
