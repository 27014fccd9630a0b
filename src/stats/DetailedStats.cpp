/*
 * Drives the detailed statistics tab over two tables, tblbukva for the summary and tblbukva2 for
 * the current exercise. Showing the tab filters both to the current student's typed characters and
 * clears both choices; a sort then sets its table's index and a finger choice rewrites its filter,
 * and leaving puts both back on the id2ind index. Each choice is recorded and announced through
 * choiceChanged before its table changes, and the cursor then goes to the first row.
 */
#include "DetailedStats.h"

#include "platform/Clock.h"
#include "platform/Context.h"
#include "store/TableStore.h"

namespace {

QString typedFilter(const QString& id) {
    // Rows with Summa 0 are characters never typed and are left out.
    return QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(id);
}

QString fingerFilter(const QString& id, int finger) {
    // Finger 0 means every finger, so the filter is the typed one alone.
    if (finger == 0)
        return typedFilter(id);
    return QStringLiteral("(IdUser='%1')and(Palez=%2)and(Summa<>0)").arg(id).arg(finger);
}

} // namespace

DetailedStats::DetailedStats(Context& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {}

const QVector<GridColumn>& DetailedStats::columns() {
    static const QVector<GridColumn> list = {
        {QStringLiteral("bukva"), QStringLiteral("Буква")},
        {QStringLiteral("summa"), QStringLiteral("Клики")},
        {QStringLiteral("error"), QStringLiteral("Ошибки")},
        {QStringLiteral("error2"), QStringLiteral("%ошибки")},
        {QStringLiteral("time2"), QStringLiteral("Ср. реакция")},
        {QStringLiteral("palez"), QStringLiteral("Палец")},
    };
    return list;
}

const QString& DetailedStats::headings() {
    static const QString text = QStringLiteral("Буква   Клики  Ошибки  %ошибки  Ср. реакция Палец ");
    return text;
}

const QString& DetailedStats::fingerLegend() {
    static const QString text =
        QStringLiteral("Пальцы: 1-лев миз, 2-лев без, 3-лев сред, 4-лев указ, 5-пр указ, "
                       "6-пр сред, 7-пр без, 8-пр миз, 9-пробел");
    return text;
}

const QVector<DetailedSort>& DetailedStats::sorts() {
    static const QVector<DetailedSort> list = {
        {QStringLiteral("кол. кликов"), QStringLiteral("summa2ind")},
        {QStringLiteral("кол. ошибок"), QStringLiteral("error2ind")},
        {QStringLiteral("% ошибок"), QStringLiteral("error22ind")},
        {QStringLiteral("реакция"), QStringLiteral("time22ind")},
        {QStringLiteral("по пальцам"), QStringLiteral("palez2ind")},
        {QStringLiteral("кол. кликов"), QStringLiteral("summa2inddesc")},
        {QStringLiteral("кол. ошибок"), QStringLiteral("error2inddesc")},
        {QStringLiteral("% ошибок"), QStringLiteral("error22inddesc")},
        {QStringLiteral("реакция"), QStringLiteral("time22inddesc")},
    };
    return list;
}

// The right hand is stored from the index finger (5) to the little finger (8); each filter keeps
// the finger its caption names.
const QVector<DetailedFinger>& DetailedStats::fingers() {
    static const QVector<DetailedFinger> list = {
        {QStringLiteral("миз"), 1},  {QStringLiteral("без"), 2},  {QStringLiteral("сред"), 3},
        {QStringLiteral("указ"), 4}, {QStringLiteral("указ"), 5}, {QStringLiteral("сред"), 6},
        {QStringLiteral("без"), 7},  {QStringLiteral("миз"), 8},  {QStringLiteral("ВСЕ"), 0},
    };
    return list;
}

void DetailedStats::showTables() {
    TableStore& store = m_ctx.store;
    store.userTbl(m_ctx.clock.today());
    const QString filter = typedFilter(store.currentUserId());
    store.tblbukva.setFilter(filter);
    store.tblbukva2.setFilter(filter);
    // Each table's cursor goes to its first row under the new filter.
    store.tblbukva2.first();
    store.tblbukva.first();
    m_columnsCreated = true;
    // Nothing chosen, yet the tables keep the order and filter just set.
    m_summary = m_exercise = DetailedChoice{};
    emit choiceChanged();
}

void DetailedStats::leaveTables() {
    // The lesson and the map rely on the creation order; a sort never outlives the tab.
    m_ctx.store.tblbukva2.setIndex(QStringLiteral("id2ind"));
    m_ctx.store.tblbukva.setIndex(QStringLiteral("id2ind"));
}

Table& DetailedStats::tableOf(DetailedTable table) {
    // Any value other than Summary selects the exercise table; choiceOf and choice pick the
    // matching choice the same way.
    return table == DetailedTable::Summary ? m_ctx.store.tblbukva : m_ctx.store.tblbukva2;
}

DetailedChoice& DetailedStats::choiceOf(DetailedTable table) {
    return table == DetailedTable::Summary ? m_summary : m_exercise;
}

DetailedChoice DetailedStats::choice(DetailedTable table) const {
    return table == DetailedTable::Summary ? m_summary : m_exercise;
}

void DetailedStats::sortBy(DetailedTable table, int sort) {
    choiceOf(table).sort = sort;
    emit choiceChanged();
    Table& t = tableOf(table);
    // The index name comes from the chosen entry of sorts(): entry 5 picks summa2inddesc, clicks
    // in descending order.
    t.setIndex(sorts().at(sort).indexName);
    t.first();
}

void DetailedStats::showFinger(DetailedTable table, int finger) {
    choiceOf(table).finger = finger;
    emit choiceChanged();
    Table& t = tableOf(table);
    // The chosen entry is mapped to the stored finger number: entry 4, the right index finger,
    // keeps Palez=5, and entry 8 (ВСЕ) gives finger 0, the typed filter alone.
    t.setFilter(fingerFilter(m_ctx.store.currentUserId(), fingers().at(finger).finger));
    t.first();
}
