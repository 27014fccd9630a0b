// The live metrics, the lesson clock and the per-key recording of a lesson.
#include "LessonEngine.h"

#include "LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "store/Filter.h"
#include "store/KeyRows.h"
#include "store/TableStore.h"

namespace {
double seconds(const QDateTime& from, const QDateTime& to) {
    return from.msecsTo(to) / 1000.0;
}
} // namespace

QDateTime LessonEngine::moment() const {
    return m_ctx.clock.nowUtc();
}

void LessonEngine::metricsKeyDown() {
    FormModel& f = m_ctx.form;
    LessonState& s = m_ctx.lesson;
    const QDateTime now = moment();
    if (s.CharNo == 10) {
        s.ReactionTime = seconds(s.StartTime, now) / 10;
        f.setText(Ctl::Label6, Format::fixed(s.ReactionTime, 3));
        s.LastKeyTime = now;
    }
    if (s.CharNo > 10) {
        const double interval = seconds(s.LastKeyTime, now);
        s.ArrhythmiaSum += qAbs(interval - s.ReactionTime);
        s.LastKeyTime = now;
        const double arrhythmia = s.ArrhythmiaSum / (s.CharNo - 10) * 100;
        f.setText(Ctl::Label8, Format::fixed(arrhythmia, 2));
        f.setPosition(Ctl::p7, int(qMin<qint64>(Format::toInt(Format::fixed(arrhythmia, 0)), 100)));
        // Until a millisecond has passed there is no speed to show yet.
        const double minutes = s.StartTime.msecsTo(now) / 60000.0;
        if (minutes > 0)
            f.setText(Ctl::Label9, Format::fixed(s.CharNo / minutes, 0));
    }
}

void LessonEngine::progressKeyUp() {
    if (m_total <= 0)
        return;
    const double percent = double(m_ctx.lesson.CharNo) / m_total * 100;
    m_ctx.form.setPosition(Ctl::p1, int(qMin<qint64>(Format::toInt(Format::fixed(percent, 0)), 100)));
}

qint64 LessonEngine::lessonTime() const {
    const LessonState& s = m_ctx.lesson;
    // Before the first correct character the lesson clock has not started.
    return s.ClockStarted ? qMax<qint64>(0, s.StartTime.msecsTo(moment())) : 0;
}

qint64 LessonEngine::dayTimeOfToday() const {
    const Table& day = m_ctx.store.tblStatDate;
    return day.eof() ? 0 : day.asDuration(StatDateField::Time);
}

void LessonEngine::Timer1Timer() {
    const qint64 lesson = lessonTime();
    m_ctx.form.setText(Ctl::Label7, Format::timeText(lesson));
    m_ctx.form.setText(Ctl::stbar1Today, Format::timeText(lesson + dayTimeOfToday()));
}

Color LessonEngine::p7GetColor(int index) {
    if (index <= 2)
        return Colors::Green;
    if (index <= 6)
        return Colors::Lime;
    if (index <= 15)
        return Colors::Yellow;
    if (index <= 30)
        return Colors::Red;
    return Colors::Maroon;
}

const QString& LessonEngine::keyFilter(QChar expected, const QString& id) {
    if (id != m_keyFiltersId) {
        m_keyFilters.clear();
        m_keyFiltersId = id;
    }
    auto it = m_keyFilters.find(expected);
    if (it == m_keyFilters.end()) {
        // The space is the student's last row, found in the student's view, never by its character.
        const QString filter = expected == QLatin1Char(' ')
                                   ? QStringLiteral("IdUser='") + id + QLatin1Char('\'')
                                   : QStringLiteral("(IdUser='") + id + QStringLiteral("')and(Bukva=") +
                                         Filter::quote(QString(expected)) + QLatin1Char(')');
        it = m_keyFilters.insert(expected, filter);
    }
    return *it;
}

void LessonEngine::StatRecord(QChar typed) {
    LessonState& s = m_ctx.lesson;
    const QDateTime now = moment();
    const double reaction = seconds(s.LastRecordTime, now);
    const bool hasExpected = s.Column >= 1 && s.Column <= s.LineLength;
    const QChar expected = hasExpected ? s.CurrentLine.at(s.Column - 1) : QChar();
    // A character that no key types (or the end of a line) has no row: nothing is recorded.
    // Tables that cannot be written were named at start: the lesson goes on without its rows.
    if (hasExpected && KeyRows::hasRow(expected) && m_ctx.store.writable()) {
        Table& keys = m_ctx.store.tblbukva2;
        const QString id = m_ctx.store.currentUserId();
        keys.setFilter(keyFilter(expected, id));
        if (expected == QLatin1Char(' '))
            keys.last();
        keys.edit();
        try {
            if (s.RecordingError) {
                keys.setInt(BukvaField::Error, keys.asInt(BukvaField::Error) + 1);
            } else {
                keys.setInt(BukvaField::Summa, keys.asInt(BukvaField::Summa) + 1);
                keys.setFloat(BukvaField::Time, keys.asFloat(BukvaField::Time) + reaction);
            }
            keys.post();
        } catch (...) {
            // The keystroke is neither counted nor kept for the next one to write.
            keys.cancel();
            throw;
        }
        if (s.RecordingError) {
            m_weak.wrongKey(expected, typed);
        } else {
            if (s.Column == 1)
                m_weak.breakPair();
            m_weak.correctKey(expected, reaction);
        }
    }
    s.LastRecordTime = now;
}
