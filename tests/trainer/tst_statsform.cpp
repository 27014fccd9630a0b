/*
 * Tests that the statistics logic puts what it shows onto the window's controls. Before each test,
 * init builds a fresh fixture, then a map, detailed tables, daily totals and weak spots over the
 * fixture's context. It hands those four to a StatsForm, initialises the controls and adds one
 * student. After each test, cleanup destroys everything in the reverse order, fixture last. The 36
 * radio buttons are checked as four groups of nine: a sort or a finger choice for the exercise
 * table or the summary table.
 */
#include "stats/StatsFixture.h"

#include "stats/DailyStats.h"
#include "stats/DetailedStats.h"
#include "stats/MapView.h"
#include "stats/WeakSpots.h"
#include "trainer/form/StatsForm.h"

#include <QLocale>
#include <memory>

// QTest needs a metatype to use DetailedTable as a data column and to fetch it with QFETCH.
Q_DECLARE_METATYPE(DetailedTable)

// The statistics on the window's controls: what the logic shows lands under the controls' names,
// and the detailed tab's 36 radio buttons choose what their captions say.
class TestStatsForm : public QObject {
    Q_OBJECT

    std::unique_ptr<StatsFixture> f;
    // Each of these is built again for every test in init, over the fixture's context.
    std::unique_ptr<MapView> map;
    std::unique_ptr<DetailedStats> detailed;
    std::unique_ptr<DailyStats> daily;
    std::unique_ptr<WeakSpots> weak;
    // Built last in init, from the four objects above, and reset first in cleanup.
    std::unique_ptr<StatsForm> statsForm;
    // The student added in init, who owns the counts and days each test seeds.
    qint64 id = 0;

