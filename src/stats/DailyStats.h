#pragma once

#include "GridColumn.h"

#include <QObject>
#include <QString>
#include <QVector>

struct Context;
class Table;

// The totals of all the student's days, as shown under the list.
struct DailyTotals {
    QString time = QStringLiteral("00:00:00");
    QString characters = QStringLiteral("0");
    QString speed = QStringLiteral("0");
    QString errors = QStringLiteral("0");
    QString errorShare = QStringLiteral("0");
    friend bool operator==(const DailyTotals&, const DailyTotals&) = default;
};

// The per-day statistics: every day of the student from StatDate.db, with the totals of all
// days. While they are shown the table yields all the student's days; leaving them returns the
// table to the student's row of today, which the lesson relies on.
class DailyStats : public QObject {
    Q_OBJECT
public:
    explicit DailyStats(Context& ctx, QObject* parent = nullptr);

    void showDays();
    void leaveDays();
    const DailyTotals& totals() const { return m_totals; }

    static const QVector<GridColumn>& columns();
    // A day's speed from its characters and its time to the millisecond, rounded as a lesson's
    // panel works it out (the day's stored Skorost, kept as it always was, drops the milliseconds).
    static double daySpeed(const Table& days, int row);
    bool columnsCreated() const { return m_columnsCreated; }
    static const QString& headings(); // for a grid without settable titles
    static const QString NoStatisticsText;

signals:
    void totalsChanged();

private:
    Context& m_ctx;
    DailyTotals m_totals;
    bool m_columnsCreated = false;
};
