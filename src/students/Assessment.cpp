#include "Assessment.h"

#include "lesson/LessonState.h"
#include "platform/Context.h"
#include "platform/Format.h"
#include "store/TableStore.h"

namespace {
// A result is read back from the text shown, so it counts as rounded as shown. A result that
// the lesson never showed reads as 0.
double shown(const QString& text) {
    return Format::toNumberOrZero(text);
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}
} // namespace

QString Verdicts::verdictText() const {
    switch (verdict) {
    case Verdict::Unfinished:
        return QStringLiteral("Упражнение не закончено");
    case Verdict::Failed:
        return QStringLiteral("Упражнение не зачтено");
    case Verdict::Passed:
        return QStringLiteral("Упражнение зачтено");
    }
    return QString();
}

Assessment::Assessment(Context& ctx) : m_ctx(ctx) {}

void Assessment::judgeExercise(const ShownResults& results) {
    Table& users = m_ctx.store.tbluser;
    Verdicts v;
    v.speedNorm = QString::number(users.asInt(UserField::Skorost));
    v.rhythmNorm = QString::number(users.asInt(UserField::Aritm));
    v.errorsNorm = QString::number(users.asInt(UserField::Error));

    v.speed = results.speed;
    v.rhythm = results.arrhythmia;
    // The lesson's own counters: the panel shows the errors only at the next key-up, which for
    // a key still down when the lesson ended comes after this.
    const double wrong = m_ctx.lesson.ErrorCount;
    const double typed = m_ctx.lesson.CharNo - 1;
    // Nothing typed correctly: no share to take, shown as 0.
    v.errors = Format::fixed(typed > 0 ? wrong / typed * 100 : 0.0, 2);

    v.speedOk = !(shown(v.speed) < shown(v.speedNorm));
    v.rhythmOk = shown(v.rhythmNorm) >= shown(v.rhythm);
    v.errorsOk = shown(v.errorsNorm) >= shown(v.errors);

    // A lesson that stopped before the speed, the arrhythmia or a single correct character was
    // shown has no results to judge; it counts as not finished, like a text not typed to its end.
    const bool finished = results.total == QString::number(m_ctx.lesson.CharNo - 1) &&
                          !isBlank(results.speed) && !isBlank(results.arrhythmia) && typed > 0;
    if (!finished)
        v.verdict = Verdicts::Verdict::Unfinished;
    else if (!(v.speedOk && v.rhythmOk && v.errorsOk))
        v.verdict = Verdicts::Verdict::Failed;
    else
        v.verdict = Verdicts::Verdict::Passed;
    // Tables that cannot be written take nothing: the button would only fail.
    v.addable = m_ctx.store.writable();
    m_verdicts = v;
    emit judged(m_verdicts);

    if (v.verdict != Verdicts::Verdict::Passed)
        return;
    // Nothing is added (the student stays on this exercise) without the hook, or when the
    // tables cannot be written, which the user was told at start.
    if (!m_ctx.hooks.addToSummary || !m_ctx.store.writable())
        return;
    // The exercise goes into the summary and the student on to the next exercise in one
    // change: an error or a crash leaves both done or neither.
    m_ctx.hooks.addToSummary(m_ctx.lesson.WorkMode == WorkMode::Urok ? int(users.asInt(UserField::UrokN)) + 1
                                                                     : 0);
}
