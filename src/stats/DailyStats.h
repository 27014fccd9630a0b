#pragma once

#include "GridColumn.h"
#include "platform/ControlName.h"

#include <QString>
#include <QVector>

struct Context;

// A text of the totals line under gr3, each under its column.
struct TotalLabel {
    ControlName name;
    int left = 0;
};

// The tab tbsh5: every day of the student from StatDate.db in gr3, with the totals of all
// days under the list. While the tab is shown the table yields all the student's days;
// leaving it returns the table to the student's row of today, which the lesson relies on.
class DailyStats {
public:
    explicit DailyStats(Context& ctx);

    void tbsh5Show();
    void tbsh5Exit();

    static const QVector<GridColumn>& columns();
    bool columnsCreated() const { return m_columnsCreated; }
    static const QString& headings();           // Memo3, for a grid without settable titles
    static const QVector<TotalLabel>& totals(); // Label16 .. Label21, top 330
    static constexpr int TotalsTop = 330;
    static const QString NoStatisticsText;

    void initControls();

private:
    void resetTotals();

    Context& m_ctx;
    bool m_columnsCreated = false;
};
