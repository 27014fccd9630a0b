// The end of a lesson, the countdown and the lesson options.
#include "LessonEngine.h"

#include "LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Navigation.h"
#include "store/TableStore.h"

#include <QFileInfo>
#include <exception>

void LessonEngine::finishLesson() {
    LessonState& s = m_ctx.lesson;
    // The lesson takes no more keys and its clocks stop before anything is written, so that
    // neither a key nor a tick of the countdown can end it a second time.
    m_progress.phase = LessonPhase::Finished;
    s.TextDone = false;
    stopClocks();
    makeResult();
    hideWeakKeys();
    publish();
    std::exception_ptr failed;
    try {
        const LessonVerdict verdict = m_judgeResult ? m_judgeResult(m_result) : LessonVerdict::Unfinished;
        m_end.store(m_result, keptLesson(verdict));
    } catch (...) {
        failed = std::current_exception();
    }
    m_re.clear();
    m_retext.clear();
    m_judge.clearCue();
    if (failed) {
        // The lesson was not stored: it is not judged, and nothing of it can be added to the
        // summary. The window gives back its tabs; the write's own error is shown.
        m_progress.stored = false;
        publish();
        try {
            showExerciseMap();
        } catch (...) {
            // The first error is the one the student has to see.
        }
        std::rethrow_exception(failed);
    }
    showExerciseMap();
    publish();
    if (m_ctx.hooks.judgeExercise)
        m_ctx.hooks.judgeExercise();
}

void LessonEngine::makeResult() {
    const LessonState& s = m_ctx.lesson;
    // The lesson's own counters: the panel shows the errors only at the next key-up, which for a
    // key still down at the end comes after this.
    m_result =
        LessonResult::of(qMax(0, s.CharNo - 1), m_total, s.ErrorCount, lessonTime(), m_progress.arrhythmia);
    // The panel shows the result as it is judged and kept.
    m_progress.typed = m_result.characters;
    m_progress.errors = m_result.errors;
    m_progress.speed = m_result.speed;
    m_progress.arrhythmia = m_result.arrhythmia;
}

LessonRows::Row LessonEngine::keptLesson(LessonVerdict verdict) const {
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
    row.time = m_result.time;
    row.characters = m_result.characters;
    row.errors = m_result.errors;
    row.speed = m_result.speed.value_or(0);
    row.arrhythmia = m_result.arrhythmia.value_or(0);
    row.verdict = verdict;
    return row;
}

void LessonEngine::hideWeakKeys() {
    if (!m_heading.weakKeys || m_heading.weakKeys->isEmpty())
        return;
    LessonHeading h = m_heading;
    h.weakKeys = QString();
    setHeading(h);
}

void LessonEngine::abandonLesson() {
    m_progress.phase = LessonPhase::Finished;
    m_ctx.lesson.TextDone = false;
    stopClocks();
    hideWeakKeys();
    m_re.clear();
    m_retext.clear();
    m_judge.clearCue();
    m_progress.stored = false;
    publish();
    m_ctx.nav.windowShown(); // the student tab alone, as at the start
}

void LessonEngine::stopClocks() {
    setClocks(false, false);
    if (m_ctx.lesson.WorkMode == WorkMode::Fail) {
        // The countdown is off again, showing its full length if it was on.
        m_progress.countdownLeft = 0;
        if (m_progress.options.countdown) {
            m_progress.options.countdown = false;
            m_progress.countdownLeft = qint64(m_progress.options.countdownMinutes) * 60 * 1000;
            emit focusWanted();
        }
        m_progress.countdownOpen = true;
    }
}

// The map shows the exercise just typed, on the statistics tab with the other tabs back.
void LessonEngine::showExerciseMap() {
    m_ctx.lesson.StatSource = StatSource::Urok;
    if (m_ctx.hooks.showExerciseMap)
        m_ctx.hooks.showExerciseMap();
    m_ctx.nav.lessonFinished();
    emit exerciseShown();
}

void LessonEngine::tickCountdown() {
    if (!m_countdownClock)
        return;
    const QDateTime end = m_ctx.lesson.CountdownStart.addMSecs(m_countdownLength);
    const QDateTime now = moment();
    if (now < end) {
        m_progress.countdownLeft = now.msecsTo(end);
        publish();
    } else {
        finishLesson();
    }
}

// ---------------------------------------------------------------------------------------------
// Options

void LessonEngine::setBackspaceMode(bool on) {
    m_progress.options.backspaceMode = on;
    emit focusWanted();
    publish();
}

void LessonEngine::setCursorHidden(bool hidden) {
    m_progress.options.hideCursor = hidden;
    emit focusWanted();
    publish();
}

void LessonEngine::setEnterOff(bool off) {
    m_progress.options.noEnter = off;
    emit focusWanted();
    publish();
}

void LessonEngine::setBlindMode(bool on) {
    m_progress.options.blindMode = on;
    emit focusWanted();
    publish();
}

void LessonEngine::setWideCursor(bool on) {
    m_progress.options.wideCursor = on;
    emit focusWanted();
    publish();
}

void LessonEngine::setCountdown(bool on) {
    m_progress.options.countdown = on;
    m_progress.countdownLeft = qint64(m_progress.options.countdownMinutes) * 60 * 1000;
    emit focusWanted();
    publish();
}

void LessonEngine::setCountdownMinutes(int minutes) {
    m_progress.options.countdownMinutes = minutes;
    publish();
}
