#include "DetailedStats.h"

#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/FormModel.h"
#include "store/TableStore.h"

#include <QHash>

namespace {

struct SortDef {
    const char* caption;
    const char* index;
    int left, top;
};
// In button order: four ascending, the finger order, four descending.
constexpr SortDef sorts[9] = {
    {"кол. кликов", "summa2ind", 4, 32},       {"кол. ошибок", "error2ind", 4, 48},
    {"% ошибок", "error22ind", 4, 64},         {"реакция", "time22ind", 4, 80},
    {"по пальцам", "palez2ind", 116, 60},      {"кол. кликов", "summa2inddesc", 228, 32},
    {"кол. ошибок", "error2inddesc", 228, 48}, {"% ошибок", "error22inddesc", 228, 64},
    {"реакция", "time22inddesc", 228, 80},
};

struct FingerDef {
    int current; // LMDRadioButton<current> acts on the current exercise
    int summary; // LMDRadioButton<summary> on the summary
    const char* caption;
    int finger; // 0: every finger
    int left, top;
};
// The right hand is stored from the index finger (5) to the little finger (8); each right-hand
// button selects the finger its caption names.
constexpr FingerDef fingers[9] = {
    {1, 19, "миз", 1, 4, 28},   {2, 20, "без", 2, 4, 44},    {3, 21, "сред", 3, 48, 28},
    {4, 22, "указ", 4, 48, 44}, {5, 23, "указ", 5, 272, 44}, {8, 24, "сред", 6, 272, 28},
    {7, 25, "без", 7, 224, 44}, {6, 26, "миз", 8, 224, 28},  {9, 27, "ВСЕ", 0, 144, 36},
};

ControlName radio(int number) {
    return ControlName::numbered(Ctl::LMDRadioButton, number);
}

QString typedFilter(const QString& id) {
    return QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(id);
}

QString fingerFilter(const QString& id, int finger) {
    if (finger == 0)
        return typedFilter(id);
    return QStringLiteral("(IdUser='%1')and(Palez=%2)and(Summa<>0)").arg(id).arg(finger);
}

const QHash<ControlName, int>& buttonIndex() {
    static const QHash<ControlName, int> index = [] {
        QHash<ControlName, int> h;
        const auto& all = DetailedStats::buttons();
        for (int i = 0; i < all.size(); ++i)
            h.insert(all[i].name, i);
        return h;
    }();
    return index;
}

} // namespace

DetailedStats::DetailedStats(Context& ctx) : m_ctx(ctx) {}

