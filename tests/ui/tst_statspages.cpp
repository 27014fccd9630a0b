/*
 * Runs a Trainer on temporary tables with a fake clock, sound and dialogs, lets one student type
 * an exercise or adds day rows directly, and checks what the statistics pages show. Each test
 * builds a StatisticsPage, DetailedPage or DailyPage on the rig's FormBinder, or a whole
 * MainWindow, then moves between tabs through the trainer. The pages are compared with the
 * FormModel: painted texts and pixels, grid columns, label texts and colours. The tables must be
 * open before any lesson or added day, so tests that pass `open = false` call openTables
 * themselves. The default locale is Russian and is set again after every test, because the date
 * test changes it.
 */
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "stats/DetailedStats.h"
#include "stats/KeyboardMap.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "trainer/Trainer.h"
#include "trainer/form/StatsForm.h"
#include "ui/FormBinder.h"
#include "ui/MainWindow.h"
#include "ui/WidgetState.h"
#include "ui/stats/DailyChart.h"
#include "ui/stats/DailyPage.h"
#include "ui/stats/DetailedPage.h"
#include "ui/stats/KeyboardMapWidget.h"
#include "ui/stats/KeyboardPicture.h"
#include "ui/stats/StatisticsPage.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

// A trainer on fresh tables with one student, who types whole exercises on a fake clock.
struct StatsRig {
    // The folder the trainer opens its tables in. QTemporaryDir deletes it when the rig is
    // destroyed, so every rig starts with empty tables.
    QTemporaryDir dir;
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    // Members are built in declaration order, so the fakes exist before the trainer takes them by
    // reference.
    Trainer trainer{clock, sound, dialogs};
    // Declared after the trainer because it is built on the trainer's store.
    TestBackendFor backend{trainer.store()};
    // The mirror a page built here joins, as the window's would be.
    FormBinder binder{trainer.form()};
    // Stays 0 until openTables stores the id returned by Fixtures::addStudent.
    qint64 student = 0;

    // Passing `open = false` lets a test pick the registration date or build a MainWindow before
    // the tables exist, then call openTables itself.
    explicit StatsRig(const Fixtures::StudentData& data = {}, bool open = true) {
        if (open)
            openTables(data);
    }
    // Opens the tables and registers the student on `registered` (today when invalid).
    void openTables(const Fixtures::StudentData& data = {}, QDate registered = {}) {
        trainer.start(dir.path());
        trainer.windowShown();
        // Registering in the past gives dates before the fake clock's today. The tests later
        // filter tblStatDate by IdUser and edit the student's row.
        student =
            Fixtures::addStudent(trainer.store(), registered.isValid() ? registered : clock.today(), data);
        // As after the student's password: he is signed in, the statistics are his.
        trainer.store().setViewStudent(student);
        trainer.session().open(student, data.name, clock.nowUtc());
    }
    FormModel& form() { return trainer.form(); }
    TableStore& store() { return trainer.store(); }

    // Types `text` as exercise 1; every fifth character is first missed with a wrong key.
    // With `stopAfter` the student gives up with Esc after that many characters.
    void lesson(const QString& text, int stopAfter = -1) {
        // Each lesson writes `text` over exercise 1 and enters Urok mode before the lesson is
        // accepted. The navigation then starts typing from the first character.
        Fixtures::setExerciseText(store(), 1, text);
        trainer.lesson().WorkMode = WorkMode::Urok;
        trainer.nav().lessonAccepted();
        // Example: in "Мама мыла" indexes 3 and 8 are 'а' and 'а', and each is preceded by a wrong
        // 'ъ' with a 200 ms pause. A newline never gets a slip.
        const int slip = 5;
        for (int i = 0; i < text.size(); ++i) {
            // With `stopAfter` 20, characters 0 to 19 are typed and Esc replaces character 20. The
            // default -1 never equals an index, so the whole text is typed.
            if (i == stopAfter) {
                key(Key::Esc, QChar(27), 0);
                return;
            }
            const QChar c = text.at(i);
            if (c != QLatin1Char('\n') && i % slip == 3)
                key(Key::Other, QChar(u'ъ'), 200);
            if (c == QLatin1Char('\n'))
                key(Key::Enter, QChar(13), 400);
            else
                key(Key::Other, c, 230 + 70 * (i % 4));
        }
    }
    // The character is sent only when keyDown accepts the code, but keyUp is always sent.
    // Advancing the clock after the key makes `gap` the pause before the next key.
    void key(int code, QChar c, qint64 gap) {
        if (trainer.keyDown(code))
            trainer.keyPress(c);
        trainer.keyUp(code);
        clock.advance(gap);
    }

