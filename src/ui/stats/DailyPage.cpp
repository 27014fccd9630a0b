#include "DailyPage.h"
#include "ui/Fonts.h"

#include "DailyChart.h"
#include "ProgressChart.h"
#include "StatsGrid.h"
#include "StatsStyle.h"
#include "platform/Error.h"
#include "stats/DailyStats.h"
#include "store/TableStore.h"
#include "trainer/form/StatsForm.h"
#include "ui/FormBinder.h"

#include <QLabel>
#include <QPushButton>

namespace {
// The widths of the grid's columns, and the lefts of the totals under them ("Всего:" first).
const QVector<int> columnWidths = {72, 64, 64, 64, 64, 64};
constexpr int totalLefts[] = {24, 100, 196, 260, 324, 388};
constexpr int TotalsTop = 330;
} // namespace

DailyPage::DailyPage(const StatsServices& services, FormBinder& binder, QWidget* parent)
    : QWidget(parent), m_services(services), m_binder(binder) {
    setObjectName(QStringLiteral("DailyPage"));
    m_gr3 = new StatsGrid(Ctl::gr3.toString(), m_services.store.tblStatDate, DailyStats::columns(),
                          columnWidths, this);
    m_gr3->setGeometry(16, 4, 445, 321);

    const auto& totals = StatsForm::totalLabels();
    const int count = int(std::size(totalLefts));
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(i == 0 ? QStringLiteral("Всего:") : QString(), this);
        label->setObjectName(totals[i].toString());
        label->setFont(Fonts::mono(11, i == 0));
        // Each total reaches to the next one, the last to the grid's right edge.
        const int left = totalLefts[i];
        const int right = i + 1 < count ? totalLefts[i + 1] - 2 : 16 + 445;
        label->setGeometry(left, TotalsTop, right - left, 16);
    }

    m_chart = new DailyChart(m_services.store.tblStatDate, this);
    m_chart->setGeometry(470, 4, 263, 334);

    m_progress = new ProgressChart(this);
    m_progress->setGeometry(0, 0, 741, 362);
    m_progress->hide();
    m_progressToggle = new QPushButton(QStringLiteral("По урокам"), this);
    m_progressToggle->setObjectName(QStringLiteral("progressToggle"));
    m_progressToggle->setFont(Fonts::ui(11));
    m_progressToggle->setGeometry(636, 341, 97, 18);
    connect(m_progressToggle, &QPushButton::clicked, this, &DailyPage::toggleProgress);
    m_binder.join(this);
}

void DailyPage::toggleProgress() {
    const bool show = m_progress->isHidden();
    if (show)
        readProgress();
    m_progress->setVisible(show);
    // The chart covers the whole page, the grid's totals too; the button stays over it.
    m_progress->raise();
    m_progressToggle->raise();
    m_progressToggle->setText(show ? QStringLiteral("По дням") : QStringLiteral("По урокам"));
}

void DailyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_progress->isHidden())
        readProgress();
}

// The student whose statistics the page shows; nobody's lessons before a password is accepted.
void DailyPage::readProgress() {
    const qint64 id = m_services.store.currentUserId().toLongLong();
    std::optional<Progress::Chart> chart;
    try {
        if (id > 0 && m_services.store.tbllessons.isOpen())
            chart = Progress::read(m_services.store, id);
    } catch (const VendrixError&) {
        // A table that cannot be read leaves the chart empty; the lesson that tried saw the error.
        chart.reset();
    }
    m_progress->setChart(chart.value_or(Progress::Chart{}));
}
