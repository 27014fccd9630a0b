// A lab on one PostgreSQL server, over loopback: 30 typists, each a process of its own as each
// machine is, type at 10 keys per second while a 31st process commits bare single-row UPDATEs
// on the same server, the floor the per-key path is measured against. Also the registration of
// a student (the password's hash, which is slow on purpose, left out), over the same server.
//
// The server: VENDRIX_TEST_PG (postgresql://user@host:port/database), as scripts/pg-cluster.sh
// starts it; VENDRIX_BENCH_TYPISTS and VENDRIX_BENCH_SECONDS change the load (30, 20).
#include "store/KeyRows.h"
#include "store/ServerSettings.h"
#include "store/TableStore.h"
#include "students/StudentRegistry.h"
#include "support/ContextRig.h"
#include "support/Passwords.h"
#include "support/Percentiles.h"
#include "support/ServerRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = Percentiles::Clock;

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// Waits until `next`, then moves it on by one period: a steady rate, whatever each key took.
void pace(Clock::time_point& next, std::chrono::microseconds period) {
    std::this_thread::sleep_until(next);
    next += period;
}

void writeSamples(const QString& path, const std::vector<double>& values) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        _exit(3);
    QByteArray out;
    for (double v : values)
        out += QByteArray::number(v, 'f', 1) + '\n';
    f.write(out);
}

// One machine: its own connection and student, the per-key path of the store at 10 keys/s.
[[noreturn]] void typist(const ServerSettings& server, int n, int seconds, const QString& out) {
    TableStore store;
    store.setServer(server);
    store.open(QString());
    store.tbluser.setFilter(QStringLiteral("user='Машина %1'").arg(n));
    const qint64 id = store.tbluser.asInt(UserField::IdUser);
    if (!store.claimStudent(id))
        _exit(4);
    store.setViewStudent(id);
    Table& keys = store.tblbukva2;
    const QString text = QStringLiteral("съешьжеещёэтихмягкихфранцузскихбулокдавыпейчаю ");
    const QString pattern = QStringLiteral("(IdUser='%1')and(Bukva='%2')").arg(id);
    std::vector<double> samples;
    auto next = Clock::now() + std::chrono::milliseconds(5 * n); // the typists do not start in step
    const int total = seconds * 10;
    for (int i = 0; i < total; ++i) {
        pace(next, std::chrono::milliseconds(100));
        const QChar c = text.at(i % text.size());
        const auto start = Clock::now();
        keys.setFilter(pattern.arg(c));
        if (c == QLatin1Char(' '))
            keys.last();
        keys.edit();
        keys.setInt(BukvaField::Summa, keys.asInt(BukvaField::Summa) + 1);
        keys.setFloat(BukvaField::Time, keys.asFloat(BukvaField::Time) + 0.1);
        keys.post();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    writeSamples(out, samples);
    _exit(0);
}

// The floor: a bare single-row UPDATE, committed on its own, on a table of one row.
[[noreturn]] void floorProcess(const ServerSettings& server, int seconds, const QString& out) {
    QSqlDatabase db = ServerRig::connect(server, QStringLiteral("floor"));
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS floor (id INT PRIMARY KEY, n BIGINT)"));
    q.exec(QStringLiteral("INSERT INTO floor VALUES (1, 0) ON CONFLICT DO NOTHING"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE floor SET n = n + 1 WHERE id = ?"));
    std::vector<double> samples;
    auto next = Clock::now();
    for (int i = 0; i < seconds * 50; ++i) {
        pace(next, std::chrono::milliseconds(20));
        const auto start = Clock::now();
        update.bindValue(0, 1);
        if (!update.exec())
            _exit(5);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    writeSamples(out, samples);
    _exit(0);
}

void readSamples(const QString& path, Percentiles& p) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.isEmpty())
                p.add(line.toDouble());
        }
    }
}

void labOfTypists(benchmark::State& state) {
    const QString address = qEnvironmentVariable("VENDRIX_TEST_PG");
    if (address.isEmpty()) {
        state.SkipWithError("VENDRIX_TEST_PG is not set: start a server with scripts/pg-cluster.sh");
        return;
    }
    const int typists = envInt("VENDRIX_BENCH_TYPISTS", 30);
    const int seconds = envInt("VENDRIX_BENCH_SECONDS", 20);
    ServerSettings server = ServerSettings::fromUrl(address);
    server.schema = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir out;

    for (auto _ : state) {
        Percentiles registration;
        {
            // The students are registered as the student tab does it, the hash made fast.
            ContextRig rig;
            rig.store.setServer(server);
            rig.store.open(QString());
            const PasswordHash passwords = TestPasswords::fast();
            StudentRegistry registry(rig.ctx, passwords);
            registry.connectTable();
            for (int n = 0; n < typists; ++n) {
                const Registration student{QStringLiteral("Машина %1").arg(n), QStringLiteral("пароль")};
                registration.time([&] { registry.registerStudent(student); });
            }
            rig.store.tbluser.afterScroll = nullptr;
        }

        std::vector<pid_t> children;
        const pid_t floor = ::fork();
        if (floor == 0)
            floorProcess(server, seconds, out.filePath(QStringLiteral("floor")));
        children.push_back(floor);
        for (int n = 0; n < typists; ++n) {
            const pid_t pid = ::fork();
            if (pid == 0)
                typist(server, n, seconds, out.filePath(QStringLiteral("typist-%1").arg(n)));
            children.push_back(pid);
        }
        int failed = 0;
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        if (failed > 0) {
            state.SkipWithError("a typist or the floor failed");
            return;
        }

        Percentiles keys;
        for (int n = 0; n < typists; ++n)
            readSamples(out.filePath(QStringLiteral("typist-%1").arg(n)), keys);
        Percentiles bare;
        readSamples(out.filePath(QStringLiteral("floor")), bare);
        std::printf("\n%d typists at 10 keys/s for %d s over loopback\n", typists, seconds);
        registration.print("registration (store, hash left out)");
        bare.print("bare single-row UPDATE commit (floor)");
        keys.print("per keystroke (filter, edit, post)");
        std::printf("%-48s p99.9 %8.1f us   max %8.1f us\n", "", keys.percentile(99.9), keys.percentile(100));
        std::printf("per-key p99 / floor p99: %.2f (target at most 3)\n", keys.p99() / bare.p99());
        std::printf("per-key median: %.3f ms (target at most 1 ms); registration median %.1f ms, "
                    "max %.1f ms (target at most 100 ms)\n",
                    keys.median() / 1000, registration.median() / 1000, registration.percentile(100) / 1000);
        state.counters["key_median_us"] = keys.median();
        state.counters["key_p99_us"] = keys.p99();
        state.counters["floor_p99_us"] = bare.p99();
        state.counters["registration_median_ms"] = registration.median() / 1000;
    }
    ServerRig::admin(server, {QStringLiteral("DROP SCHEMA %1 CASCADE").arg(server.schema)});
}

} // namespace

BENCHMARK(labOfTypists)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
