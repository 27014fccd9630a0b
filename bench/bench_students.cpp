// Registration and deletion of a student with 1,000 students in the tables, and the cost of
// the password hash that the program uses.
#include "students/StudentFixture.h"
#include "support/Fixtures.h"
#include "support/Percentiles.h"

#include "students/PasswordHash.h"

#include <QCoreApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

namespace {

struct BusyStudents : StudentFixture {
    BusyStudents() {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        store.beginBulk();
        for (int i = 1; i <= 1000; ++i) {
            Fixtures::StudentData d;
            d.name = QStringLiteral("Ученик %1").arg(i);
            Fixtures::addStudent(store, clock.today(), d);
        }
        store.commitBulk();
        // As after start-up: the per-key and per-day views unfiltered.
        for (Table* t : {&store.tbluser, &store.tblbukva, &store.tblbukva2, &store.tblStatDate})
            t->setFilter(QString());
        store.tbluser.first();
    }
};

BusyStudents& rig() {
    static BusyStudents r;
    return r;
}

// Registration and deletion with the cheapest hash, so that the figures show the tables' part.
void registerAndDelete(benchmark::State& state) {
    BusyStudents& r = rig();
    Percentiles reg, del;
    for (auto _ : state) {
        reg.time([&] { r.addStudent(QStringLiteral("Новый"), QStringLiteral("пароль")); });
        r.dialogs.answers.enqueue(true);
        del.time([&] { r.registry.deleteStudent(QStringLiteral("пароль")); });
        // Back to unfiltered views, as the next registration after start-up would find them.
        state.PauseTiming();
        for (Table* t : {&r.store.tblbukva, &r.store.tblbukva2, &r.store.tblStatDate})
            t->setFilter(QString());
        state.ResumeTiming();
    }
    state.counters["reg_median_us"] = reg.median();
    state.counters["del_median_us"] = del.median();
    reg.print("registration (tables only), 1,000 students");
    del.print("deletion (tables only), 1,000 students");
}
BENCHMARK(registerAndDelete)->Iterations(20)->Unit(benchmark::kMillisecond);

// The hash that registration stores and every password check verifies.
void passwordHash(benchmark::State& state) {
    Percentiles make, check;
    const PasswordHash passwords;
    QString stored;
    for (auto _ : state) {
        make.time([&] { stored = passwords.hash(QStringLiteral("пароль")); });
        check.time([&] { benchmark::DoNotOptimize(PasswordHash::verify(stored, QStringLiteral("пароль"))); });
    }
    state.counters["hash_median_us"] = make.median();
    state.counters["verify_median_us"] = check.median();
    make.print("Argon2id hash (interactive cost)");
    check.print("Argon2id verify (interactive cost)");
}
BENCHMARK(passwordHash)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
