// The end of a lesson, the day's totals, the countdown and the lesson options.
#include "LessonEngine.h"

#include "LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "platform/Navigation.h"
#include "store/TableStore.h"

#include <exception>

void LessonEngine::FinishLesson() {
    LessonState& s = m_ctx.lesson;
    FormModel& f = m_ctx.form;
    // The lesson takes no more keys and its clocks stop before anything is written, so that
    // neither a key nor a tick of the countdown can end it a second time.
    m_finished = true;
    s.TextDone = false;
    stopClocks();
    // The panel shows the errors that are stored, also of a key still down when the countdown ends.
    f.setText(Ctl::Label5, QString::number(s.ErrorCount));
    std::exception_ptr failed;
    try {
        UpdateDailyTotals();
        if (m_ctx.store.writable())
            m_weak.finish();
    } catch (...) {
        failed = std::current_exception();
    }
    m_re.clear();
    m_retext.clear();
    f.setText(Ctl::re0, QString());
    if (failed) {
        // The lesson was not stored: it is not judged, and nothing of it can be added to the
        // summary. The window gives back its tabs; the write's own error is shown.
        f.setVisible(Ctl::btnAddStat, false);
        try {
            showLessonStatistics();
        } catch (...) {
            // The first error is the one the student has to see.
        }
        std::rethrow_exception(failed);
    }
    showLessonStatistics();
    if (m_ctx.hooks.judgeExercise)
        m_ctx.hooks.judgeExercise();
}

void LessonEngine::abandonLesson() {
    m_finished = true;
    m_ctx.lesson.TextDone = false;
    stopClocks();
    m_re.clear();
    m_retext.clear();
    m_ctx.form.setText(Ctl::re0, QString());
    m_ctx.form.setVisible(Ctl::btnAddStat, false);
    m_ctx.nav.windowShown(); // the student tab alone, as at the start
}

void LessonEngine::stopClocks() {
    FormModel& f = m_ctx.form;
    m_ctx.lesson.Paused = false;
    showPauseControls();
    f.setEnabled(Ctl::Timer1, false);
    if (m_ctx.lesson.WorkMode == WorkMode::Fail) {
        f.setEnabled(Ctl::Timer2, false);
        f.setText(Ctl::lblTime, QStringLiteral("00:00:00"));
        setChecked(Ctl::chbxTime, false);
        f.setEnabled(Ctl::chbxTime, true);
    }
}

void LessonEngine::showLessonStatistics() {
    FormModel& f = m_ctx.form;
    m_ctx.lesson.StatSource = StatSource::Urok;
    if (m_ctx.hooks.statUrok)
        m_ctx.hooks.statUrok();
    m_ctx.nav.lessonFinished();
    // The map shows the exercise in absolute values: title and view buttons say so, whatever
    // view was chosen after an earlier lesson.
    f.setText(Ctl::lbl1, QStringLiteral("абсолютная статистика текущего упражнения"));
    f.setText(Ctl::btnTblStat, QStringLiteral("Показать общ статист"));
    f.setText(Ctl::btnAbsOtn, QStringLiteral("Показать отн"));
}

void LessonEngine::UpdateDailyTotals() {
    const LessonState& s = m_ctx.lesson;
    const qint64 lesson = lessonTime();
    // The lesson's own counters: the panel shows the errors only at the next key-up, which for
    // a key still down at the end comes after this.
    const qint64 typed = s.CharNo - 1;
    const qint64 errors = s.ErrorCount;
    // Tables that cannot be written were named at start: the lesson is shown, not stored.
    if (!m_ctx.store.writable())
        return;

    Table& day = m_ctx.store.tblStatDate;
    try {
        addToDay(day, lesson, typed, errors);
    } catch (...) {
        // Nothing of a failed write stays pending for a later move to store.
        day.cancel();
        throw;
    }
}

void LessonEngine::addToDay(Table& day, qint64 lesson, qint64 typed, qint64 errors) {
    if (day.eof()) {
        const qint64 idUser = m_ctx.store.tbluser.asInt(UserField::IdUser);
        day.insert();
        day.setInt(StatDateField::IdUser, idUser);
        day.setDate(StatDateField::Date, m_ctx.clock.today());
        day.setDuration(StatDateField::Time, lesson);
        day.setInt(StatDateField::CharSumma, typed);
        day.setInt(StatDateField::Error, errors);
    } else {
        day.edit();
        day.setDuration(StatDateField::Time, day.asDuration(StatDateField::Time) + lesson);
        day.setInt(StatDateField::CharSumma, day.asInt(StatDateField::CharSumma) + typed);
        day.setInt(StatDateField::Error, day.asInt(StatDateField::Error) + errors);
    }
    const qint64 charSumma = day.asInt(StatDateField::CharSumma);
    const double minutes = (day.asDuration(StatDateField::Time) / 1000) / 60.0; // milliseconds dropped
    day.setFloat(StatDateField::Skorost, minutes > 0 ? Format::rounded(charSumma / minutes, 0) : 0.0);
    day.setFloat(StatDateField::ErrorProc,
                 charSumma > 0 ? Format::rounded(double(day.asInt(StatDateField::Error)) / charSumma * 100, 2)
                               : 0.0);
    day.post();
}

void LessonEngine::Timer2Timer() {
    const LessonState& s = m_ctx.lesson;
    const QDateTime end = s.CountdownStart.addMSecs(s.CountdownLength);
    const QDateTime now = moment();
    if (now < end)
        m_ctx.form.setText(Ctl::lblTime, Format::timeText(now.msecsTo(end)));
    else
        FinishLesson();
}

void LessonEngine::chbxTimeClick() {
    const qint64 minutes = m_ctx.form.position(Ctl::sped1);
    m_ctx.form.setText(Ctl::lblTime, Format::timeText(minutes * 60 * 1000));
    m_ctx.form.setFocus(Ctl::re);
}

void LessonEngine::chbxbackClick() {
    m_ctx.lesson.BackspaceMode = m_ctx.form.isChecked(Ctl::chbxback);
    m_ctx.form.setFocus(Ctl::re);
}

void LessonEngine::CheckBox1Click() {
    m_ctx.form.setVisible(Ctl::re0, !m_ctx.form.isChecked(Ctl::CheckBox1));
    m_ctx.form.setFocus(Ctl::re);
}

void LessonEngine::chbxEnterClick() {
    m_ctx.lesson.EnterRequired = !m_ctx.form.isChecked(Ctl::chbxEnter);
    m_ctx.form.setFocus(Ctl::re);
}

void LessonEngine::chbxfontClick() {
    m_ctx.lesson.BlindMode = m_ctx.form.isChecked(Ctl::chbxfont);
    m_ctx.form.setFocus(Ctl::re);
}

void LessonEngine::chbxArtClick() {
    const bool fix = m_ctx.form.isChecked(Ctl::chbxArt);
    m_ctx.lesson.ArtifactFix = fix;
    m_ctx.form.setWidth(Ctl::re0, fix ? 11 : 10);
    m_ctx.form.setFocus(Ctl::re);
}

void LessonEngine::rbtndownClick() {
    m_ctx.form.setTop(Ctl::pgcn, 0);
    m_ctx.form.setTop(Ctl::grbxHod, 388);
    m_ctx.form.setFocus(Ctl::re);
}

void LessonEngine::rbtnupClick() {
    m_ctx.form.setTop(Ctl::pgcn, 50);
    m_ctx.form.setTop(Ctl::grbxHod, 0);
    m_ctx.form.setFocus(Ctl::re);
}
