// The weak spots with 1,000 students in the tables: each new table of the detailed tab read and
// made ready to show, and the practice text built from a student's summary. Prints the median and
// the 99th percentile of single runs.
#include "lesson/ConfusionRecorder.h"
#include "lesson/LessonState.h"
#include "platform/Context.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "stats/WeakSpots.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"
#include "support/ContextRig.h"
#include "support/Fixtures.h"
#include "support/Percentiles.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Kept non-const because main may replace it from WEAK_STUDENTS, and that must happen before World
// is built, since the constructor loops over it.
int Students = 1000;
// Per student and per scope, so 1,000 students and two scopes make 60,000 confusion rows and
// 200,000 pair rows.
constexpr int ConfusionsPerScope = 30;
constexpr int PairsPerScope = 100;

// Built once in main before any benchmark runs; every benchmark reads the rows of the one student
// whose id it keeps.
struct World : ContextRig {
    WeakSpots weak{ctx};
    QString id;

    World() {
        store.open(dir.path());
        // A fixed seed gives the same counts and letters on every run, so runs can be compared.
        QRandomGenerator random(18);
        const QString letters = QStringLiteral("йцукенгшщзхфывапролджэячсмитьбю ");
        store.beginBulk();
        for (int s = 0; s < Students; ++s) {
            Fixtures::StudentData data;
            data.name = QStringLiteral("Ученик %1").arg(s);
            // The exercise number cycles through 1 to 93: student 140 gets 1 + 140 % 93 = 48.
            data.urokN = 1 + s % 93;
            const QString student = QString::number(Fixtures::addStudent(store, clock.today(), data));
            for (int scope : {WeakScope::Exercise, WeakScope::Summary}) {
                // Inserting into a small view: the cursor reads no other student's rows.
                store.tblconfusion.setFilter(WeakRows::filter(student, scope));
                // Both cursors are narrowed to this student and scope before the inserts below.
                store.tblpairs.setFilter(WeakRows::filter(student, scope));
                // The expected letter cycles through the string and the typed one is random;
                // counts run from 1 to 19, as the upper bound of bounded is excluded.
                for (int i = 0; i < ConfusionsPerScope; ++i)
                    addConfusion(student, scope, letters.at(i % letters.size()),
                                 letters.at(random.bounded(int(letters.size()))), random.bounded(1, 20));
                // The first letter is i % size and the second i / size, so each of the 100 pairs
                // is distinct while PairsPerScope stays below the square of the string's length
                // (32 × 32 here).
                for (int i = 0; i < PairsPerScope; ++i)
                    addPair(student, scope,
                            QString(letters.at(i % letters.size())) + letters.at(i / letters.size()),
                            random.bounded(1, 60));
            }
            // The summary typed enough for a practice.
            Table& keys = store.tblbukva;
            // Walks the rows that addStudent made for this student, one per key, with next until
            // eof.
            keys.setFilter(QStringLiteral("IdUser='%1'").arg(student));
            for (int row = 0; !keys.eof(); ++row, keys.next()) {
                // Summa 10 to 299, errors 0 to 7, and time summa × 0.2 to 0.49.
                const int summa = random.bounded(10, 300);
                keys.edit();
                keys.setInt(BukvaField::Summa, summa);
                keys.setInt(BukvaField::Error, random.bounded(8));
                keys.setFloat(BukvaField::Time, summa * (0.2 + random.bounded(30) / 100.0));
                keys.post();
            }
        }
        // One bulk for all students; the views are then unfiltered before a student is picked.
        store.commitBulk();
        store.tbluser.setFilter(QString());
        // With 1,000 students this is row 540.
        store.tbluser.moveTo(Students / 2 + 40); // a student well into the course
        id = store.currentUserId();
        store.setViewStudent(id.toLongLong());
    }
    // Inserts into whatever view the cursor holds, so the caller sets the filter first.
    void addConfusion(const QString& student, int scope, QChar expected, QChar typed, int count) {
        Table& t = store.tblconfusion;
        t.insert();
        t.setText(ConfusionField::IdUser, student);
        t.setInt(ConfusionField::Scope, scope);
        t.setText(ConfusionField::Expected, QString(expected));
        t.setText(ConfusionField::Typed, QString(typed));
        t.setInt(ConfusionField::Count, count);
        t.post();
    }
    // Time is a quarter of the count: count 40 gives 10.
    void addPair(const QString& student, int scope, const QString& pair, int count) {
        Table& t = store.tblpairs;
        t.insert();
        t.setText(PairField::IdUser, student);
        t.setInt(PairField::Scope, scope);
        t.setText(PairField::Pair, pair);
        t.setInt(PairField::Summa, count);
        t.setFloat(PairField::Time, count * 0.25);
        t.post();
    }
};

// Set in main before any benchmark runs; the lambdas below reach the rows through it.
World* world = nullptr;

// Percentiles keeps microseconds (the other benches report its median as _us), so dividing by 1000
// gives milliseconds: 2,400 µs becomes 2.4 ms.
void timeIt(benchmark::State& state, const char* what, const std::function<void()>& step) {
    Percentiles samples;
    for (auto _ : state)
        samples.time(step);
    state.counters["median_ms"] = samples.median() / 1000;
    state.counters["p99_ms"] = samples.p99() / 1000;
    samples.print(what);
}

