#pragma once

#include <QObject>
#include <QString>

struct Context;

// The lesson's results as its panel shows them, so that a result counts as rounded as shown.
// A result the lesson never showed is blank.
struct ShownResults {
    QString speed;      // characters a minute
    QString arrhythmia; // %
    QString total;      // characters in the text
};

// The judgement of a finished exercise: each norm beside its result with whether the result
// keeps to it, and the verdict.
struct Verdicts {
    enum class Verdict { Unfinished, Failed, Passed };

    QString speedNorm, rhythmNorm, errorsNorm;
    QString speed, rhythm, errors;
    bool speedOk = false, rhythmOk = false, errorsOk = false;
    Verdict verdict = Verdict::Unfinished;
    // The exercise may be added to the summary by hand (the tables can be written).
    bool addable = false;

    QString verdictText() const;
};

// Judges a finished lesson against the current student's norms, and for a passed exercise adds
// it to the summary and, for an exercise of the base, moves the student to the next exercise.
class Assessment : public QObject {
    Q_OBJECT
public:
    explicit Assessment(Context& ctx);

    void judgeExercise(const ShownResults& results);
    const Verdicts& verdicts() const { return m_verdicts; }

signals:
    // The verdict is in; for a pass it comes before the adding, which may fail.
    void judged(const Verdicts& verdicts);

private:
    Context& m_ctx;
    Verdicts m_verdicts;
};
