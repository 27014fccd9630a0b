#include "DailyStats.h"

#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "store/TableStore.h"

const QString DailyStats::NoStatisticsText = QStringLiteral("Статистики нет");

DailyStats::DailyStats(Context& ctx) : m_ctx(ctx) {}

const QVector<GridColumn>& DailyStats::columns() {
    static const QVector<GridColumn> list = {
        {QStringLiteral("Date"), QStringLiteral("Дата"), 72},
        {QStringLiteral("Time"), QStringLiteral("Время"), 64},
        {QStringLiteral("CharSumma"), QStringLiteral("Набрано"), 64},
        {QStringLiteral("Skorost"), QStringLiteral("Ср скор"), 64, 0},
        {QStringLiteral("Error"), QStringLiteral("Ошибок"), 64},
        {QStringLiteral("ErrorProc"), QStringLiteral("% ошибок"), 64},
    };
    return list;
}

const QString& DailyStats::headings() {
    static const QString text = QStringLiteral("    Дата    Время     Набрано  Ср скор  Ошибок   % ошибок");
    return text;
}

const QVector<TotalLabel>& DailyStats::totals() {
    static const QVector<TotalLabel> list = {
        {Ctl::Label16, 24},  {Ctl::Label17, 100}, {Ctl::Label18, 196},
        {Ctl::Label19, 260}, {Ctl::Label20, 324}, {Ctl::Label21, 388},
    };
    return list;
}

void DailyStats::initControls() {
    m_ctx.form.setText(Ctl::Memo3, headings());
    m_ctx.form.setText(Ctl::Label16, QStringLiteral("Всего:"));
    resetTotals();
}

void DailyStats::resetTotals() {
    m_ctx.form.setText(Ctl::Label17, QStringLiteral("00:00:00"));
    for (ControlName name : {Ctl::Label18, Ctl::Label19, Ctl::Label20, Ctl::Label21})
        m_ctx.form.setText(name, QStringLiteral("0"));
}

void DailyStats::tbsh5Show() {
    using namespace StatDateField;
    Table& t = m_ctx.store.tblStatDate;
    t.setFilter(QStringLiteral("(IdUser='%1')").arg(m_ctx.store.currentUserId()));
    t.first();
    resetTotals();
    m_columnsCreated = true;

    qint64 seconds = 0; // whole seconds: each addition drops the fraction of a second
    qint64 chars = 0;
    qint64 errors = 0;
    bool typed = false;
    for (; !t.eof(); t.next()) {
        seconds = (seconds * 1000 + t.asDuration(Time)) / 1000;
        chars += t.asInt(CharSumma);
        errors += t.asInt(Error);
        typed = typed || t.asInt(CharSumma) != 0;
    }
    if (!typed) {
        t.first();
        m_ctx.dialogs.information(NoStatisticsText);
        return;
    }
    t.last();

    // A total of a day or more is shown and used whole: 27 hours read 27:03:10.
    const double minutes = double(seconds / 3600 * 60 + seconds / 60 % 60) + double(seconds % 60) / 60;
    // Characters without any time (never written by a lesson) have no speed rather than an infinite one.
    const double speed = minutes > 0 ? chars / minutes : 0;
    const double errorShare = chars != 0 ? double(errors) / chars * 100 : 0;
    m_ctx.form.setText(Ctl::Label17, Format::timeText(seconds * 1000));
    m_ctx.form.setText(Ctl::Label18, QString::number(chars));
    m_ctx.form.setText(Ctl::Label19, Format::fixed(speed, 0));
    m_ctx.form.setText(Ctl::Label20, QString::number(errors));
    m_ctx.form.setText(Ctl::Label21, Format::fixed(errorShare, 2));
}

void DailyStats::tbsh5Exit() {
    Table& t = m_ctx.store.tblStatDate;
    t.setFilter(QStringLiteral("(IdUser='%1')and(Date='%2')")
                    .arg(m_ctx.store.currentUserId(), Format::shortDate(m_ctx.clock.today())));
    t.first();
}
