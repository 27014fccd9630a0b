#include "StatisticsPage.h"

#include "ControlMirror.h"
#include "KeyboardMapWidget.h"
#include "StatsStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The assessment block stands left of the bottom key row, under the legend.
constexpr int NormLeft = 50;
constexpr int FactLeft = 89;
constexpr int CellWidth = 39;
constexpr int BlockTop = 236;
constexpr int LineStep = 16;

} // namespace

StatisticsPage::StatisticsPage(const StatsServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("StatisticsPage"));
    m_mirror = new ControlMirror(m_services.form, this);
    m_map = new KeyboardMapWidget(m_services.form, this);
    m_map->setGeometry(0, 0, 741, 362);

    addButton(QStringLiteral("btnAbsOtn"), QStringLiteral("Показать отн"), {180, 312, 153, 21});
    addButton(QStringLiteral("btnTblStat"), QStringLiteral("Показать общ статист"), {180, 336, 153, 21});
    addButton(QStringLiteral("btnShift"), QStringLiteral("SHIFT"), {488, 312, 97, 45});
    QPushButton* add = addButton(QStringLiteral("btnAddStat"),
                                 QStringLiteral("Добавить статистику\nв сводную таблицу"), {589, 312, 144, 45});
    if (!m_services.form.contains(add->objectName()))
        add->hide(); // hidden until an assessment shows it
    addAssessment();
}

QPushButton* StatisticsPage::addButton(const QString& name, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setFont(StatsStyle::caption(11));
    button->setGeometry(geometry);
    connect(button, &QPushButton::clicked, this, [this, name] { m_services.click(name); });
    m_mirror->add(button);
    return button;
}

void StatisticsPage::addAssessment()
{
    auto label = [this](const QString& name, const QString& text, int left, int top, int width,
                        Qt::Alignment align, bool bold) {
        auto* l = new QLabel(text, this);
        if (!name.isEmpty())
            l->setObjectName(name);
        l->setFont(StatsStyle::caption(11, bold));
        l->setAlignment(align | Qt::AlignVCenter);
        l->setGeometry(left, top, width, LineStep);
        if (!name.isEmpty())
            m_mirror->add(l);
        return l;
    };
    label({}, QStringLiteral("Норма"), NormLeft, BlockTop, CellWidth, Qt::AlignHCenter, true);
    label({}, QStringLiteral("Факт"), FactLeft, BlockTop, CellWidth, Qt::AlignHCenter, true);
    const char* rows[] = {"Скорость", "аритмия", "% ошибок"};
    for (int i = 0; i < 3; ++i) {
        const int top = BlockTop + LineStep * (i + 1);
        label({}, QString::fromUtf8(rows[i]), 2, top, NormLeft - 2, Qt::AlignLeft, false);
        label(QStringLiteral("lb%1").arg(i + 1), QString(), NormLeft, top, CellWidth, Qt::AlignHCenter, false);
        label(QStringLiteral("lb%1").arg(i + 4), QString(), FactLeft, top, CellWidth, Qt::AlignHCenter, true);
    }

    auto* verdict = new QTextEdit(this);
    verdict->setObjectName(QStringLiteral("RichEdit1"));
    verdict->setReadOnly(true);
    verdict->setFont(StatsStyle::caption(11, true));
    verdict->setGeometry(640, 260, 93, 49);
    verdict->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verdict->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verdict->document()->setDocumentMargin(2);
    verdict->setFocusPolicy(Qt::NoFocus);
    m_mirror->add(verdict);
}
