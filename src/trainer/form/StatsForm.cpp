/*
 * Writes the keyboard map, the detailed tables' choices, the daily totals and the confusions line
 * into the form model, and turns the detailed tab's radio buttons back into sort and finger
 * choices. The constructor connects each source's change signal to the matching show method, so
 * after initControls the controls follow their sources. Control names for map entries and radio
 * buttons are built once in function-local statics. The order of radioButtons() gives the indexes
 * that buttonIndex stores by name and click looks up.
 */
#include "StatsForm.h"

#include "platform/FormModel.h"
#include "stats/DailyStats.h"
#include "stats/WeakSpots.h"

#include <QHash>

const QString StatsForm::ShowRelative = QStringLiteral("Показать отн");
const QString StatsForm::ShowAbsolute = QStringLiteral("Показать абс");
const QString StatsForm::ShowSummary = QStringLiteral("Показать общ статист");
const QString StatsForm::ShowCurrent = QStringLiteral("Показать текущ статист");

namespace {

// Each map key takes four consecutive numbers of L: key k uses 4k-3 to 4k, so key 1 uses L1 to L4
// and key 2 uses L5 to L8.
ControlName mapLabel(int number) {
    return ControlName::numbered(Ctl::L, number);
}

ControlName radio(int number) {
    return ControlName::numbered(Ctl::LMDRadioButton, number);
}

// The finger buttons of the exercise's and the summary's table, in the order of
// DetailedStats::fingers().
constexpr int exerciseFingerButtons[9] = {1, 2, 3, 4, 5, 8, 7, 6, 9};
// The summary's buttons run in order from 19 to 27, while the exercise's are out of order. For
// example, fingers()[5] is exercise button 8 and summary button 24.
constexpr int summaryFingerButtons[9] = {19, 20, 21, 22, 23, 24, 25, 26, 27};

// Maps a radio button's name to its position in radioButtons(), built on first use. A name
// appearing twice would keep only its last position, since QHash::insert replaces.
const QHash<ControlName, int>& buttonIndex() {
    static const QHash<ControlName, int> index = [] {
        QHash<ControlName, int> h;
        const auto& all = StatsForm::radioButtons();
        for (int i = 0; i < all.size(); ++i)
            h.insert(all[i].name, i);
        return h;
    }();
    return index;
}

} // namespace

StatsForm::StatsForm(FormModel& form, MapView& map, DetailedStats& detailed, DailyStats& daily,
                     WeakSpots& weak, QObject* parent)
    : QObject(parent), m_form(form), m_map(map), m_detailed(detailed), m_daily(daily), m_weak(weak) {
    connect(&m_map, &MapView::pictureChanged, this, &StatsForm::showPicture);
    connect(&m_map, &MapView::addedToSummary, this, [this] { m_form.setVisible(Ctl::btnAddStat, false); });
    connect(&m_detailed, &DetailedStats::choiceChanged, this, &StatsForm::showChoices);
    connect(&m_daily, &DailyStats::totalsChanged, this, &StatsForm::showTotals);
    connect(&m_weak, &WeakSpots::confusionsLineChanged, this,
            [this] { m_form.setText(Ctl::confusionsLine, m_weak.confusionsLine()); });
}

// Entry k-1 is key k: character L(4k-3), clicks L(4k-2), errors L(4k-1), time L(4k), frame dr k.
// For example, entry 0 gives L1 to L4 and dr1. One more entry after the keys is the space bar with
// a null character name. Any entry past that is out of range for at().
StatsForm::EntryNames StatsForm::entryNames(int entry) {
    // Made once: the whole map is written at every change of the picture.
    static const QVector<EntryNames> names = [] {
        QVector<EntryNames> all;
        for (int k = 1; k <= KeyboardMap::KeyCount; ++k)
            all.append({mapLabel(4 * k - 3), mapLabel(4 * k - 2), mapLabel(4 * k - 1), mapLabel(4 * k),
                        ControlName::numbered(Ctl::dr, k)});
        all.append({ControlName(), mapLabel(189), Ctl::l190, mapLabel(191), Ctl::LMDDrawEdge48});
        return all;
    }();
    return names.at(entry);
}

