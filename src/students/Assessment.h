#pragma once

#include "lesson/LessonResult.h"
#include "store/Schema.h"

#include <QObject>
#include <QString>

struct Context;

// A student's three norms: the lowest speed, the highest arrhythmia and the highest share of
// errors that pass. The values here are those the registration offers: norms a beginner who
// types without errors passes with. The lowest speed allowed; the highest arrhythmia allowed,
// since nobody types with an even rhythm at first (a faultless beginner at a key a second shows
// some 20 to 40 %); and 5 % of errors, so that one slip in a short exercise does not fail it.
struct StudentNorms {
    int speed = 20;      // characters a minute
    int arrhythmia = 50; // per cent
    int errors = 5;      // per cent
};

// The judgement of a finished lesson: its result beside the norms, whether each figure keeps
// to its norm, and the verdict.
struct Verdicts {
    using Verdict = LessonVerdict;

    StudentNorms norms;
    LessonResult result;
    bool speedOk = false, rhythmOk = false, errorsOk = false;
    Verdict verdict = Verdict::Unfinished;
    // The exercise may be added to the summary by hand (the tables can be written).
    bool addable = false;

    QString verdictText() const;
};

// Judges a finished lesson against the current student's norms, and for a passed exercise adds
// it to the summary and, for an exercise of the base, moves the student on to the next exercise.
class Assessment : public QObject {
    Q_OBJECT
public:
    explicit Assessment(Context& ctx);

    // The verdict of a result against norms: a figure counts as rounded in the result, and one
    // equal to its norm passes. A lesson not typed to its end, or without a figure to judge,
    // is unfinished whatever its marks.
    static Verdicts judge(const LessonResult& result, const StudentNorms& norms);
    // The norms of the student whose lesson it is.
    StudentNorms studentNorms() const;

    // The lesson's end: judged once, against the student's norms; the verdict is kept with the
    // lesson before it is told.
    LessonVerdict judgeLesson(const LessonResult& result);
    // The verdict judged last is told; a pass is added to the summary.
    void tellVerdict();
    const Verdicts& verdicts() const { return m_verdicts; }

signals:
    // The verdict is in; for a pass it comes before the adding, which may fail.
    void judged(const Verdicts& verdicts);

private:
    Context& m_ctx;
    Verdicts m_verdicts;
};
