#include "Assessment.h"

#include "lesson/LessonState.h"
#include "platform/Context.h"
#include "store/TableStore.h"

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

Verdicts Assessment::judge(const LessonResult& result, const StudentNorms& norms) {
    Verdicts v;
    v.norms = norms;
    v.result = result;
    // A figure the lesson never came to (no speed without time, no arrhythmia before the
    // eleventh character) counts as 0.
    v.speedOk = result.speed.value_or(0) >= norms.speed;
    v.rhythmOk = result.arrhythmia.value_or(0) <= norms.arrhythmia;
    v.errorsOk = result.errorShare <= norms.errors;
    if (!result.complete())
        v.verdict = Verdicts::Verdict::Unfinished;
    else if (v.speedOk && v.rhythmOk && v.errorsOk)
        v.verdict = Verdicts::Verdict::Passed;
    else
        v.verdict = Verdicts::Verdict::Failed;
    return v;
}

StudentNorms Assessment::studentNorms() const {
    const Table& users = m_ctx.store.tbluser;
    return {int(users.asInt(UserField::Skorost)), int(users.asInt(UserField::Aritm)),
            int(users.asInt(UserField::Error))};
}

LessonVerdict Assessment::judgeLesson(const LessonResult& result) {
    m_verdicts = judge(result, studentNorms());
    // Tables that cannot be written take nothing: the button would only fail.
    m_verdicts.addable = m_ctx.store.writable();
    return m_verdicts.verdict;
}

void Assessment::tellVerdict() {
    emit judged(m_verdicts);
    if (m_verdicts.verdict != Verdicts::Verdict::Passed)
        return;
    // Nothing is added (the student stays on this exercise) without the hook, or when the
    // tables cannot be written, which the user was told at start.
    if (!m_ctx.hooks.addToSummary || !m_ctx.store.writable())
        return;
    // The exercise goes into the summary and the student on to the next exercise in one
    // change: an error or a crash leaves both done or neither.
    const Table& users = m_ctx.store.tbluser;
    m_ctx.hooks.addToSummary(m_ctx.lesson.WorkMode == WorkMode::Urok ? int(users.asInt(UserField::UrokN)) + 1
                                                                     : 0);
}
