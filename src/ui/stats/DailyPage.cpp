#include "DailyPage.h"
#include "ui/Fonts.h"

#include "DailyChart.h"
#include "StatsGrid.h"
#include "StatsStyle.h"
#include "stats/DailyStats.h"
#include "store/TableStore.h"
#include "ui/FormBinder.h"

#include <QLabel>

DailyPage::DailyPage(const StatsServices& services, FormBinder& binder, QWidget* parent)
    : QWidget(parent), m_services(services), m_binder(binder) {
    setObjectName(QStringLiteral("DailyPage"));
    m_gr3 = new StatsGrid(Ctl::gr3.toString(), m_services.store.tblStatDate, DailyStats::columns(), this);
    m_gr3->setGeometry(16, 4, 445, 321);

    const auto& totals = DailyStats::totals();
    for (int i = 0; i < totals.size(); ++i) {
        const TotalLabel& t = totals[i];
        auto* label = new QLabel(i == 0 ? QStringLiteral("Всего:") : QString(), this);
        label->setObjectName(t.name.toString());
        label->setFont(Fonts::mono(11, i == 0));
        // Each total reaches to the next one, the last to the grid's right edge.
        const int right = i + 1 < totals.size() ? totals[i + 1].left - 2 : 16 + 445;
        label->setGeometry(t.left, DailyStats::TotalsTop, right - t.left, 16);
    }

    m_chart = new DailyChart(m_services.store.tblStatDate, this);
    m_chart->setGeometry(470, 4, 263, 352);
    m_binder.join(this);
}
