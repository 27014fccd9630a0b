// The end of a lesson, the countdown and the lesson options.
#include "LessonEngine.h"

#include "LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Navigation.h"

#include <exception>

void LessonEngine::finishLesson() {
    LessonState& s = m_ctx.lesson;
    // The lesson takes no more keys and its clocks stop before anything is written, so that
    // neither a key nor a tick of the countdown can end it a second time.
    m_progress.phase = LessonPhase::Finished;
    s.TextDone = false;
    stopClocks();
    // The panel shows the errors that are stored, also of a key still down when the countdown ends.
    m_progress.errors = s.ErrorCount;
    publish();
    std::exception_ptr failed;
    try {
        // The lesson's own counters: the panel shows the errors only at the next key-up, which
        // for a key still down at the end comes after this.
        m_end.store(lessonTime(), s.CharNo - 1, s.ErrorCount);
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
    // The verdict reads the panel as it stands now.
    publish();
    if (m_ctx.hooks.judgeExercise)
        m_ctx.hooks.judgeExercise();
}

void LessonEngine::abandonLesson() {
    m_progress.phase = LessonPhase::Finished;
    m_ctx.lesson.TextDone = false;
    stopClocks();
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
