// Speed of the statistics views with 1,000 students in the tables: showing the map tab,
// drawing the map from either table, adding to the summary, and showing the detailed and
// per-day tabs. Prints the median of repeated runs in milliseconds.
#include "lesson/LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "platform/Sound.h"
#include "stats/DailyStats.h"
#include "stats/DetailedStats.h"
#include "stats/MapView.h"
#include "stats/WeakSpots.h"
#include "store/KeyRows.h"
#include "store/TableStore.h"
#include "trainer/form/StatsForm.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Students = 1000;
// Thirty StatDate rows per student, 30,000 in all.
constexpr int DaysPerStudent = 30;

// A fixed noon gives the same today for seeding and for every view on each run.
class FixedClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 30), QTime(12, 0)); }
};
class SilentSound final : public Sound {
public:
    void beep() override {}
};
// Dialogs show nothing, every yes/no question gets false, and every asked password or file name is
// empty.
class QuietDialogs final : public Dialogs {
public:
    void information(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    QString askNewPassword(const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&) override { return {}; }
    QString saveFileName(const QString&) override { return {}; }
};

// Members initialize in declaration order, so ctx is built after everything it refers to, and the
// views after ctx.
struct World {
    QTemporaryDir dir;
    TableStore store;
    FormModel form;
    LessonState lesson;
    Navigation nav{form};
    FixedClock clock;
    SilentSound sound;
    QuietDialogs dialogs;
    Session session;
    Context ctx{store, form, lesson, nav, clock, sound, dialogs, session, {}};
    MapView map{ctx};
    DetailedStats detailed{ctx};
    DailyStats daily{ctx};
    WeakSpots weak{ctx};
    // The steps are measured with the controls they fill, as the window runs them.
    StatsForm statsForm{form, map, detailed, daily, weak};

    World() {
        store.open(dir.path());
        // A fixed seed makes the key counts and daily totals the same on each run.
        QRandomGenerator random(25);
        store.beginBulk();
        for (int s = 0; s < Students; ++s) {
            Table& u = store.tbluser;
            u.insert();
            u.setText(UserField::User, QStringLiteral("Ученик %1").arg(s));
            u.setInt(UserField::Skorost, 100);
            u.setInt(UserField::Aritm, 30);
            u.setInt(UserField::Error, 5);
            u.setInt(UserField::UrokN, 1 + s % 93);
            u.setText(UserField::Psw, QStringLiteral("x"));
            u.post();
            const qint64 id = u.asInt(UserField::IdUser);
            // Both key tables get one row per KeyRows entry for each student, with the same kind
            // of random counts.
            for (Table* t : {&store.tblbukva, &store.tblbukva2}) {
                for (const KeyRow& row : KeyRows::all()) {
                    // About half the keys typed, as after a few exercises.
                    const int summa = random.bounded(2) ? random.bounded(1, 300) : 0;
                    t->insert();
                    t->setInt(BukvaField::IdUser, id);
                    t->setText(BukvaField::Bukva, QString(row.character));
                    t->setInt(BukvaField::Summa, summa);
                    t->setInt(BukvaField::Error, random.bounded(5));
                    // Time is Summa times 0.3, so an untyped key also has zero time.
                    t->setFloat(BukvaField::Time, summa * 0.3);
                    t->setInt(BukvaField::Palez, row.finger);
                    t->post();
                }
            }
            for (int day = 0; day < DaysPerStudent; ++day) {
                Table& t = store.tblStatDate;
                t.insert();
                t.setInt(StatDateField::IdUser, id);
                // day = 0 gives today minus 29 and day = 29 gives today, so the 30 days end on the
                // fixed date.
                t.setDate(StatDateField::Date, clock.today().addDays(day - DaysPerStudent + 1));
                // bounded(60, 3600) returns 60 to 3599, so Time runs from 60,000 to 3,599,000.
                t.setDuration(StatDateField::Time, random.bounded(60, 3600) * 1000LL);
                t.setInt(StatDateField::CharSumma, random.bounded(100, 9000));
                t.setFloat(StatDateField::Skorost, 0);
                t.setInt(StatDateField::Error, random.bounded(100));
                t.setFloat(StatDateField::ErrorProc, 0);
                t.post();
            }
        }
        store.commitBulk();
        store.tbluser.setFilter(QString());
        // Puts the user table at position 500, a student in the middle of the table rather than at
        // either end.
        store.tbluser.moveTo(Students / 2);
        // The controls are set up first, and only then are Label3 and Label5 given their texts.
        statsForm.initControls();
        form.setText(Ctl::Label3, QStringLiteral("200"));
        form.setText(Ctl::Label5, QStringLiteral("8"));
        store.userTbl(clock.today());
    }
};

// Points at the World on main's stack, so it is valid only while main is running the benchmarks.
World* world = nullptr;

// What a lesson leaves behind: new counts on 40 keys of the current exercise, whose derived
// fields are then out of date.
void typeLesson() {
    // Filters the current exercise's table to the student the user table is on, then walks all of
    // that student's rows.
    Table& t = world->store.tblbukva2;
    t.setFilter(QStringLiteral("IdUser='%1'").arg(world->store.currentUserId()));
    for (int i = 0; !t.eof(); ++i, t.next()) {
        t.edit();
        // The first 40 rows gain 7 on Summa and 2.1 on Time and the rest are zeroed, so counts
        // grow with each call.
        t.setInt(BukvaField::Summa, i < 40 ? t.asInt(BukvaField::Summa) + 7 : 0);
        // Modulo 6 keeps Error between 0 and 5: a seeded 4 becomes 5, and a 5 becomes 0.
        t.setInt(BukvaField::Error, i < 40 ? (t.asInt(BukvaField::Error) + 1) % 6 : 0);
        t.setFloat(BukvaField::Time, i < 40 ? t.asFloat(BukvaField::Time) + 2.1 : 0);
        t.post();
    }
}

// The lesson is written with timing paused, so only showing the map on the freshly changed rows is
// measured.
void BM_tbsh2Show(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        typeLesson();
        state.ResumeTiming();
        world->map.showKeyboardMap();
    }
}

