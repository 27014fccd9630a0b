// Speed of the teacher's class table with 1,000 students of 50 kept lessons each and a few
// confusions each: reading every figure of every student, for all dates and for a week's range.
// Prints the median of repeated runs in milliseconds.
#include "stats/ClassTable.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each iteration checks that ClassTable::read returns exactly this many rows and skips with an
// error otherwise, so the seeding loop and this count must agree.
constexpr int Students = 1000;
constexpr int LessonsPerStudent = 50;
// A fixed date keeps every seeded lesson date and both measured ranges the same on each run,
// whatever day the benchmark is started.
const QDate Today(2026, 3, 30);

// Members are destroyed in reverse order, so the store goes before the temporary folder that holds
// its files.
struct World {
    QTemporaryDir dir;
    TableStore store;

    World() {
        store.open(dir.path());
        // A fixed seed gives the same times, counts and verdicts on every run, so medians from
        // different builds compare.
        QRandomGenerator random(27);
        store.beginBulk();
        Table& users = store.tbluser;
        Table& lessons = store.tbllessons;
        Table& confusions = store.tblconfusion;
        for (int s = 0; s < Students; ++s) {
            users.insert();
            users.setText(UserField::User, QStringLiteral("Ученик %1").arg(s));
            users.setInt(UserField::Skorost, 100);
            users.setInt(UserField::Aritm, 30);
            users.setInt(UserField::Error, 5);
            // Lesson numbers cycle from 1 to 93: s = 0 gives 1, s = 92 gives 93, s = 93 gives 1
            // again.
            users.setInt(UserField::UrokN, 1 + s % 93);
            users.post();
            // Read back after post and written into the IdUser field of each of this student's
            // lessons and confusions.
            const qint64 id = users.asInt(UserField::IdUser);
            for (int n = 0; n < LessonsPerStudent; ++n) {
                lessons.insert();
                lessons.setInt(LessonField::IdUser, id);
                // With n only going up to 49, n % 93 is n, so Nupr runs from 1 to 50.
                lessons.setInt(LessonField::Nupr, 1 + n % 93);
                lessons.setText(LessonField::File, QString());
                // n = 0 gives Today minus 50 and n = 49 gives Today minus 1, so no lesson falls on
                // Today; the one_week range keeps n = 44 to 49, six lessons per student.
                lessons.setDate(LessonField::Date, Today.addDays(n - LessonsPerStudent));
                lessons.setText(LessonField::Ended, QStringLiteral("10:00:00"));
                // bounded(k) returns 0 to k - 1, so Time runs from 60000 to 119999, CharSumma 200
                // to 299, Error 0 to 19 and Verdict 0 to 2.
                lessons.setDuration(LessonField::Time, 60000 + random.bounded(60000));
                lessons.setInt(LessonField::CharSumma, 200 + random.bounded(100));
                lessons.setInt(LessonField::Error, random.bounded(20));
                lessons.setFloat(LessonField::Skorost, 50 + random.bounded(150));
                lessons.setFloat(LessonField::Aritm, random.bounded(60));
                lessons.setInt(LessonField::Verdict, random.bounded(3));
                lessons.post();
            }
            // Three pairs per student give 3,000 confusion rows, each with the first character as
            // Expected and the second as Typed.
            for (const char16_t* pair : {u"оа", u"ен", u"шщ"}) {
                confusions.insert();
                confusions.setInt(ConfusionField::IdUser, id);
                confusions.setInt(ConfusionField::Scope, WeakScope::Summary);
                confusions.setText(ConfusionField::Expected, QString(QChar(pair[0])));
                confusions.setText(ConfusionField::Typed, QString(QChar(pair[1])));
                confusions.setInt(ConfusionField::Count, 1 + random.bounded(30));
                confusions.post();
            }
        }
        store.commitBulk();
        users.first();
    }
};

// Set by main before any benchmark runs and cleared after Shutdown; the benchmarks dereference it
// without a check.
World* world = nullptr;

void BM_ClassTable(benchmark::State& state, ClassTable::Range range) {
    for (auto _ : state) {
        const QVector<ClassTable::Row> rows = ClassTable::read(world->store, range);
        if (rows.size() != Students)
            state.SkipWithError("not every student read");
        // Passing the rows' data keeps the compiler from dropping the read whose result is
        // otherwise unused.
        benchmark::DoNotOptimize(rows.data());
    }
}

void configure(benchmark::internal::Benchmark* b) {
    // Nine repetitions of at least 0.2 s each, reported only as aggregates such as the median.
    b->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.2);
}

// all_dates leaves both bounds as null QDates; one_week runs from Today minus 6 to Today, seven
// days inclusive.
BENCHMARK_CAPTURE(BM_ClassTable, all_dates, ClassTable::Range{Today, {}, {}})->Apply(configure);
BENCHMARK_CAPTURE(BM_ClassTable, one_week, ClassTable::Range{Today, Today.addDays(-6), Today})
    ->Apply(configure);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The seeding of 1,000 users and 50,000 lessons happens before Initialize, outside any timing,
    // and the unique_ptr keeps World alive until after world is cleared.
    auto built = std::make_unique<World>();
    world = built.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world = nullptr;
    return 0;
}
