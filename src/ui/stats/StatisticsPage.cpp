#include "StatisticsPage.h"
#include "ui/Fonts.h"

#include "KeyboardMapWidget.h"
#include "StatsStyle.h"
#include "ui/FormBinder.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The assessment block stands left of the bottom key row, under the legend: a column of row
// captions, then the norms and the results, each value centred in its cell.
constexpr int NormLeft = 57;
constexpr int NormWidth = 31;
constexpr int FactLeft = 88;
constexpr int FactWidth = 40;
constexpr int BlockTop = 236;
constexpr int LineStep = 16;

} // namespace

StatisticsPage::StatisticsPage(const StatsServices& services, FormBinder& binder, QWidget* parent)
    : QWidget(parent), m_services(services), m_binder(binder) {
    setObjectName(QStringLiteral("StatisticsPage"));
    m_map = new KeyboardMapWidget(m_services.form, this);
    m_map->setGeometry(0, 0, 741, 362);

    addButton(Ctl::btnAbsOtn, QStringLiteral("Показать отн"), {180, 312, 153, 21});
    addButton(Ctl::btnTblStat, QStringLiteral("Показать общ статист"), {180, 336, 153, 21});
    addButton(Ctl::btnShift, QStringLiteral("SHIFT"), {488, 312, 97, 45});
    QPushButton* add = addButton(Ctl::btnAddStat, QStringLiteral("Добавить статистику\nв сводную таблицу"),
                                 {589, 312, 144, 45});
    if (!m_services.form.contains(Ctl::btnAddStat))
        add->hide(); // hidden until an assessment shows it
    addAssessment();
    // The picture has no widget per label: it is painted again when one of its entries changes.
    // The binder is the window's and may outlive the page.
    const QPointer<KeyboardMapWidget> map = m_map;
    for (ControlName name : m_map->names())
        m_binder.setApplier(name, [map](FormModel::Property property) {
            if (map &&
                (property == FormModel::Text || property == FormModel::Filled || property == FormModel::Tone))
                map->update();
        });
    m_binder.join(this);
}

QPushButton* StatisticsPage::addButton(ControlName name, const QString& text, const QRect& geometry) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name.toString());
    button->setFont(Fonts::ui(11));
    button->setGeometry(geometry);
    if (m_services.click)
        connect(button, &QPushButton::clicked, this, [this, name] { m_services.click(name); });
    return button;
}

void StatisticsPage::addAssessment() {
    auto label = [this](ControlName name, const QString& text, int left, int top, int width,
                        Qt::Alignment align, bool bold) {
        auto* l = new QLabel(text, this);
        if (!name.isNull())
            l->setObjectName(name.toString());
        l->setFont(Fonts::ui(11, bold));
        l->setAlignment(align | Qt::AlignVCenter);
        l->setGeometry(left, top, width, LineStep);
        return l;
    };
    // The heading over the narrow norm column may spill into its neighbours' empty heading cells.
    label({}, QStringLiteral("Норма"), NormLeft - 6, BlockTop, NormWidth + 12, Qt::AlignHCenter, true);
    label({}, QStringLiteral("Факт"), FactLeft, BlockTop, FactWidth, Qt::AlignHCenter, true);
    const char* rows[] = {"Скорость", "аритмия", "% ошибок"};
    const ControlName norms[] = {Ctl::lb1, Ctl::lb2, Ctl::lb3};
    const ControlName facts[] = {Ctl::lb4, Ctl::lb5, Ctl::lb6};
    for (int i = 0; i < 3; ++i) {
        const int top = BlockTop + LineStep * (i + 1);
        label({}, QString::fromUtf8(rows[i]), 2, top, NormLeft - 2, Qt::AlignLeft, false);
        label(norms[i], QString(), NormLeft, top, NormWidth, Qt::AlignHCenter, false);
        label(facts[i], QString(), FactLeft, top, FactWidth, Qt::AlignHCenter, true);
    }

    auto* verdict = new QTextEdit(this);
    verdict->setObjectName(Ctl::RichEdit1.toString());
    verdict->setReadOnly(true);
    verdict->setFont(Fonts::ui(11, true));
    verdict->setGeometry(640, 260, 93, 49);
    verdict->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verdict->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verdict->document()->setDocumentMargin(2);
    verdict->setFocusPolicy(Qt::NoFocus);

    // Under the block: the exercise's most frequent confusions, and the practice of the weak keys.
    QLabel* confusions =
        label(Ctl::confusionsLine, QString(), 2, BlockTop + LineStep * 4 + 2, 176, Qt::AlignLeft, false);
    confusions->setWordWrap(true);
    confusions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    confusions->setFixedHeight(2 * LineStep);
    addButton(Ctl::practiceButton, QStringLiteral("Тренировать слабые места"), {2, 336, 174, 21});
}