// Only the read and the conversion to cells are timed; DoNotOptimize keeps the result from being
// dropped.
void confusions(benchmark::State& state, int scope) {
    timeIt(state, scope == WeakScope::Summary ? "\"Частые ошибки\", summary" : "\"Частые ошибки\", exercise",
           [scope] {
               benchmark::DoNotOptimize(Confusions::cells(Confusions::read(world->store, world->id, scope)));
           });
}

void slowPairs(benchmark::State& state, int scope) {
    timeIt(state,
           scope == WeakScope::Summary ? "\"Медленные переходы\", summary"
                                       : "\"Медленные переходы\", exercise",
           [scope] {
               benchmark::DoNotOptimize(SlowPairs::cells(SlowPairs::read(world->store, world->id, scope)));
           });
}

// One refresh rebuilds all four tables of the tab.
void allFour(benchmark::State& state) {
    timeIt(state, "the four tables of the detailed tab", [] { world->weak.refresh(); });
}

// As right after a lesson: a row was written since the tables were last read, so no view of
// the cursors can be taken as kept and every table is read from the file.
void afterWrite(benchmark::State& state) {
    Percentiles samples;
    for (auto _ : state) {
        state.PauseTiming();
        // Outside the timing, one row of student "1" in the summary scope has its count raised by
        // one in each table, so every timed refresh follows a fresh write.
        for (auto [t, count] : {std::pair{&world->store.tblconfusion, int(ConfusionField::Count)},
                                std::pair{&world->store.tblpairs, int(PairField::Summa)}}) {
            // Edits the current row of that view; its count grows by one on every iteration.
            t->setFilter(WeakRows::filter(QStringLiteral("1"), WeakScope::Summary));
            t->edit();
            t->setInt(count, t->asInt(count) + 1);
            t->post();
        }
        state.ResumeTiming();
        // Only the refresh is timed, not the write before it.
        samples.time([] { world->weak.refresh(); });
    }
    state.counters["median_ms"] = samples.median() / 1000;
    state.counters["p99_ms"] = samples.p99() / 1000;
    samples.print("the four tables, first read after a write");
}

// The end of a lesson of some 300 keys: its confusions and pairs written to the current exercise.
void lessonEnd(benchmark::State& state) {
    // The text is what the recorder is fed, one character at a time.
    const QString text = QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю широкая "
                                        "электрификация южных губерний даст мощный толчок подъёму сельского "
                                        "хозяйства в чащах юга жил бы цитрус да но фальшивый экземпляр ");
    ConfusionRecorder recorder(world->store);
    Percentiles samples;
    for (auto _ : state) {
        state.PauseTiming();
        // Recording happens with the timer paused, so only finish, which writes the rows, is
        // timed.
        recorder.start(world->id);
        recorder.firstKey(text.front());
        for (int i = 1; i < text.size(); ++i) {
            // Every 15th character is first typed as the previous one and then correctly, giving
            // about one confusion per 15 keys.
            if (i % 15 == 0)
                recorder.wrongKey(text.at(i), text.at(i - 1));
            recorder.correctKey(text.at(i), 0.2);
        }
        state.ResumeTiming();
        samples.time([&recorder] { recorder.finish(); });
    }
    state.counters["median_ms"] = samples.median() / 1000;
    state.counters["p99_ms"] = samples.p99() / 1000;
    samples.print("lesson end: 300 keys' confusions and pairs");
}

// The seed grows on each call, so each run builds a different practice text.
void practice(benchmark::State& state) {
    quint32 seed = 0;
    timeIt(state, "practice text, from the tables", [&seed] {
        const PracticeText::Result r = world->weak.practice(++seed);
        // An empty text ends the whole process, not just this benchmark.
        if (r.text.isEmpty())
            std::abort();
    });
}

// A fixed iteration count, so the medians of the different benchmarks rest on known numbers of
// samples.
void configure(benchmark::internal::Benchmark* b, int iterations) {
    b->Unit(benchmark::kMillisecond)->Iterations(iterations);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Read before World is built, as its constructor uses the count.
    if (qEnvironmentVariableIsSet("WEAK_STUDENTS"))
        Students = qEnvironmentVariableIntValue("WEAK_STUDENTS");
    // Set before the World is built and before anything is timed.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    World w;
    world = &w;
    std::printf(
        "%d students, %d confusions and %d pairs each per scope; targets: table 5 ms, practice 20 ms\n",
        Students, ConfusionsPerScope, PairsPerScope);
    // Registered at run time, as they take the scope as an argument and need the world already
    // built.
    configure(benchmark::RegisterBenchmark("confusions/summary", confusions, WeakScope::Summary), 500);
    configure(benchmark::RegisterBenchmark("confusions/exercise", confusions, WeakScope::Exercise), 500);
    configure(benchmark::RegisterBenchmark("slowPairs/summary", slowPairs, WeakScope::Summary), 500);
    configure(benchmark::RegisterBenchmark("slowPairs/exercise", slowPairs, WeakScope::Exercise), 500);
    configure(benchmark::RegisterBenchmark("refresh", allFour), 300);
    configure(benchmark::RegisterBenchmark("refresh/afterWrite", afterWrite), 300);
    configure(benchmark::RegisterBenchmark("lessonEnd", lessonEnd), 100);
    configure(benchmark::RegisterBenchmark("practice", practice), 200);
    // Initialize comes after registration so that a name filter on the command line can select
    // among these.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