    QString text(ControlName name) const { return f->form.text(name); }
    // Only the LMDRadioButton family is numbered this way; rbtn1–9 are named separately through
    // ControlName::numbered(Ctl::rbtn, n).
    static ControlName radio(int number) { return ControlName::numbered(Ctl::LMDRadioButton, number); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // A fresh fixture per test keeps one test's tables and control states from reaching the next.
    void init() {
        f = std::make_unique<StatsFixture>();
        map = std::make_unique<MapView>(f->ctx);
        detailed = std::make_unique<DetailedStats>(f->ctx);
        daily = std::make_unique<DailyStats>(f->ctx);
        weak = std::make_unique<WeakSpots>(f->ctx);
        statsForm = std::make_unique<StatsForm>(f->form, *map, *detailed, *daily, *weak);
        statsForm->initControls();
        id = f->addStudent();
    }
    // Reverse order of construction, so StatsForm goes before the objects it was given and the
    // fixture goes after all of them.
    void cleanup() {
        statsForm.reset();
        weak.reset();
        daily.reset();
        detailed.reset();
        map.reset();
        f.reset();
    }

    // The state initControls leaves before any statistics are drawn: the captions offer the
    // relative view and the summary, no frame is filled, no radio button is checked, and the daily
    // time reads zero.
    void startState() {
        QCOMPARE(text(Ctl::btnAbsOtn), StatsForm::ShowRelative);
        QCOMPARE(text(Ctl::btnTblStat), StatsForm::ShowSummary);
        QCOMPARE(text(Ctl::lbl1), QStringLiteral("абсолютная статистика текущего упражнения"));
        QVERIFY(!f->form.isVisible(Ctl::btnAddStat));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 33)), QStringLiteral("L1"));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 36)), QStringLiteral("L4"));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 45)), QStringLiteral("L1"));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 188)), QStringLiteral("L4"));
        for (int k = 1; k <= 47; ++k)
            QVERIFY(!f->form.isFilled(ControlName::numbered(Ctl::dr, k)));
        QCOMPARE(text(Ctl::LMDSimpleLabel20), QStringLiteral("кол-во ошибок"));
        QCOMPARE(text(Ctl::LMDSimpleLabel22), QStringLiteral("Сейчас отображается -"));
        QCOMPARE(text(Ctl::btnShift), QStringLiteral("SHIFT"));
        QCOMPARE(text(Ctl::Label22), DetailedStats::fingerLegend());
        QCOMPARE(text(Ctl::Memo1), DetailedStats::headings());
        QCOMPARE(text(Ctl::LMDGroupBox2), QStringLiteral("Сортировка в таблице текущего упр-я"));
        QCOMPARE(text(ControlName::numbered(Ctl::rbtn, 5)), QStringLiteral("по пальцам"));
        QCOMPARE(text(radio(9)), QStringLiteral("ВСЕ"));
        // Nine sort and nine finger buttons for each of the two tables.
        QCOMPARE(StatsForm::radioButtons().size(), 36);
        for (const StatsForm::RadioButton& b : StatsForm::radioButtons())
            QVERIFY2(!f->form.isChecked(b.name), qPrintable(b.name.toString()));
        QCOMPARE(text(Ctl::Label16), QStringLiteral("Всего:"));
        QCOMPARE(text(Ctl::Label17), QStringLiteral("00:00:00"));
        QCOMPARE(text(Ctl::Label21), QStringLiteral("0"));
    }

    // A drawn key: its character, figures and the frame of an untyped key under their names.
    void mapOnItsLabels() {
        // Key 18 gets 12 presses, 3 errors and 4.5 s, so its labels should read 12, 3 and 4.5 / 12
        // = 0,375 in the Russian locale.
        StatsFixture::setCounts(f->store.tblbukva2, id, 18, 12, 3, 4.5); // к
        StatsFixture::setCounts(f->store.tblbukva2, id, 95, 40, 1, 6.5);
        // The frame is filled beforehand so that the check below shows drawMap clearing it for a
        // key that has counts.
        f->form.setFilled(ControlName::numbered(Ctl::dr, 18), true);
        map->drawMap();
        QCOMPARE(text(ControlName::numbered(Ctl::L, 69)), QStringLiteral("к"));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 70)), QStringLiteral("12"));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 71)), QStringLiteral("3"));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 72)), QStringLiteral("0,375")); // 4.5 s over 12
        QVERIFY(!f->form.isFilled(ControlName::numbered(Ctl::dr, 18)));
        QVERIFY(f->form.isFilled(ControlName::numbered(Ctl::dr, 19)));
        QCOMPARE(text(ControlName::numbered(Ctl::L, 189)), QStringLiteral("40"));
        QCOMPARE(text(Ctl::l190), QStringLiteral("1"));
        // 6.5 / 40 = 0.1625, which is shown with three decimals.
        QCOMPARE(text(ControlName::numbered(Ctl::L, 191)), QStringLiteral("0,163")); // 6.5 s over 40
        QVERIFY(!f->form.isFilled(Ctl::LMDDrawEdge48));
    }

    // The captions say what a click will show; the title what is shown.
    void viewCaptions() {
        // After toggleRelative, btnAbsOtn offers the absolute view. Switching the source to the
        // summary puts that button back to the relative offer. showExerciseMap restores all three
        // texts to their starting values.
        map->drawMap();
        map->toggleRelative();
        QCOMPARE(text(Ctl::btnAbsOtn), StatsForm::ShowAbsolute);
        QCOMPARE(text(Ctl::lbl1), QStringLiteral("относительная статистика текущего упражнения"));
        map->toggleSource();
        QCOMPARE(text(Ctl::btnTblStat), StatsForm::ShowCurrent);
        QCOMPARE(text(Ctl::btnAbsOtn), StatsForm::ShowRelative);
        QCOMPARE(text(Ctl::lbl1), QStringLiteral("общая статистика"));
        map->showExerciseMap();
        QCOMPARE(text(Ctl::btnTblStat), StatsForm::ShowSummary);
        QCOMPARE(text(Ctl::btnAbsOtn), StatsForm::ShowRelative);
        QCOMPARE(text(Ctl::lbl1), QStringLiteral("абсолютная статистика текущего упражнения"));
    }

    // The button is shown by hand because nothing in this fixture judges an exercise.
    void addedExerciseHidesItsButton() {
        f->form.setVisible(Ctl::btnAddStat, true);
        map->addExerciseToSummary();
        QVERIFY(!f->form.isVisible(Ctl::btnAddStat));
    }

    // Each of the 36 radio buttons chooses the sort or finger its caption names, in its table.
    void radioButtons_data() {
        // The button clicked, the table it acts on, whether it sets the sort (true) or the finger
        // (false), and the index of the option it should choose.
        QTest::addColumn<ControlName>("button");
        QTest::addColumn<DetailedTable>("table");
        QTest::addColumn<bool>("sort");
        QTest::addColumn<int>("option");
        // rbtn1–9 choose sorts 0–8 of the exercise table; LMDRadioButton10–18 choose sorts 0–8 of
        // the summary.
        for (int i = 0; i < 9; ++i) {
            QTest::addRow("rbtn%d", i + 1)
                << ControlName::numbered(Ctl::rbtn, i + 1) << DetailedTable::Exercise << true << i;
            QTest::addRow("LMDRadioButton%d", i + 10) << radio(i + 10) << DetailedTable::Summary << true << i;
        }
        // The right hand's buttons of the current exercise run from the little finger inwards.
        const int current[9] = {1, 2, 3, 4, 5, 8, 7, 6, 9};
        // Exercise fingers use LMDRadioButton1–9 in the order of current, so LMDRadioButton8 gives
        // finger 5 and LMDRadioButton6 gives finger 7. Summary fingers run straight from
        // LMDRadioButton19 to 27.
        for (int i = 0; i < 9; ++i) {
            QTest::addRow("LMDRadioButton%d", current[i])
                << radio(current[i]) << DetailedTable::Exercise << false << i;
            QTest::addRow("LMDRadioButton%d", 19 + i)
                << radio(19 + i) << DetailedTable::Summary << false << i;
        }
    }
    void radioButtons() {
        QFETCH(ControlName, button);
        QFETCH(DetailedTable, table);
        QFETCH(bool, sort);
        QFETCH(int, option);
        detailed->showTables();
        // click returns true only for one of the 36 known buttons.
        QVERIFY(statsForm->click(button));
        const DetailedChoice choice = detailed->choice(table);
        // A click sets exactly one of sort and finger; the other stays at -1.
        QCOMPARE(sort ? choice.sort : choice.finger, option);
        QCOMPARE(sort ? choice.finger : choice.sort, -1);
        const QVector<DetailedFinger>& fingers = DetailedStats::fingers();
        QCOMPARE(text(button), sort ? DetailedStats::sorts().at(option).caption : fingers.at(option).caption);
        // Only this button of the 36 is checked.
        for (const StatsForm::RadioButton& b : StatsForm::radioButtons())
            QCOMPARE(f->form.isChecked(b.name), b.name == button);

        // Showing the tab again clears every button.
        detailed->showTables();
        QVERIFY(!f->form.isChecked(button));
    }

    // rbtn3 replaces rbtn8, and radio 9 replaces radio 7. rbtn3 and radio 9 stay checked together,
    // so a table's sort group and finger group do not clear each other.
    void oneButtonPerGroup() {
        detailed->showTables();
        statsForm->click(ControlName::numbered(Ctl::rbtn, 8));
        statsForm->click(radio(7));
        statsForm->click(ControlName::numbered(Ctl::rbtn, 3));
        statsForm->click(radio(9));
        QVERIFY(!f->form.isChecked(ControlName::numbered(Ctl::rbtn, 8)));
        QVERIFY(f->form.isChecked(ControlName::numbered(Ctl::rbtn, 3)));
        QVERIFY(f->form.isChecked(radio(9)));
        QVERIFY(!f->form.isChecked(radio(7)));
    }

    // LMDRadioButton28 is one past the last summary finger button, so click refuses it.
    void unknownButton() { QVERIFY(!statsForm->click(ControlName::fromString(u"LMDRadioButton28"))); }

    // One day of 60,000 ms with 300 characters and 3 errors; the time shows as one minute in
    // hh:mm:ss.
    void dailyTotals() {
        f->addDay(id, QDate(2026, 3, 5), 60'000, 300, 3);
        daily->showDays();
        QCOMPARE(text(Ctl::Label17), QStringLiteral("00:01:00"));
        QCOMPARE(text(Ctl::Label18), QStringLiteral("300"));
        QCOMPARE(text(Ctl::Label19), QStringLiteral("300"));
        QCOMPARE(text(Ctl::Label20), QStringLiteral("3"));
        QCOMPARE(text(Ctl::Label21), QStringLiteral("1,00"));
    }

    // A stale text is put in first, so the check shows showConfusionsLine overwriting it with what
    // confusionsLine returns.
    void confusionsLine() {
        f->form.setText(Ctl::confusionsLine, QStringLiteral("старое"));
        weak->showConfusionsLine();
        QCOMPARE(text(Ctl::confusionsLine), weak->confusionsLine());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestStatsForm)
#include "tst_statsform.moc"
