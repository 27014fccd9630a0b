// The live figures and the lesson clock.
#include "LessonEngine.h"

#include "LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Format.h"

namespace {
double seconds(const QDateTime& from, const QDateTime& to) {
    return from.msecsTo(to) / 1000.0;
}
// A percentage as a bar of 0..100, rounded as the figure beside it is.
int barOf(double percent) {
    return int(qMin<qint64>(Format::toInt(Format::fixed(percent, 0)), 100));
}
} // namespace

QDateTime LessonEngine::moment() const {
    return m_ctx.clock.nowUtc();
}

void LessonEngine::metricsKeyDown() {
    LessonState& s = m_ctx.lesson;
    const QDateTime now = moment();
    if (s.CharNo == 10) {
        s.ReactionTime = seconds(s.StartTime, now) / 10;
        m_progress.reaction = s.ReactionTime;
        s.LastKeyTime = now;
    }
    if (s.CharNo > 10) {
        const double interval = seconds(s.LastKeyTime, now);
        s.ArrhythmiaSum += qAbs(interval - s.ReactionTime);
        s.LastKeyTime = now;
        const double arrhythmia = s.ArrhythmiaSum / (s.CharNo - 10) * 100;
        m_progress.arrhythmia = arrhythmia;
        m_progress.rhythm = barOf(arrhythmia);
        // Until a millisecond has passed there is no speed to show yet.
        const double minutes = s.StartTime.msecsTo(now) / 60000.0;
        if (minutes > 0)
            m_progress.speed = s.CharNo / minutes;
    }
}

void LessonEngine::progressKeyUp() {
    if (m_total <= 0)
        return;
    m_progress.percentTyped = barOf(double(m_ctx.lesson.CharNo) / m_total * 100);
}

qint64 LessonEngine::lessonTime() const {
    const LessonState& s = m_ctx.lesson;
    // Before the first correct character the lesson clock has not started.
    return s.ClockStarted ? qMax<qint64>(0, s.StartTime.msecsTo(moment())) : 0;
}

void LessonEngine::tickLessonClock() {
    if (!m_lessonClock)
        return;
    const qint64 lesson = lessonTime();
    m_progress.elapsed = lesson;
    m_progress.today = lesson + m_end.earlierTimeToday();
    publish();
}