    // A day of the student in StatDate.db.
    void addDay(const QDate& date, qint64 seconds, qint64 chars, qint64 errors) {
        // Inserts a new row and posts it. The duration is stored in milliseconds.
        Table& t = store().tblStatDate;
        t.insert();
        t.setInt(StatDateField::IdUser, student);
        t.setDate(StatDateField::Date, date);
        t.setDuration(StatDateField::Time, seconds * 1000);
        t.setInt(StatDateField::CharSumma, chars);
        t.setInt(StatDateField::Error, errors);
        // Stored rounded, as the end of a lesson stores them.
        t.setFloat(StatDateField::Skorost, Format::rounded(seconds ? chars * 60.0 / seconds : 0, 0));
        t.setFloat(StatDateField::ErrorProc, Format::rounded(chars ? errors * 100.0 / chars : 0, 2));
        t.post();
    }
};

// Mixes lower- and upper-case Cyrillic, a capital Ё, digits, punctuation and one newline. The
// shift test relies on Ё being typed and ё not. The first line ends at index 30, so the newline is
// at index 31.
const QString Exercise = QStringLiteral("Мама мыла раму, а папа пил чай.\nЁжик съел 12 яблок!");

// Reads every row's DisplayRole text in the order of the view's model, so the result shows
// whatever order or filter that model applies.
QStringList column(const QTableView* grid, int col) {
    QStringList values;
    const QAbstractItemModel* m = grid->model();
    for (int row = 0; row < m->rowCount(); ++row)
        values << m->index(row, col).data().toString();
    return values;
}

QColor pixel(QWidget* w, int x, int y) {
    return w->grab().toImage().pixelColor(x, y);
}

// Writes a picture only when VENDRIX_SCREENSHOT_DIR is set. A failed save is recorded as a test
// failure, but only this helper returns early.
void saveShot(QWidget* w, const QString& file) {
    const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(w->grab().save(QDir(folder).filePath(file)));
}

} // namespace

class TestStatsPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mapShowsTheModelAfterALesson_data();
    void mapShowsTheModelAfterALesson();
    void shiftRedrawsTheShiftedLayer();
    void sortAndFingerButtonsChangeTheLowerGrid();
    void totalsOfTwoDays();
    void chartFollowsTheDays_data();
    void chartFollowsTheDays();
    void pagesInTheWindowTakeOneClickEach();
    void pagesInTheWindowShareOneMirror();
    void gridsHaveNoBorder();
    void datesFitTheDateColumn_data();
    void datesFitTheDateColumn();
    void cleanup();
};

// Russian formats dates as 27.02.2026 and decimals with a comma (1,00), which the expected strings
// assume.
void TestStatsPages::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestStatsPages::mapShowsTheModelAfterALesson_data() {
    QTest::addColumn<int>("speedNorm");
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QColor>("verdictColor");
    QTest::addColumn<bool>("addVisible");
    // A norm of 20 is met by this typing and 500 is not. Giving up after 20 characters leaves the
    // exercise unfinished. The add button is expected only when the exercise was not passed.
    QTest::addRow("passed") << 20 << -1 << QStringLiteral("Упражнение зачтено") << QColor(0, 128, 0) << false;
    QTest::addRow("speed too low") << 500 << -1 << QStringLiteral("Упражнение не зачтено")
                                   << QColor(255, 0, 0) << true;
    QTest::addRow("given up") << 20 << 20 << QStringLiteral("Упражнение не закончено") << QColor(255, 255, 0)
                              << true;
}

