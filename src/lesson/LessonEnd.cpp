/*
 * Adds a finished lesson's time, characters and errors to the day table's current row, then lets
 * the recorder finish. store hands addToDay to the store's endLesson together with the lesson's
 * row, so both go in one change. If that throws, the day table's pending edit is cancelled and the
 * error rethrown. addToDay creates the row when the table is at eof, otherwise adds to its totals,
 * then works out speed and error rate again from the summed values.
 */
#include "LessonEnd.h"

#include "KeyRecorder.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "store/TableStore.h"

LessonEnd::LessonEnd(TableStore& store, Clock& clock, KeyRecorder& recorder)
    : m_store(store), m_clock(clock), m_recorder(recorder) {}

void LessonEnd::store(const LessonResult& result, const LessonRows::Row& lesson) {
    // Tables that cannot be written were named at start: the lesson is shown, not stored.
    if (m_store.writable()) {
        Table& day = m_store.tblStatDate;
        try {
            m_store.endLesson([&] { addToDay(day, result.time, result.characters, result.errors); }, &lesson);
        } catch (...) {
            // Nothing of a failed write stays pending for a later move to store.
            day.cancel();
            throw;
        }
    }
    // Reached only after a successful write or when nothing is writable; a thrown write skips it.
    m_recorder.finish();
}

qint64 LessonEnd::earlierTimeToday() const {
    const Table& day = m_store.tblStatDate;
    // Zero when the day table has no current row.
    return day.eof() ? 0 : day.asDuration(StatDateField::Time);
}

void LessonEnd::addToDay(Table& day, qint64 lessonMs, qint64 typed, qint64 errors) {
    if (day.eof()) {
        const qint64 idUser = m_store.tbluser.asInt(UserField::IdUser);
        day.insert();
        day.setInt(StatDateField::IdUser, idUser);
        day.setDate(StatDateField::Date, m_clock.today());
        day.setDuration(StatDateField::Time, lessonMs);
        day.setInt(StatDateField::CharSumma, typed);
        day.setInt(StatDateField::Error, errors);
    } else {
        day.edit();
        day.setDuration(StatDateField::Time, day.asDuration(StatDateField::Time) + lessonMs);
        day.setInt(StatDateField::CharSumma, day.asInt(StatDateField::CharSumma) + typed);
        day.setInt(StatDateField::Error, day.asInt(StatDateField::Error) + errors);
    }
    const qint64 charSumma = day.asInt(StatDateField::CharSumma);
    // Whole seconds only: 90500 ms gives 1.5 minutes, so 300 characters give speed 200, and 6
    // errors give an error rate of 2.00.
    const double minutes = (day.asDuration(StatDateField::Time) / 1000) / 60.0; // milliseconds dropped
    day.setFloat(StatDateField::Skorost, minutes > 0 ? Format::rounded(charSumma / minutes, 0) : 0.0);
    day.setFloat(StatDateField::ErrorProc,
                 charSumma > 0 ? Format::rounded(double(day.asInt(StatDateField::Error)) / charSumma * 100, 2)
                               : 0.0);
    day.post();
}
