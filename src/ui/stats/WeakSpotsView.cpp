#include "WeakSpotsView.h"

#include "TextGridModel.h"
#include "lesson/ConfusionRecorder.h"
#include "stats/WeakSpots.h"
#include "ui/Fonts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {
constexpr int TitleHeight = 16;
constexpr int LeftWidth = 389;
constexpr int RightLeft = 392;
constexpr int RightWidth = 341;
constexpr int LowerTop = 176;
} // namespace

WeakSpotsView::WeakSpotsView(WeakSpots& weak, QWidget* parent) : QWidget(parent), m_weak(weak) {
    setObjectName(QStringLiteral("weakSpotsView"));
    setAutoFillBackground(true);
    m_confusions = new TextGridModel(Confusions::titles(), this);
    m_confusions2 = new TextGridModel(Confusions::titles(), this);
    m_pairs = new TextGridModel(SlowPairs::titles(), this);
    m_pairs2 = new TextGridModel(SlowPairs::titles(), this);
    addGrid(QStringLiteral("confusionGrid"), QStringLiteral("Частые ошибки: общая статистика"),
            {0, 0, LeftWidth, LowerTop - 6}, m_confusions);
    addGrid(QStringLiteral("pairGrid"), QStringLiteral("Медленные переходы: общая"),
            {RightLeft, 0, RightWidth, LowerTop - 6}, m_pairs);
    addGrid(QStringLiteral("confusionGrid2"), QStringLiteral("Частые ошибки: текущее упражнение"),
            {0, LowerTop, LeftWidth, 362 - LowerTop}, m_confusions2);
    addGrid(QStringLiteral("pairGrid2"), QStringLiteral("Медленные переходы: текущее упражнение"),
            {RightLeft, LowerTop, RightWidth, 362 - LowerTop}, m_pairs2);
    const QString pauses =
        QStringLiteral("Среднее время от одной клавиши до следующей, в секундах. Промежуток "
                       "дольше %1 с считается паузой и не учитывается.")
            .arg(ConfusionRecorder::LongestPairSeconds, 0, 'f', 0);
    for (const char* name : {"pairGrid", "pairGrid2"})
        findChild<QTableView*>(QString::fromLatin1(name))->setToolTip(pauses);
    connect(&m_weak, &WeakSpots::tablesChanged, this, &WeakSpotsView::showTables);
    showTables();
}

QTableView* WeakSpotsView::addGrid(const QString& name, const QString& title, const QRect& geometry,
                                   TextGridModel* model) {
    auto* label = new QLabel(title, this);
    label->setFont(Fonts::ui(11, true));
    label->setGeometry(geometry.left() + 2, geometry.top(), geometry.width() - 100, TitleHeight);
    auto* grid = new QTableView(this);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setFont(Fonts::mono(11));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setMinimumWidth(24);
    grid->horizontalHeader()->setFont(Fonts::ui(11));
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setGeometry(geometry.left(), geometry.top() + TitleHeight, geometry.width(),
                      geometry.height() - TitleHeight);
    return grid;
}

void WeakSpotsView::showTables() {
    const WeakSpots::Tables& t = m_weak.tables();
    m_confusions->setRows(t.confusions);
    m_confusions2->setRows(t.confusions2);
    m_pairs->setRows(t.pairs);
    m_pairs2->setRows(t.pairs2);
    for (QTableView* grid : grids())
        grid->resizeColumnsToContents();
}

QList<QTableView*> WeakSpotsView::grids() const {
    return findChildren<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
}
