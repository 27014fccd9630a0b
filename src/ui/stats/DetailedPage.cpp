/*
 * Builds the detailed statistics tab. It holds two read-only grids over the summary and exercise
 * tables with the finger legend between them, and beside them the radio-button groups listed by
 * StatsForm. The binder takes the finished page. A user's click on a radio button writes into the
 * form model and, if that changed the model, runs the click service. When a weak-spots service
 * exists, a view can cover the whole tab, switched by a button that stays on top.
 */
#include "DetailedPage.h"
#include "ui/Fonts.h"
#include "ui/WidgetState.h"

#include "StatsGrid.h"
#include "StatsStyle.h"
#include "WeakSpotsView.h"
#include "stats/DetailedStats.h"
#include "store/TableStore.h"
#include "trainer/form/StatsForm.h"
#include "ui/FormBinder.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QVector<int> columnWidths = {40, 64, 48, 64, 80, 48};

// Where the radio buttons stand in their group: the sorts (four ascending, the finger order,
// four descending) and the fingers (left hand, right hand, every finger), as DetailedStats
// lists them; the same in both tables' groups.
constexpr QPoint sortPlaces[9] = {{4, 32},   {4, 48},   {4, 64},   {4, 80},  {116, 60},
                                  {228, 32}, {228, 48}, {228, 64}, {228, 80}};
// Indexed by a button's option, like sortPlaces; each button's sort flag chooses which table
// applies.
constexpr QPoint fingerPlaces[9] = {{4, 28},   {4, 44},   {48, 28},  {48, 44}, {272, 44},
                                    {272, 28}, {224, 44}, {224, 28}, {144, 36}};

// Any name other than the three tested falls through to the bottom rectangle.
QRect groupGeometry(ControlName group) {
    if (group == Ctl::LMDGroupBox4)
        return {392, 0, 341, 101};
    if (group == Ctl::LMDGroupBox5)
        return {392, 101, 341, 69};
    if (group == Ctl::LMDGroupBox2)
        return {392, 192, 341, 101};
    return {392, 292, 341, 69};
}

} // namespace

DetailedPage::DetailedPage(const StatsServices& services, FormBinder& binder, QWidget* parent)
    : QWidget(parent), m_services(services), m_binder(binder) {
    setObjectName(QStringLiteral("DetailedPage"));
    m_gr = new StatsGrid(Ctl::gr.toString(), m_services.store.tblbukva, DetailedStats::columns(),
                         columnWidths, this);
    m_gr->setGeometry(0, 0, 389, 169);
    m_gr2 = new StatsGrid(Ctl::gr2.toString(), m_services.store.tblbukva2, DetailedStats::columns(),
                          columnWidths, this);
    m_gr2->setGeometry(0, 196, 389, 165);

    auto* legend = new QLabel(DetailedStats::fingerLegend(), this);
    legend->setObjectName(Ctl::Label22.toString());
    legend->setFont(Fonts::mono(11));
    legend->setGeometry(0, 176, 735, 14);

    // join comes after both builders, so the radio buttons and the toggle already exist as
    // children when the binder takes the page.
    addGroups();
    addWeakSpots();
    m_binder.join(this);
}

// The weak spots take the whole tab; the button that switches sits in the title row of the
// first group, above either face.
void DetailedPage::addWeakSpots() {
    // With no weak-spots service, neither the view nor the button is made; toggleWeakSpots and
    // shownGrids check m_weak for this case.
    if (!m_services.weak)
        return;
    m_weak = new WeakSpotsView(*m_services.weak, this);
    m_weak->setGeometry(0, 0, 741, 362);
    m_weak->hide();
    m_weakToggle = new QPushButton(QStringLiteral("Слабые места"), this);
    m_weakToggle->setObjectName(QStringLiteral("weakSpotsToggle"));
    m_weakToggle->setFont(Fonts::ui(11));
    m_weakToggle->setGeometry(636, 0, 97, 17);
    m_weakToggle->raise();
    connect(m_weakToggle, &QPushButton::clicked, this, &DetailedPage::toggleWeakSpots);
}

void DetailedPage::toggleWeakSpots() {
    if (!m_weak)
        return;
    // Each click flips the view between hidden and shown, and the caption names the face the next
    // click will show.
    const bool show = m_weak->isHidden();
    m_weak->setVisible(show);
    m_weakToggle->setText(show ? QStringLiteral("Клавиши") : QStringLiteral("Слабые места"));
    // Raising the button on every switch keeps it above the full-tab view.
    m_weakToggle->raise();
}

QList<QTableView*> DetailedPage::shownGrids() const {
    // While the weak-spots view is shown, its grids replace the two per-character grids.
    if (m_weak && !m_weak->isHidden())
        return m_weak->grids();
    return {m_gr, m_gr2};
}

void DetailedPage::addGroups() {
    // Navy is resolved once against the page palette and given to every group's header line.
    const QColor navy = WidgetState::resolve(Colors::Navy, palette());
    QHash<ControlName, QGroupBox*> boxes;
    for (const StatsForm::RadioGroup& g : StatsForm::radioGroups()) {
        auto* box = new QGroupBox(g.caption, this);
        box->setObjectName(g.name.toString());
        box->setFont(Fonts::mono(13, true));
        const QRect geometry = groupGeometry(g.name);
        box->setGeometry(geometry);
        boxes.insert(g.name, box);

        auto* header = new QLabel(g.headerLine, box);
        header->setFont(Fonts::mono(11, true));
        QPalette pal = header->palette();
        pal.setColor(QPalette::WindowText, navy);
        header->setPalette(pal);
        header->setGeometry(4, 15, geometry.width() - 8, 14);
    }
    for (const StatsForm::RadioButton& b : StatsForm::radioButtons()) {
        QGroupBox* box = boxes.value(b.group);
        auto* button = new QRadioButton(b.caption, box);
        button->setObjectName(b.name.toString());
        button->setFont(Fonts::ui(11));
        // The same option index places a button in either table, depending on whether it sorts or
        // filters by finger.
        button->move(b.sort ? sortPlaces[b.option] : fingerPlaces[b.option]);
        button->setFixedHeight(16);
        // The height is fixed at 16 pixels; adjustSize then only fits the width to the caption.
        button->adjustSize();
        // Without a click service no handler is connected, so a click never reaches the form
        // model.
        if (m_services.click) {
            // A click on the button already selected changes nothing and runs nothing.
            const ControlName name = b.name;
            connect(button, &QRadioButton::clicked, this, [this, name](bool checked) {
                if (m_services.form.setChecked(name, checked))
                    m_services.click(name);
                // Runs whether or not the model changed, so the widget is set back to the model's
                // checked state.
                m_binder.apply(name, FormModel::Checked);
            });
        }
    }
}
