#include "DetailedPage.h"
#include "ui/Fonts.h"
#include "ui/WidgetState.h"

#include "StatsGrid.h"
#include "StatsStyle.h"
#include "stats/DetailedStats.h"
#include "store/TableStore.h"
#include "ui/FormBinder.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRadioButton>

DetailedPage::DetailedPage(const StatsServices& services, FormBinder& binder, QWidget* parent)
    : QWidget(parent), m_services(services), m_binder(binder) {
    setObjectName(QStringLiteral("DetailedPage"));
    m_gr = new StatsGrid(Ctl::gr.toString(), m_services.store.tblbukva, DetailedStats::columns(), this);
    m_gr->setGeometry(0, 0, 389, 169);
    m_gr2 = new StatsGrid(Ctl::gr2.toString(), m_services.store.tblbukva2, DetailedStats::columns(), this);
    m_gr2->setGeometry(0, 196, 389, 165);

    auto* legend = new QLabel(DetailedStats::fingerLegend(), this);
    legend->setObjectName(Ctl::Label22.toString());
    legend->setFont(Fonts::mono(11));
    legend->setGeometry(0, 176, 735, 14);

    addGroups();
    m_binder.join(this);
}

void DetailedPage::addGroups() {
    const QColor navy = WidgetState::resolve(Colors::Navy, palette());
    QHash<ControlName, QGroupBox*> boxes;
    for (const StatsRadioGroup& g : DetailedStats::groups()) {
        auto* box = new QGroupBox(g.caption, this);
        box->setObjectName(g.name.toString());
        box->setFont(Fonts::mono(13, true));
        box->setGeometry(g.geometry);
        boxes.insert(g.name, box);

        auto* header = new QLabel(g.headerLine, box);
        header->setFont(Fonts::mono(11, true));
        QPalette pal = header->palette();
        pal.setColor(QPalette::WindowText, navy);
        header->setPalette(pal);
        header->setGeometry(4, 15, g.geometry.width() - 8, 14);
    }
    for (const StatsRadioButton& b : DetailedStats::buttons()) {
        QGroupBox* box = boxes.value(b.group);
        auto* button = new QRadioButton(b.caption, box);
        button->setObjectName(b.name.toString());
        button->setFont(Fonts::ui(11));
        button->move(b.left, b.top);
        button->setFixedHeight(16);
        button->adjustSize();
        if (m_services.click) {
            // A click on the button already selected changes nothing and runs nothing.
            const ControlName name = b.name;
            connect(button, &QRadioButton::clicked, this, [this, name](bool checked) {
                if (m_services.form.setChecked(name, checked))
                    m_services.click(name);
                m_binder.apply(name, FormModel::Checked);
            });
        }
    }
}
