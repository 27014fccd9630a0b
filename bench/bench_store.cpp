// The store's per-keystroke path: set the one-character filter on bukva2.db, edit the row,
// add to summa, error and time, post. Measured with 1 and with 1,000 students in the tables,
// in rounds between rounds of SQLite's own single-row commit on a table of the same shape.
#include "store/KeyRows.h"
#include "store/TableStore.h"
#include "support/Fixtures.h"
#include "support/Percentiles.h"
#include "support/SqliteFloor.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

struct Fixture {
    QTemporaryDir dir;
    TableStore store;
    qint64 student = 0;

    explicit Fixture(int students) {
        store.open(dir.path());
        store.beginBulk();
        const QDate today(2026, 3, 2);
        for (int i = 1; i <= students; ++i) {
            Fixtures::StudentData d;
            d.name = QStringLiteral("Ученик %1").arg(i);
            const qint64 id = Fixtures::addStudent(store, today, d);
            if (i == (students + 1) / 2)
                student = id;
        }
        store.commitBulk();
    }
};

std::map<int, double> g_medians;
// Keystrokes (and floor commits) per round: 20,000 keystrokes make ten rounds of each.
constexpr int RoundLength = 2000;

void perKeystroke(benchmark::State& state) {
    const int students = int(state.range(0));
    Fixture f(students);
    Table& keys = f.store.tblbukva2;
    // The characters of a Russian text, so that the filter names a different row each time.
    const QString text = QStringLiteral("съешьжеещёэтихмягкихфранцузскихбулокдавыпейчаю");
    const QString pattern = QStringLiteral("(IdUser='%1')and(Bukva='%2')").arg(f.student);
    SqliteFloor floor(students);
    Percentiles samples;
    int n = 0;
    for (auto _ : state) {
        if (n % RoundLength == 0)
            floor.run(RoundLength);
        const QString filter = pattern.arg(text.at(n++ % text.size()));
        const auto start = Percentiles::Clock::now();
        keys.setFilter(filter);
        keys.edit();
        keys.setInt(BukvaField::Summa, keys.asInt(BukvaField::Summa) + 1);
        keys.setInt(BukvaField::Error, keys.asInt(BukvaField::Error) + (n % 10 == 0));
        keys.setFloat(BukvaField::Time, keys.asFloat(BukvaField::Time) + 0.183);
        keys.post();
        const double us =
            std::chrono::duration<double, std::micro>(Percentiles::Clock::now() - start).count();
        samples.add(us);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["median_us"] = samples.median();
    state.counters["p99_us"] = samples.p99();
    g_medians[students] = samples.median();
    state.counters["floor_p99_us"] = floor.samples().p99();
    floor.samples().print(students == 1 ? "SQLite floor, 1 student" : "SQLite floor, 1000 students");
    samples.print(students == 1 ? "per keystroke, 1 student" : "per keystroke, 1000 students");
    std::printf("%-48s p99.9 %8.1f us   max %8.1f us\n", "", samples.percentile(99.9),
                samples.percentile(100));
    floor.printRatios("per keystroke / floor", samples, 2);
}

// Start-up with 1,000 students: the five files are checked (quick_check) and read.
void openFolder(benchmark::State& state) {
    Fixture f(1000);
    TableStore& built = f.store;
    for (Table* t : {&built.tbluser, &built.tblurok, &built.tblbukva, &built.tblbukva2, &built.tblStatDate})
        t->close();
    const QString folder = f.dir.path();
    for (auto _ : state) {
        TableStore store;
        store.open(folder);
        benchmark::DoNotOptimize(store.tblbukva.recordCount());
    }
}

} // namespace

BENCHMARK(openFolder)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(perKeystroke)->Arg(1)->Arg(1000)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_medians.count(1) && g_medians.count(1000) && g_medians[1] > 0)
        std::printf("median ratio 1000 students / 1 student: %.2f (target <= 1.2)\n",
                    g_medians[1000] / g_medians[1]);
    return 0;
}
