/*
 * Shows the current student's rows of StatDate.db and sums their time, characters and errors into
 * the totals text shown under the list; leaving narrows the table back to today's row. The speed
 * column is worked out per row by daySpeed rather than read from the stored Skorost.
 */
#include "DailyStats.h"

#include "lesson/LessonResult.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "store/TableStore.h"

const QString DailyStats::NoStatisticsText = QStringLiteral("Статистики нет");

DailyStats::DailyStats(Context& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

const QVector<GridColumn>& DailyStats::columns() {
    static const QVector<GridColumn> list = {
        {QStringLiteral("Date"), QStringLiteral("Дата")},
        {QStringLiteral("Time"), QStringLiteral("Время")},
        {QStringLiteral("CharSumma"), QStringLiteral("Набрано")},
        {QStringLiteral("Skorost"), QStringLiteral("Ср скор"), 0,
         [](const Table& t, int row) { return Figures::text(daySpeed(t, row), Figures::SpeedDecimals); }},
        {QStringLiteral("Error"), QStringLiteral("Ошибок")},
        {QStringLiteral("ErrorProc"), QStringLiteral("% ошибок")},
    };
    return list;
}

const QString& DailyStats::headings() {
    static const QString text = QStringLiteral("    Дата    Время     Набрано  Ср скор  Ошибок   % ошибок");
    return text;
}

void DailyStats::showDays() {
    using namespace StatDateField;
    Table& t = m_ctx.store.tblStatDate;
    t.setFilter(QStringLiteral("(IdUser='%1')").arg(m_ctx.store.currentUserId()));
    t.first();
    // The totals go back to their defaults and are announced before summing, so a student with
    // nothing typed sees zeros.
    m_totals = DailyTotals{};
    emit totalsChanged();
    m_columnsCreated = true;

    qint64 time = 0; // ms
    qint64 chars = 0;
    qint64 errors = 0;
    bool typed = false;
    for (; !t.eof(); t.next()) {
        time += t.asDuration(Time);
        chars += t.asInt(CharSumma);
        errors += t.asInt(Error);
        // Days without characters still add their time and errors; one day with characters is
        // enough to count as typed.
        typed = typed || t.asInt(CharSumma) != 0;
    }
    if (!typed) {
        // The cursor returns to the first day and the totals keep their zero defaults.
        t.first();
        m_ctx.dialogs.information(NoStatisticsText);
        return;
    }
    // The cursor is left on the last day once the sums are read.
    t.last();

    // A total of a day or more is shown and used whole: 27 hours read 27:03:10. The speed takes
    // the time to the millisecond, as the lesson's panel does; characters without any time
    // (never written by a lesson) have no speed rather than an infinite one.
    const double speed = Figures::speed(chars, time).value_or(0);
    // 1000 characters with 25 errors give 2.5, shown as 2,50 where the separator is a comma.
    const double errorShare = chars != 0 ? double(errors) / chars * 100 : 0;
    m_totals = {Format::timeText(time), QString::number(chars), Figures::text(speed, Figures::SpeedDecimals),
                QString::number(errors), Format::fixed(errorShare, 2)};
    emit totalsChanged();
}

double DailyStats::daySpeed(const Table& days, int row) {
    using namespace StatDateField;
    const std::optional<double> speed =
        Figures::speed(days.value(row, CharSumma).toLongLong(), days.value(row, Time).toLongLong());
    // A day with no time has no speed and shows 0.
    return Figures::rounded(speed.value_or(0), Figures::SpeedDecimals);
}

void DailyStats::leaveDays() {
    Table& t = m_ctx.store.tblStatDate;
    // Today's date enters the filter as the user's short date text, with its four-digit year.
    t.setFilter(QStringLiteral("(IdUser='%1')and(Date='%2')")
                    .arg(m_ctx.store.currentUserId(), Format::shortDate(m_ctx.clock.today())));
    t.first();
}
