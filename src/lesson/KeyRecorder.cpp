#include "KeyRecorder.h"

#include "LessonState.h"
#include "store/Filter.h"
#include "store/KeyRows.h"
#include "store/TableStore.h"

KeyRecorder::KeyRecorder(TableStore& store, LessonState& lesson)
    : m_store(store), m_lesson(lesson), m_weak(store) {}

void KeyRecorder::start() {
    if (!m_store.writable())
        return;
    m_store.clearExerciseKeys();
    m_weak.start(m_store.currentUserId());
    m_store.checkpoint();
}

void KeyRecorder::firstKey(QChar expected) {
    m_weak.firstKey(expected);
}

void KeyRecorder::finish() {
    if (m_store.writable())
        m_weak.finish();
}

const QString& KeyRecorder::keyFilter(QChar expected, const QString& id) {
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

void KeyRecorder::record(bool wrongKey, QChar typed, const QDateTime& now) {
    LessonState& s = m_lesson;
    const double reaction = s.LastRecordTime.msecsTo(now) / 1000.0;
    const bool hasExpected = s.Column >= 1 && s.Column <= s.LineLength;
    const QChar expected = hasExpected ? s.CurrentLine.at(s.Column - 1) : QChar();
    // A character that no key types (or the end of a line) has no row: nothing is recorded.
    // Tables that cannot be written were named at start: the lesson goes on without its rows.
    if (hasExpected && KeyRows::hasRow(expected) && m_store.writable()) {
        Table& keys = m_store.tblbukva2;
        const QString id = m_store.currentUserId();
        keys.setFilter(keyFilter(expected, id));
        if (expected == QLatin1Char(' '))
            keys.last();
        keys.edit();
        try {
            if (wrongKey) {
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
        if (wrongKey) {
            m_weak.wrongKey(expected, typed);
        } else {
            if (s.Column == 1)
                m_weak.breakPair();
            m_weak.correctKey(expected, reaction);
        }
    }
    s.LastRecordTime = now;
}