const QVector<StatsForm::MapText>& StatsForm::legend() {
    static const QVector<MapText> texts = {
        {Ctl::LMDSimpleLabel19, QStringLiteral("кол-во кликов")},
        {Ctl::LMDSimpleLabel20, QStringLiteral("кол-во ошибок")},
        {Ctl::LMDSimpleLabel21, QStringLiteral("время реакции")},
    };
    return texts;
}

StatsForm::MapText StatsForm::titleCaption() {
    return {Ctl::LMDSimpleLabel22, QStringLiteral("Сейчас отображается -")};
}

// Absolute, and any value not listed in the switch, fall through to the absolute text.
QString StatsForm::titleText(MapTitle title) {
    switch (title) {
    case MapTitle::Relative:
        return QStringLiteral("относительная статистика текущего упражнения");
    case MapTitle::Summary:
        return QStringLiteral("общая статистика");
    case MapTitle::Absolute:
        break;
    }
    return QStringLiteral("абсолютная статистика текущего упражнения");
}

const QVector<StatsForm::RadioGroup>& StatsForm::radioGroups() {
    static const QString sortLine = QStringLiteral("По возрастанию                  По убыванию");
    static const QString handLine = QStringLiteral("Левая рука                    Правая рука");
    // The sort groups carry true in their last field; LMDGroupBox4 and 5 belong to the summary
    // table, 2 and 3 to the exercise's.
    static const QVector<RadioGroup> list = {
        {Ctl::LMDGroupBox4, QStringLiteral("Сортировка в общей таблице"), sortLine, DetailedTable::Summary,
         true},
        {Ctl::LMDGroupBox5, QStringLiteral("Показать по пальцам"), handLine, DetailedTable::Summary, false},
        {Ctl::LMDGroupBox2, QStringLiteral("Сортировка в таблице текущего упр-я"), sortLine,
         DetailedTable::Exercise, true},
        {Ctl::LMDGroupBox3, QStringLiteral("Показать по пальцам"), handLine, DetailedTable::Exercise, false},
    };
    return list;
}

const QVector<StatsForm::RadioButton>& StatsForm::radioButtons() {
    // Sort i gives the exercise's rbtn(i+1) and then the summary's LMDRadioButton(10+i), so sort 0
    // is rbtn1 and LMDRadioButton10. The finger buttons follow. option keeps i, the index into
    // sorts() or fingers().
    static const QVector<RadioButton> list = [] {
        QVector<RadioButton> all;
        const auto& sorts = DetailedStats::sorts();
        for (int i = 0; i < sorts.size(); ++i) {
            all.append({ControlName::numbered(Ctl::rbtn, i + 1), Ctl::LMDGroupBox2, sorts[i].caption,
                        DetailedTable::Exercise, true, i});
            all.append({radio(10 + i), Ctl::LMDGroupBox4, sorts[i].caption, DetailedTable::Summary, true, i});
        }
        const auto& fingers = DetailedStats::fingers();
        for (int i = 0; i < fingers.size(); ++i) {
            all.append({radio(exerciseFingerButtons[i]), Ctl::LMDGroupBox3, fingers[i].caption,
                        DetailedTable::Exercise, false, i});
            all.append({radio(summaryFingerButtons[i]), Ctl::LMDGroupBox5, fingers[i].caption,
                        DetailedTable::Summary, false, i});
        }
        return all;
    }();
    return list;
}

const QVector<ControlName>& StatsForm::totalLabels() {
    // Label16 holds the fixed "Всего:" caption, which initControls writes; showTotals writes the
    // other five.
    static const QVector<ControlName> list = {Ctl::Label16, Ctl::Label17, Ctl::Label18,
                                              Ctl::Label19, Ctl::Label20, Ctl::Label21};
    return list;
}

