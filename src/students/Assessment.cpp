#include "Assessment.h"

#include "lesson/LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"

#include <QFileInfo>

namespace {
constexpr ControlName kVerdict = Ctl::RichEdit1;

// A result is read back from the text just written, so it counts as rounded as shown.
// A label that the lesson never filled reads as 0.
double shown(const FormModel& form, ControlName name) {
    return Format::toNumberOrZero(form.text(name));
}

bool isBlank(const FormModel& form, ControlName name) {
    return form.text(name).trimmed().isEmpty();
}
} // namespace

Assessment::Assessment(Context& ctx) : m_ctx(ctx) {}

void Assessment::Zachet() {
    FormModel& form = m_ctx.form;
    Table& users = m_ctx.store.tbluser;

    form.setText(Ctl::lb1, QString::number(users.asInt(UserField::Skorost)));
    form.setText(Ctl::lb2, QString::number(users.asInt(UserField::Aritm)));
    form.setText(Ctl::lb3, QString::number(users.asInt(UserField::Error)));

    form.setText(Ctl::lb4, form.text(Ctl::Label9));
    form.setText(Ctl::lb5, form.text(Ctl::Label8));
    // The lesson's own counters: the panel shows the errors only at the next key-up, which for
    // a key still down when the lesson ended comes after this.
    const double wrong = m_ctx.lesson.ErrorCount;
    const double typed = m_ctx.lesson.CharNo - 1;
    // Nothing typed correctly: no share to take, shown as 0.
    form.setText(Ctl::lb6, Format::fixed(typed > 0 ? wrong / typed * 100 : 0.0, 2));

    const bool speedOk = !(shown(form, Ctl::lb4) < shown(form, Ctl::lb1));
    const bool rhythmOk = shown(form, Ctl::lb2) >= shown(form, Ctl::lb5);
    const bool errorsOk = shown(form, Ctl::lb3) >= shown(form, Ctl::lb6);
    form.setFontColor(Ctl::lb4, speedOk ? Colors::Green : Colors::Red);
    form.setFontColor(Ctl::lb5, rhythmOk ? Colors::Green : Colors::Red);
    form.setFontColor(Ctl::lb6, errorsOk ? Colors::Green : Colors::Red);

    // A lesson that stopped before the speed, the arrhythmia or a single correct character was
    // shown has no results to judge; it counts as not finished, like a text not typed to its end.
    const bool finished = form.text(Ctl::Label4) == QString::number(m_ctx.lesson.CharNo - 1) &&
                          !isBlank(form, Ctl::Label9) && !isBlank(form, Ctl::Label8) && typed > 0;

    const auto verdict = [&](const QString& text, Color color, LessonVerdict kept) {
        keepLesson(kept, shown(form, Ctl::lb4), shown(form, Ctl::lb5));
        form.setText(kVerdict, QString());
        form.setFontColor(kVerdict, color);
        form.setText(kVerdict, text);
        // Tables that cannot be written take nothing: the button would only fail.
        form.setVisible(Ctl::btnAddStat, m_ctx.store.writable());
    };

    if (!finished) {
        verdict(QStringLiteral("Упражнение не закончено"), Colors::Yellow, LessonVerdict::Unfinished);
        return;
    }
    if (!(speedOk && rhythmOk && errorsOk)) {
        verdict(QStringLiteral("Упражнение не зачтено"), Colors::Red, LessonVerdict::Failed);
        return;
    }
    verdict(QStringLiteral("Упражнение зачтено"), Colors::Green, LessonVerdict::Passed);
    // Nothing is added (the student stays on this exercise) without the hook, or when the
    // tables cannot be written, which the user was told at start.
    if (!m_ctx.hooks.addToSummary || !m_ctx.store.writable())
        return;
    // The exercise goes into the summary and the student on to the next exercise in one
    // change: an error or a crash leaves both done or neither.
    m_ctx.hooks.addToSummary(m_ctx.lesson.WorkMode == WorkMode::Urok ? int(users.asInt(UserField::UrokN)) + 1
                                                                     : 0);
}

void Assessment::keepLesson(LessonVerdict verdict, double speed, double arrhythmia) {
    // Tables that cannot be written were named at start: the lesson is judged, not kept.
    if (!m_ctx.store.writable())
        return;
    const LessonState& s = m_ctx.lesson;
    const Table& users = m_ctx.store.tbluser;
    const QDateTime now = m_ctx.clock.now();
    LessonRows::Row row;
    row.idUser = users.asInt(UserField::IdUser);
    // Kept before a pass moves the student on: the exercise is the one just typed.
    if (s.WorkMode == WorkMode::Urok)
        row.exercise = int(users.asInt(UserField::UrokN));
    else
        row.file = s.TextFileName.isEmpty() ? QStringLiteral("текст") : QFileInfo(s.TextFileName).fileName();
    row.date = now.date();
    row.ended = now.time();
    row.time = s.ClockStarted ? qMax<qint64>(0, s.StartTime.msecsTo(m_ctx.clock.nowUtc())) : 0;
    row.characters = qMax(0, s.CharNo - 1);
    row.errors = s.ErrorCount;
    row.speed = speed;
    row.arrhythmia = arrhythmia;
    row.verdict = verdict;
    LessonRows::append(m_ctx.store, row);
}