void BM_drawMap(benchmark::State& state, StatSource source) {
    // The map is shown once before the loop, untimed, and only then is the source switched.
    world->map.showKeyboardMap();
    world->lesson.StatSource = source;
    for (auto _ : state)
        world->map.drawMap();
}

void BM_btnAddStatClick(benchmark::State& state) {
    world->map.showKeyboardMap();
    // Each iteration adds the exercise to the summary again, on whatever the previous iteration
    // left behind.
    for (auto _ : state)
        world->map.addExerciseToSummary();
}

void BM_tbsh4Show(benchmark::State& state) {
    for (auto _ : state) {
        // Leaving is done with timing paused so that each show starts from the tab having been
        // left.
        world->detailed.showTables();
        state.PauseTiming();
        world->detailed.leaveTables();
        state.ResumeTiming();
    }
}

void BM_tbsh5Show(benchmark::State& state) {
    for (auto _ : state) {
        world->daily.showDays();
        state.PauseTiming();
        world->daily.leaveDays();
        state.ResumeTiming();
    }
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // World is built on main's stack after the application and the locale are set, and before any
    // benchmark is registered or run.
    World w;
    world = &w;

    // The benchmarks are registered only after world has been set, and each is given the shared
    // configuration.
    configure(benchmark::RegisterBenchmark("tbsh2Show", BM_tbsh2Show));
    configure(benchmark::RegisterBenchmark("drawMap/urok", BM_drawMap, StatSource::Urok));
    configure(benchmark::RegisterBenchmark("drawMap/summa", BM_drawMap, StatSource::Summa));
    configure(benchmark::RegisterBenchmark("btnAddStatClick", BM_btnAddStatClick));
    configure(benchmark::RegisterBenchmark("tbsh4Show", BM_tbsh4Show));
    configure(benchmark::RegisterBenchmark("tbsh5Show", BM_tbsh5Show));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