void StatsForm::initControls() {
    FormModel& f = m_form;
    // The keyboard map.
    showPicture();
    for (const MapText& t : legend())
        f.setText(t.name, t.text);
    f.setText(titleCaption().name, titleCaption().text);
    f.setText(Ctl::btnShift, QStringLiteral("SHIFT"));
    f.setText(Ctl::btnAddStat, QStringLiteral("Добавить статистику\nв сводную таблицу"));
    // Hidden at start; LessonForm, MapView and the assessment show or hide it later.
    f.setVisible(Ctl::btnAddStat, false);

    // The detailed tables.
    f.setText(Ctl::Label22, DetailedStats::fingerLegend());
    // Both tables get the same column headings.
    f.setText(Ctl::Memo1, DetailedStats::headings());
    f.setText(Ctl::Memo2, DetailedStats::headings());
    for (const RadioGroup& g : radioGroups())
        f.setText(g.name, g.caption);
    for (const RadioButton& b : radioButtons())
        f.setText(b.name, b.caption);
    showChoices();

    // The days.
    f.setText(Ctl::Memo3, DailyStats::headings());
    f.setText(Ctl::Label16, QStringLiteral("Всего:"));
    showTotals();
}

void StatsForm::showPicture() {
    const MapPicture& p = m_map.picture();
    // Entries are matched to control names by position, so the picture must not have more entries
    // than entryNames covers.
    for (int i = 0; i < p.entries.size(); ++i) {
        const KeyFigures& e = p.entries[i];
        const EntryNames names = entryNames(i);
        if (!names.character.isNull()) {
            m_form.setText(names.character, e.character);
            m_form.setFilled(names.frame, e.untyped);
        } else {
            // The space bar's frame is cleared on every write, whatever untyped says.
            m_form.setFilled(names.frame, false);
        }
        m_form.setText(names.clicks, e.clicks);
        m_form.setText(names.errors, e.errors);
        m_form.setText(names.time, e.time);
    }
    m_form.setText(Ctl::lbl1, titleText(p.title));
    // Each button names the view a click would switch to, so its caption is the opposite of the
    // current view.
    m_form.setText(Ctl::btnAbsOtn, p.relative ? ShowAbsolute : ShowRelative);
    m_form.setText(Ctl::btnTblStat, p.summary ? ShowCurrent : ShowSummary);
}

// A button is checked when its table's current sort or finger index equals its option, so each
// group has one checked button when that index matches one of its buttons.
void StatsForm::showChoices() {
    for (const RadioButton& b : radioButtons()) {
        const DetailedChoice choice = m_detailed.choice(b.table);
        m_form.setChecked(b.name, (b.sort ? choice.sort : choice.finger) == b.option);
    }
}

// Label16 is left alone: it is the fixed caption, not a figure.
void StatsForm::showTotals() {
    const DailyTotals& t = m_daily.totals();
    m_form.setText(Ctl::Label17, t.time);
    m_form.setText(Ctl::Label18, t.characters);
    m_form.setText(Ctl::Label19, t.speed);
    m_form.setText(Ctl::Label20, t.errors);
    m_form.setText(Ctl::Label21, t.errorShare);
}

// False for a name that is not one of the radio buttons, so the caller can pass it on to other
// handlers. For example, rbtn1 is at index 0 and calls sortBy(Exercise, 0).
bool StatsForm::click(ControlName name) {
    const auto it = buttonIndex().constFind(name);
    if (it == buttonIndex().constEnd())
        return false;
    const RadioButton& b = radioButtons().at(*it);
    if (b.sort)
        m_detailed.sortBy(b.table, b.option);
    else
        m_detailed.showFinger(b.table, b.option);
    return true;
}