const QVector<GridColumn>& DetailedStats::columns() {
    static const QVector<GridColumn> list = {
        {QStringLiteral("bukva"), QStringLiteral("Буква"), 40},
        {QStringLiteral("summa"), QStringLiteral("Клики"), 64},
        {QStringLiteral("error"), QStringLiteral("Ошибки"), 48},
        {QStringLiteral("error2"), QStringLiteral("%ошибки"), 64},
        {QStringLiteral("time2"), QStringLiteral("Ср. реакция"), 80},
        {QStringLiteral("palez"), QStringLiteral("Палец"), 48},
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

const QVector<StatsRadioGroup>& DetailedStats::groups() {
    static const QVector<StatsRadioGroup> list = {
        {Ctl::LMDGroupBox4, QStringLiteral("Сортировка в общей таблице"), QRect(392, 0, 341, 101),
         QStringLiteral("По возрастанию                  По убыванию"), true},
        {Ctl::LMDGroupBox5, QStringLiteral("Показать по пальцам"), QRect(392, 101, 341, 69),
         QStringLiteral("Левая рука                    Правая рука"), true},
        {Ctl::LMDGroupBox2, QStringLiteral("Сортировка в таблице текущего упр-я"), QRect(392, 192, 341, 101),
         QStringLiteral("По возрастанию                  По убыванию"), false},
        {Ctl::LMDGroupBox3, QStringLiteral("Показать по пальцам"), QRect(392, 292, 341, 69),
         QStringLiteral("Левая рука                    Правая рука"), false},
    };
    return list;
}

const QVector<StatsRadioButton>& DetailedStats::buttons() {
    static const QVector<StatsRadioButton> list = [] {
        QVector<StatsRadioButton> all;
        for (int i = 0; i < 9; ++i) {
            const SortDef& s = sorts[i];
            const QString caption = QString::fromUtf8(s.caption);
            const QString index = QString::fromLatin1(s.index);
            all.append({ControlName::numbered(Ctl::rbtn, i + 1), Ctl::LMDGroupBox2, caption, s.left, s.top,
                        index, -1});
            all.append({radio(10 + i), Ctl::LMDGroupBox4, caption, s.left, s.top, index, -1});
        }
        for (const FingerDef& f : fingers) {
            const QString caption = QString::fromUtf8(f.caption);
            all.append({radio(f.current), Ctl::LMDGroupBox3, caption, f.left, f.top, QString(), f.finger});
            all.append({radio(f.summary), Ctl::LMDGroupBox5, caption, f.left, f.top, QString(), f.finger});
        }
        return all;
    }();
    return list;
}

void DetailedStats::initControls() {
    m_ctx.form.setText(Ctl::Label22, fingerLegend());
    m_ctx.form.setText(Ctl::Memo1, headings());
    m_ctx.form.setText(Ctl::Memo2, headings());
    for (const StatsRadioGroup& g : groups())
        m_ctx.form.setText(g.name, g.caption);
    for (const StatsRadioButton& b : buttons()) {
        m_ctx.form.setText(b.name, b.caption);
        m_ctx.form.setChecked(b.name, false);
    }
}

void DetailedStats::tbsh4Show() {
    TableStore& store = m_ctx.store;
    store.userTbl(m_ctx.clock.today());
    const QString filter = typedFilter(store.currentUserId());
    store.tblbukva.setFilter(filter);
    store.tblbukva2.setFilter(filter);
    store.tblbukva2.first();
    store.tblbukva.first();
    m_columnsCreated = true;
    // Cleared without running the handlers: the tables keep the order and filter just set.
    for (const StatsRadioButton& b : buttons())
        m_ctx.form.setChecked(b.name, false);
}

void DetailedStats::tbsh4Exit() {
    // The lesson and the map rely on the creation order; a sort never outlives the tab.
    m_ctx.store.tblbukva2.setIndex(QStringLiteral("id2ind"));
    m_ctx.store.tblbukva.setIndex(QStringLiteral("id2ind"));
}

Table& DetailedStats::tableOf(const StatsRadioButton& button) {
    for (const StatsRadioGroup& g : groups()) {
        if (g.name == button.group && g.summary)
            return m_ctx.store.tblbukva;
    }
    return m_ctx.store.tblbukva2;
}

void DetailedStats::select(const StatsRadioButton& button) {
    // One selected button per group.
    for (const StatsRadioButton& other : buttons()) {
        if (other.group == button.group)
            m_ctx.form.setChecked(other.name, other.name == button.name);
    }
    Table& table = tableOf(button);
    if (button.finger < 0)
        table.setIndex(button.indexName);
    else
        table.setFilter(fingerFilter(m_ctx.store.currentUserId(), button.finger));
    table.first();
}

bool DetailedStats::click(ControlName name) {
    const auto it = buttonIndex().constFind(name);
    if (it == buttonIndex().constEnd())
        return false;
    select(buttons().at(*it));
    return true;
}

void DetailedStats::rbtn1Click() {
    click(ControlName::numbered(Ctl::rbtn, 1));
}
void DetailedStats::rbtn2Click() {
    click(ControlName::numbered(Ctl::rbtn, 2));
}
void DetailedStats::rbtn3Click() {
    click(ControlName::numbered(Ctl::rbtn, 3));
}
void DetailedStats::rbtn4Click() {
    click(ControlName::numbered(Ctl::rbtn, 4));
}
void DetailedStats::rbtn5Click() {
    click(ControlName::numbered(Ctl::rbtn, 5));
}
void DetailedStats::rbtn6Click() {
    click(ControlName::numbered(Ctl::rbtn, 6));
}
void DetailedStats::rbtn7Click() {
    click(ControlName::numbered(Ctl::rbtn, 7));
}
void DetailedStats::rbtn8Click() {
    click(ControlName::numbered(Ctl::rbtn, 8));
}
void DetailedStats::rbtn9Click() {
    click(ControlName::numbered(Ctl::rbtn, 9));
}
void DetailedStats::LMDRadioButton1Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 1));
}
void DetailedStats::LMDRadioButton2Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 2));
}
void DetailedStats::LMDRadioButton3Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 3));
}
void DetailedStats::LMDRadioButton4Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 4));
}
void DetailedStats::LMDRadioButton5Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 5));
}
void DetailedStats::LMDRadioButton6Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 6));
}
void DetailedStats::LMDRadioButton7Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 7));
}
void DetailedStats::LMDRadioButton8Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 8));
}
void DetailedStats::LMDRadioButton9Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 9));
}
void DetailedStats::LMDRadioButton10Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 10));
}
void DetailedStats::LMDRadioButton11Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 11));
}
void DetailedStats::LMDRadioButton12Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 12));
}
void DetailedStats::LMDRadioButton13Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 13));
}
void DetailedStats::LMDRadioButton14Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 14));
}
void DetailedStats::LMDRadioButton15Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 15));
}
void DetailedStats::LMDRadioButton16Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 16));
}
void DetailedStats::LMDRadioButton17Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 17));
}
void DetailedStats::LMDRadioButton18Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 18));
}
void DetailedStats::LMDRadioButton19Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 19));
}
void DetailedStats::LMDRadioButton20Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 20));
}
void DetailedStats::LMDRadioButton21Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 21));
}
void DetailedStats::LMDRadioButton22Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 22));
}
void DetailedStats::LMDRadioButton23Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 23));
}
void DetailedStats::LMDRadioButton24Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 24));
}
void DetailedStats::LMDRadioButton25Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 25));
}
void DetailedStats::LMDRadioButton26Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 26));
}
void DetailedStats::LMDRadioButton27Click() {
    click(ControlName::numbered(Ctl::LMDRadioButton, 27));
}