void TestStatsPages::mapShowsTheModelAfterALesson() {
    QFETCH(int, speedNorm);
    QFETCH(int, stopAfter);
    QFETCH(QString, verdict);
    QFETCH(QColor, verdictColor);
    QFETCH(bool, addVisible);
    Fixtures::StudentData data;
    // skorost is the student's speed norm, which lb1 later has to show.
    data.skorost = speedNorm;
    StatsRig rig(data);
    StatisticsPage page(StatsServices::of(rig.trainer), rig.binder);
    page.resize(741, 362);
    page.show();
    rig.lesson(Exercise, stopAfter);
    // The lesson's end switches the navigation to the tbsh2 tab by itself.
    QCOMPARE(rig.trainer.nav().shownTab(), Ctl::tbsh2);

    KeyboardMapWidget* map = page.map();
    const QImage shot = map->grab().toImage();
    const FormModel& form = rig.form();
    // The covered-key colour is resolved against the map's palette, as the widget does when
    // painting, so the comparison uses the same RGB.
    const QColor buttonFace = WidgetState::resolve(KeyboardPicture::filledFrameColor(), map->palette());
    int filled = 0;
    for (int key = 1; key <= KeyboardMap::KeyCount; ++key) {
        // entryNames is zero-based while key numbers start at 1, hence `key - 1`.
        const StatsForm::EntryNames k = StatsForm::entryNames(key - 1);
        for (ControlName name : {k.character, k.clicks, k.errors, k.time}) {
            QCOMPARE(map->paintedText(name), form.text(name));
            // A painted text starting with 'L' would be a control's own name drawn instead of a
            // value from the model.
            QVERIFY2(!form.text(name).startsWith(QLatin1Char('L')),
                     qPrintable(name.toString())); // drawn, not placeholders
        }
        const bool covered = form.isFilled(k.frame);
        QCOMPARE(map->paintedFilled(key), covered);
        filled += covered;
        // Below the third value line: the button face over a covered key, else the finger's colour.
        const QColor face =
            WidgetState::resolve(KeyboardPicture::fingerColor(KeyboardMap::finger(key)), map->palette());
        const QRect r = KeyboardPicture::faceRect(key);
        // The point 25,45 inside the key face lies below the third value line, so it shows the
        // face colour and not text.
        QCOMPARE(shot.pixelColor(r.left() + 25, r.top() + 45), covered ? buttonFace : face);
    }
    // Keeps the pixel loop meaningful: the lesson must cover some keys and leave others bare.
    QVERIFY(filled > 0 && filled < KeyboardMap::KeyCount);
    const QRect key4 = KeyboardPicture::faceRect(4);
    // Pins key 4's uncovered colour to an explicit olive, independent of fingerColor.
    QCOMPARE(shot.pixelColor(key4.left() + 25, key4.top() + 45).rgb(),
             map->paintedFilled(4) ? buttonFace.rgb() : QColor(128, 128, 0).rgb());
    // Only the clicks, errors and time of the space entry are compared, not its character.
    const StatsForm::EntryNames space = StatsForm::entryNames(KeyboardMap::SpaceEntry);
    for (ControlName name : {space.clicks, space.errors, space.time})
        QCOMPARE(map->paintedText(name), form.text(name));
    QCOMPARE(map->paintedText(Ctl::lbl1), QStringLiteral("абсолютная статистика текущего упражнения"));
    QCOMPARE(map->paintedText(Ctl::LMDSimpleLabel20), QStringLiteral("кол-во ошибок"));

    // The assessment block.
    const ControlName values[] = {Ctl::lb1, Ctl::lb2, Ctl::lb3, Ctl::lb4, Ctl::lb5, Ctl::lb6};
    for (int i = 1; i <= 6; ++i) {
        const ControlName name = values[i - 1];
        auto* label = page.findChild<QLabel*>(name.toString());
        QVERIFY(label);
        QCOMPARE(label->text(), form.text(name));
        QVERIFY(!label->text().isEmpty());
        // Only lb4 to lb6 carry a tone, and their text colour must match it.
        if (i > 3)
            QCOMPARE(label->palette().color(QPalette::WindowText), WidgetState::toneColor(form.tone(name)));
    }
    QCOMPARE(page.findChild<QLabel*>(Ctl::lb1.toString())->text(), QString::number(speedNorm));
    auto* box = page.findChild<QTextEdit*>(Ctl::RichEdit1.toString());
    QCOMPARE(box->toPlainText(), verdict);
    QCOMPARE(box->palette().color(QPalette::Text), verdictColor);
    // Yellow is read on a dark ground, the others on the usual light one.
    QCOMPARE(box->palette().color(QPalette::Base).lightness() < 128, verdictColor == QColor(255, 255, 0));
    QVERIFY(box->isReadOnly());
    QVERIFY(box->font().bold());
    QCOMPARE(page.findChild<QPushButton*>(Ctl::btnAddStat.toString())->isVisible(), addVisible);
    saveShot(
        &page,
        QStringLiteral("map-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
}

void TestStatsPages::shiftRedrawsTheShiftedLayer() {
    StatsRig rig;
    StatisticsPage page(StatsServices::of(rig.trainer), rig.binder);
    page.resize(741, 362);
    page.show();
    rig.lesson(Exercise);
    KeyboardMapWidget* map = page.map();
    // Grabbing forces a paint, so paintedText reflects the current layer.
    map->grab();
    QCOMPARE(map->paintedText(ControlName::numbered(Ctl::L, 1)), QStringLiteral("ё"));
    const bool lowerCovered = map->paintedFilled(1);

    // Shift swaps the map to the upper layer: L1 becomes Ё and L185 shows a comma.
    QTest::mouseClick(page.findChild<QPushButton*>(Ctl::btnShift.toString()), Qt::LeftButton);
    map->grab();
    QCOMPARE(map->paintedText(ControlName::numbered(Ctl::L, 1)), QStringLiteral("Ё"));
    QCOMPARE(map->paintedText(ControlName::numbered(Ctl::L, 185)), QStringLiteral(","));
    // "Ё" was typed once, "ё" never.
    QVERIFY(lowerCovered);
    QVERIFY(!map->paintedFilled(1));
    QCOMPARE(map->paintedText(ControlName::numbered(Ctl::L, 2)), QStringLiteral("1"));

    // The same button switches between absolute and relative statistics. Its caption then offers
    // the absolute view again.
    QTest::mouseClick(page.findChild<QPushButton*>(Ctl::btnAbsOtn.toString()), Qt::LeftButton);
    map->grab();
    QCOMPARE(map->paintedText(Ctl::lbl1), QStringLiteral("относительная статистика текущего упражнения"));
    QCOMPARE(page.findChild<QPushButton*>(Ctl::btnAbsOtn.toString())->text(), QStringLiteral("Показать абс"));
}

void TestStatsPages::sortAndFingerButtonsChangeTheLowerGrid() {
    StatsRig rig;
    DetailedPage page(StatsServices::of(rig.trainer), rig.binder);
    page.resize(741, 362);
    page.show();
    // Both testers watch their models during the lesson and the tab changes, and report any
    // inconsistency as a QtTest failure.
    QAbstractItemModelTester upperTester(page.summaryGrid()->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester lowerTester(page.exerciseGrid()->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    rig.lesson(Exercise);
    // The lower grid's rows exist only after the tab is shown.
    rig.trainer.showTab(Ctl::tbsh4);
    QTableView* gr2 = page.exerciseGrid();

    QCOMPARE(gr2->model()->columnCount(), 6);
    const QStringList titles{QStringLiteral("Буква"),       QStringLiteral("Клики"),
                             QStringLiteral("Ошибки"),      QStringLiteral("%ошибки"),
                             QStringLiteral("Ср. реакция"), QStringLiteral("Палец")};
    // Column widths in pixels, in the order of the titles above.
    const int widths[] = {40, 64, 48, 64, 80, 48};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(gr2->model()->headerData(c, Qt::Horizontal).toString(), titles.at(c));
        QCOMPARE(gr2->columnWidth(c), widths[c]);
    }
    const QStringList creation = column(gr2, 0);
    QCOMPARE(creation.first(), QStringLiteral("1")); // lower layer first, as the keys were made
    QVERIFY(creation.contains(QStringLiteral("Ё")));
    QVERIFY(!creation.contains(QStringLiteral("ё"))); // never typed: hidden

    // Finds a radio button by its object name; the name must exist on the page.
    auto radio = [&](const char* name) {
        auto* b = page.findChild<QRadioButton*>(QString::fromLatin1(name));
        Q_ASSERT(b);
        return b;
    };
    // "кол. кликов" descending on the current exercise.
    QTest::mouseClick(radio("rbtn6"), Qt::LeftButton);
    QVERIFY(radio("rbtn6")->isChecked());
    QVERIFY(rig.form().isChecked(ControlName::numbered(Ctl::rbtn, 6)));
    QStringList clicks = column(gr2, 1);
    QCOMPARE(clicks.size(), creation.size());
    // Clicks are compared as numbers, so "10" ranks above "9".
    for (int i = 1; i < clicks.size(); ++i)
        QVERIFY(clicks.at(i - 1).toInt() >= clicks.at(i).toInt());
    QVERIFY(column(gr2, 0) != creation);
    QCOMPARE(column(gr2, 0).first(), QStringLiteral(" ")); // the space, typed most
    const QStringList upperBefore = column(page.summaryGrid(), 0);

    // Left little finger: only its characters, still in descending clicks.
    QTest::mouseClick(radio("LMDRadioButton1"), Qt::LeftButton);
    QVERIFY(radio("LMDRadioButton1")->isChecked());
    // Sorting and finger filtering are separate groups, so choosing a finger leaves rbtn6 checked.
    QVERIFY(radio("rbtn6")->isChecked()); // another group
    const QStringList fingers = column(gr2, 5);
    QVERIFY(!fingers.isEmpty());
    // Filtering drops rows, so the little finger has fewer characters than the whole keyboard.
    QVERIFY(fingers.size() < creation.size());
    for (const QString& f : fingers)
        QCOMPARE(f, QStringLiteral("1"));
    // Right little finger (stored as 8): "миз" of the right hand.
    QTest::mouseClick(radio("LMDRadioButton6"), Qt::LeftButton);
    QVERIFY(!radio("LMDRadioButton1")->isChecked());
    for (const QString& f : column(gr2, 5))
        QCOMPARE(f, QStringLiteral("8"));
    // Button 9 brings back every row, so the count equals the unfiltered one.
    QTest::mouseClick(radio("LMDRadioButton9"), Qt::LeftButton);
    QCOMPARE(column(gr2, 0).size(), creation.size());
    QCOMPARE(column(page.summaryGrid(), 0), upperBefore); // the summary grid never follows

    // Leaving the tab puts the rows back in creation order; coming back clears every button.
    rig.trainer.showTab(Ctl::tbsh5);
    QCOMPARE(column(gr2, 0), creation);
    rig.trainer.showTab(Ctl::tbsh4);
    for (const StatsForm::RadioButton& b : StatsForm::radioButtons())
        QVERIFY2(!page.findChild<QRadioButton*>(b.name.toString())->isChecked(),
                 qPrintable(b.name.toString()));
    // Label22 holds the finger legend from DetailedStats.
    QCOMPARE(page.findChild<QLabel*>(Ctl::Label22.toString())->text(), DetailedStats::fingerLegend());
}

void TestStatsPages::totalsOfTwoDays() {
    const QDate first(2026, 2, 27);
    StatsRig rig({}, false);
    rig.openTables({}, first);
    // The page is built after the tables are opened and joins the rig's binder.
    DailyPage page(StatsServices::of(rig.trainer), rig.binder);
    page.resize(741, 362);
    page.show();
    QAbstractItemModelTester tester(page.grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The registration day becomes the first typed day; the second follows.
    Table& days = rig.store().tblStatDate;
    // The filter leaves the student's registration row, which edit then turns into the first typed
    // day: 20:30, 3000 characters and 30 errors.
    days.setFilter(QStringLiteral("(IdUser='%1')").arg(rig.student));
    days.edit();
    days.setDuration(StatDateField::Time, (20 * 60 + 30) * 1000);
    days.setInt(StatDateField::CharSumma, 3000);
    days.setInt(StatDateField::Error, 30);
    days.post();
    // 3600 + 45 · 60 + 10 = 6310 s, shown as 01:45:10.
    rig.addDay(first.addDays(1), 3600 + 45 * 60 + 10, 9000, 90);
    rig.trainer.nav().statisticsAccepted();
    rig.trainer.showTab(Ctl::tbsh5);

    // Totals come from the sums: 1230 + 6310 = 7540 s = 02:05:40; 3000 + 9000 = 12000 characters;
    // 12000 · 60 / 7540 = 95.5, shown as 95; 30 + 90 = 120 errors; 120 · 100 / 12000 = 1,00.
    const QStringList expected{QStringLiteral("Всего:"), QStringLiteral("02:05:40"), QStringLiteral("12000"),
                               QStringLiteral("95"),     QStringLiteral("120"),      QStringLiteral("1,00")};
    for (int i = 0; i < expected.size(); ++i) {
        // Label16 to Label21 hold the totals in the order of `expected`, all at y = 330.
        auto* label = page.findChild<QLabel*>(QStringLiteral("Label%1").arg(16 + i));
        QVERIFY(label);
        QCOMPARE(label->text(), expected.at(i));
        QCOMPARE(label->y(), 330);
    }
    QVERIFY(page.findChild<QLabel*>(Ctl::Label16.toString())->font().bold());
    QTableView* gr3 = page.grid();
    QCOMPARE(gr3->model()->rowCount(), 2);
    QCOMPARE(column(gr3, 0), (QStringList{QStringLiteral("27.02.2026"), QStringLiteral("28.02.2026")}));
    QCOMPARE(column(gr3, 1), (QStringList{QStringLiteral("00:20:30"), QStringLiteral("01:45:10")}));
    QCOMPARE(column(gr3, 2), (QStringList{QStringLiteral("3000"), QStringLiteral("9000")}));
    QCOMPARE(gr3->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Ср скор"));
    QCOMPARE(page.chart()->days().size(), 2);
    QCOMPARE(page.chart()->days().at(1).date, first.addDays(1));
    // Neither opening the statistics nor the tab change may raise a dialog.
    QVERIFY(rig.dialogs.shown.isEmpty());

    // Leaving the tab brings the table back to today's row (none here): grid and chart follow.
    rig.trainer.showTab(Ctl::tbsh4);
    // Grid and chart both empty once the table holds no row for the fake clock's today.
    QCOMPARE(gr3->model()->rowCount(), 0);
    QCOMPARE(page.chart()->days().size(), 0);
}

// Restores the default locale after each test, because datesFitTheDateColumn sets other locales.
void TestStatsPages::cleanup() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestStatsPages::gridsHaveNoBorder() {
    StatsRig rig;
    DetailedPage detailed(StatsServices::of(rig.trainer), rig.binder);
    DailyPage daily(StatsServices::of(rig.trainer), rig.binder);
    // Checks the grids straight after construction, without showing the pages.
    for (QTableView* grid : {detailed.summaryGrid(), detailed.exerciseGrid(), daily.grid()}) {
        QCOMPARE(grid->frameShape(), QFrame::NoFrame);
        QCOMPARE(grid->frameWidth(), 0);
    }
}

// The widest day of a year, under locales whose short forms are long or spelled out.
void TestStatsPages::datesFitTheDateColumn_data() {
    QTest::addColumn<QLocale>("locale");
    const struct {
        const char* name;
        QLocale locale;
    } rows[] = {
        {"Russian", QLocale(QLocale::Russian, QLocale::Russia)},
        {"C", QLocale::c()},
        {"English, United States", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"English, United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"German", QLocale(QLocale::German, QLocale::Germany)},
        {"Hungarian", QLocale(QLocale::Hungarian, QLocale::Hungary)},
        {"Korean", QLocale(QLocale::Korean, QLocale::SouthKorea)},
        {"Chinese", QLocale(QLocale::Chinese, QLocale::China)},
        {"Arabic, Egypt", QLocale(QLocale::Arabic, QLocale::Egypt)},
    };
    for (const auto& r : rows)
        QTest::addRow("%s", r.name) << r.locale;
}
void TestStatsPages::datesFitTheDateColumn() {
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    // Also serves as the registration date, so this becomes the only day row.
    const QDate day(2026, 12, 28);
    StatsRig rig({}, false);
    rig.openTables({}, day);
    DailyPage page(StatsServices::of(rig.trainer), rig.binder);
    page.resize(741, 362);
    page.show();
    // Acceptance may show a dialog, so the dialogs are cleared before the check at the end.
    rig.trainer.nav().statisticsAccepted(); // "Статистики нет" on the detailed tab
    rig.trainer.showTab(Ctl::tbsh5);
    rig.dialogs.clear();
    QTableView* gr3 = page.grid();
    QCOMPARE(gr3->model()->rowCount(), 1);
    const QString text = column(gr3, 0).value(0);
    // Reading the cell back must give the same date, so the text is in a form
    // Format::parseShortDate accepts under this locale.
    QCOMPARE(Format::parseShortDate(text), day);
    // The cell's text is drawn one pixel in from each side.
    const double width = QFontMetricsF(gr3->font()).horizontalAdvance(text) + 2;
    QVERIFY2(width <= gr3->columnWidth(0), qPrintable(QStringLiteral("%1: %2 px").arg(text).arg(width)));
    // Leaving the tab finds today's row again by the same form.
    rig.trainer.showTab(Ctl::tbsh3);
    // Leaving the tab filters back to today, which has no row.
    QCOMPARE(rig.store().tblStatDate.recordCount(), 0); // the fake clock's today is another day
    QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.texts().join(u'|')));
}

void TestStatsPages::chartFollowsTheDays_data() {
    QTest::addColumn<int>("count");
    QTest::addRow("one day") << 1;
    QTest::addRow("sixty days") << 60;
}

void TestStatsPages::chartFollowsTheDays() {
    QFETCH(int, count);
    const QDate start(2026, 1, 2);
    // The rig opens its tables on `start`, so the registration day is the first of `count` days.
    StatsRig rig({}, false);
    rig.openTables({}, start);
    // The registration day is typed on too; the first of the sixty has no errors.
    Table& days = rig.store().tblStatDate;
    days.setFilter(QStringLiteral("(IdUser='%1')").arg(rig.student));
    days.edit();
    // 1100 characters in 540 s would be 122.2 per minute. Storing 122 directly fixes the first
    // speed the chart must show.
    days.setDuration(StatDateField::Time, 540 * 1000);
    days.setInt(StatDateField::CharSumma, 1100);
    days.setFloat(StatDateField::Skorost, 122);
    days.post();
    for (int i = 1; i < count; ++i)
        rig.addDay(start.addDays(i), 600 + 37 * (i % 9), 1200 + 45 * (i % 13) + 10 * i, (i * 7) % 23);
    rig.trainer.nav().statisticsAccepted();
    // The page is built after the data is accepted and still has to pick it up when the tab is
    // shown.
    DailyPage page(StatsServices::of(rig.trainer), rig.binder);
    page.resize(741, 362);
    page.show();
    rig.trainer.showTab(Ctl::tbsh5);
    DailyChart* chart = page.chart();
    // The chart holds exactly the grid's rows, one point per day.
    QCOMPARE(chart->days().size(), page.grid()->model()->rowCount());
    QCOMPARE(chart->days().size(), count);
    QCOMPARE(chart->days().first().speed, 122.0);
    QCOMPARE(chart->days().first().date, start);
    QVERIFY(chart->days().last().typed);
    // Short day labels in the form 02.03, with Russian as the default locale.
    QCOMPARE(DailyChart::dayText(QDate(2026, 3, 2)), QStringLiteral("02.03"));
    saveShot(&page, QStringLiteral("days-%1.png").arg(count));
}

void TestStatsPages::pagesInTheWindowTakeOneClickEach() {
    StatsRig rig({}, false);
    // The window is built before the tables, as when the program starts.
    MainWindow window(rig.trainer);
    Fixtures::StudentData strict;
    strict.aritm = 5; // the lesson's rhythm fails this norm
    // The student registered five days before the fake clock's today.
    rig.openTables(strict, rig.clock.today().addDays(-5));
    window.show();
    rig.trainer.windowShown();
    for (int i = 1; i <= 4; ++i)
        rig.addDay(rig.clock.today().addDays(-5 + i), 900 + 120 * i, 1500 + 400 * i, 40 - 8 * i);
    rig.lesson(Exercise);
    // Processes pending events so the window can switch to the statistics page after the lesson.
    QTest::qWait(0);
    QCOMPARE(window.pages()->currentIndex(), 2);
    auto* page = window.pages()->widget(2)->findChild<KeyboardMapWidget*>();
    QVERIFY(page);
    saveShot(&window, QStringLiteral("screenshot-statistics.png"));
    QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение не зачтено"));

    // Added to the summary by hand, once.
    auto* add = window.findChild<QPushButton*>(Ctl::btnAddStat.toString());
    QVERIFY(add->isVisible());
    rig.dialogs.clear();
    QTest::mouseClick(add, Qt::LeftButton);
    // The button hides after one use and exactly one dialog confirms the addition.
    QVERIFY(!add->isVisible());
    QCOMPARE(rig.dialogs.texts(),
             QStringList{QStringLiteral("Текущий результат добавлен в сводную таблицу статистики")});

    // The window forwards the button; the page must not press it a second time.
    QTest::mouseClick(window.findChild<QPushButton*>(Ctl::btnShift.toString()), Qt::LeftButton);
    QVERIFY(rig.trainer.lesson().ShiftLayer);
    page->grab();
    QCOMPARE(page->paintedText(ControlName::numbered(Ctl::L, 1)), QStringLiteral("Ё"));
    // A second click puts the map back on the lower layer before the other tabs are visited.
    QTest::mouseClick(window.findChild<QPushButton*>(Ctl::btnShift.toString()), Qt::LeftButton);

    // Setting the page index alone must tell the navigation that tbsh4 is shown.
    window.pages()->setCurrentIndex(3);
    QCOMPARE(rig.trainer.nav().shownTab(), Ctl::tbsh4);
    auto* sort = window.findChild<QRadioButton*>(ControlName::numbered(Ctl::rbtn, 7).toString());
    QTest::mouseClick(sort, Qt::LeftButton);
    QVERIFY(sort->isChecked());
    // The rbtn7 sort must reach the table as the index error2inddesc.
    QCOMPARE(rig.store().tblbukva2.indexName(), QStringLiteral("error2inddesc"));
    saveShot(&window, QStringLiteral("screenshot-detailed.png"));

    window.pages()->setCurrentIndex(4);
    QCOMPARE(rig.trainer.nav().shownTab(), Ctl::tbsh5);
    auto* gr3 = window.findChild<QTableView*>(QStringLiteral("gr3"));
    QCOMPARE(gr3->model()->rowCount(), 6);
    QCOMPARE(window.findChild<DailyChart*>()->days().size(), 6);
    saveShot(&window, QStringLiteral("screenshot-days.png"));
}

// Every page, however late it is built, joins the window's one mirror; it holds one widget per
// control name, so a name on two pages would leave one of them behind the model.
void TestStatsPages::pagesInTheWindowShareOneMirror() {
    StatsRig rig({}, false);
    MainWindow window(rig.trainer);
    rig.openTables();
    window.show();
    rig.trainer.windowShown();
    rig.lesson(Exercise);
    QTest::qWait(0);
    // Visiting tabs 3, 4 and 2 makes sure every page exists before names are counted.
    for (int index : {3, 4, 2})
        window.pages()->setCurrentIndex(index);
    QVERIFY(window.lessonPage());
    QVERIFY(window.pages()->widget(3)->findChild<DetailedPage*>());
    QVERIFY(window.pages()->widget(4)->findChild<DailyPage*>());
    // Only one FormBinder may exist under the window, however many pages were built.
    QCOMPARE(window.findChildren<FormBinder*>().size(), 1);

    QHash<ControlName, QString> owners;
    const auto widgets = window.findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        const ControlName name = ControlName::fromString(w->objectName());
        // Skips widgets whose object name is not a control name, and widgets in other top-level
        // windows.
        if (name.isNull() || w->window() != &window)
            continue;
        // The parent's class name identifies the page in the failure message for a duplicated
        // name.
        const QWidget* parent = w->parentWidget() ? w->parentWidget() : w;
        const QString owner = QString::fromLatin1(parent->metaObject()->className());
        QVERIFY2(!owners.contains(name), qPrintable(name.toString() + QStringLiteral(": ") +
                                                    owners.value(name) + QStringLiteral(", ") + owner));
        owners.insert(name, owner);
    }

    // A change after every page was built reaches each of them through that mirror.
    rig.form().setText(Ctl::lb1, QStringLiteral("321"));
    rig.form().setText(Ctl::Label17, QStringLiteral("12:34:56"));
    rig.form().setText(Ctl::Label22, QStringLiteral("пальцы"));
    QCOMPARE(window.findChild<QLabel*>(Ctl::lb1.toString())->text(), QStringLiteral("321"));
    QCOMPARE(window.findChild<QLabel*>(Ctl::Label17.toString())->text(), QStringLiteral("12:34:56"));
    QCOMPARE(window.findChild<QLabel*>(Ctl::Label22.toString())->text(), QStringLiteral("пальцы"));
}

// Creates the application object and runs every private slot, with its _data rows, in declaration
// order.
QTEST_MAIN(TestStatsPages)
#include "tst_statspages.moc"
