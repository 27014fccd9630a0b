// A lab on one PostgreSQL server, over loopback: 30 typists, each a process of its own as each
// machine is, type at 10 keys per second while a 31st process commits bare single-row UPDATEs
// on the same server, the floor the per-key path is measured against. Also the registration of
// a student (the password's hash, which is slow on purpose, left out), over the same server.
// guardedLabOfTypists does the same on a server set up by vendrix --init-server: every machine logs
// in as the machines' role, its student's password is his own login (the store's), and every key is
// written over that login under the row policies; a login (the student's role asked for, then a
// connection as the student, the password proved by SCRAM) is timed as well.
//
// The server: VENDRIX_TEST_PG (postgresql://user@host:port/database), as scripts/pg-cluster.sh
// starts it; VENDRIX_BENCH_TYPISTS and VENDRIX_BENCH_SECONDS change the load (30, 20).
#include "store/KeyRows.h"
#include "store/ServerAccounts.h"
#include "store/ServerLink.h"
#include "store/ServerSettings.h"
#include "store/ServerSetup.h"
#include "store/StoreError.h"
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
#include <functional>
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
    // On a guarded server the machine logs in as the machines' role (PGPASSWORD, as ~/.pgpass) and
    // the student types his password, which the store proves to the server as his own login.
    const QString password = qEnvironmentVariable("VENDRIX_BENCH_PASSWORD");
    TableStore store;
    store.setServer(server);
    try {
        store.open(QString());
    } catch (const StoreError& e) {
        std::fprintf(stderr, "typist %d: %s\n", n, qPrintable(e.message()));
        _exit(6);
    }
    store.tbluser.setFilter(QStringLiteral("user='Машина %1'").arg(n));
    const qint64 id = store.tbluser.asInt(UserField::IdUser);
    try {
        if (!password.isEmpty() && !store.logIn(id, password, [](const QString&) { return false; }))
            _exit(7);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "typist %d: %s\n", n, qPrintable(e.message()));
        _exit(7);
    }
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

// Runs the floor and the typists, each a process, and gathers their samples; false when one failed.
bool typeAtOnce(const ServerSettings& floorServer, const std::function<ServerSettings(int)>& typistServer,
                int typists, int seconds, const QTemporaryDir& out) {
    std::vector<pid_t> children;
    const pid_t floor = ::fork();
    if (floor == 0)
        floorProcess(floorServer, seconds, out.filePath(QStringLiteral("floor")));
    children.push_back(floor);
    for (int n = 0; n < typists; ++n) {
        const ServerSettings server = typistServer(n);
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
    return failed == 0;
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

        if (!typeAtOnce(
                server, [&](int) { return server; }, typists, seconds, out)) {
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

// The same lab on a server set up by vendrix --init-server: registration through the machines'
// login and its function, every typist on his student's own login under the row policies.
void guardedLabOfTypists(benchmark::State& state) {
    const QString address = qEnvironmentVariable("VENDRIX_TEST_PG");
    if (address.isEmpty()) {
        state.SkipWithError("VENDRIX_TEST_PG is not set: start a server with scripts/pg-cluster.sh");
        return;
    }
    const int typists = envInt("VENDRIX_BENCH_TYPISTS", 30);
    const int seconds = envInt("VENDRIX_BENCH_SECONDS", 20);
    ServerSettings admin = ServerSettings::fromUrl(address);
    admin.schema = QStringLiteral("bench_guard_%1").arg(QCoreApplication::applicationPid());
    ServerSettings owner = admin;
    owner.user = admin.schema + QStringLiteral("_owner");
    ServerRig::admin(
        admin, {QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE").arg(owner.user),
                QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO \"%2\"").arg(admin.database, owner.user)});
    ServerSetup::Outcome setup;
    try {
        setup = ServerSetup::initialize(owner, false);
    } catch (const StoreError& e) {
        state.SkipWithError(qPrintable(e.message()));
        return;
    }
    const ServerSetup::Roles roles = ServerSetup::rolesOf(admin.database, setup.schema);
    // The lab's logins prove their passwords with SCRAM on the test server (scripts/pg-cluster.sh).
    ServerRig::admin(
        admin, {QStringLiteral("GRANT vendrix_scram TO \"%1\", \"%2\"").arg(roles.machines, roles.students)});
    const QString password = QStringLiteral("пароль");
    QTemporaryDir out;

    for (auto _ : state) {
        Percentiles registration;
        std::vector<qint64> ids;
        {
            ServerLink link(setup.machines, setup.machinePassword);
            for (int n = 0; n < typists; ++n)
                registration.time([&] {
                    ids.push_back(ServerAccounts::registerStudent(
                        link, {QStringLiteral("Машина %1").arg(n), 20, 10, 5, password, QDate(2026, 3, 2)}));
                });
        }
        // A login as the program makes it: the student's role asked for over the machines'
        // connection, then a connection as that role.
        Percentiles logins;
        {
            ServerLink machines(setup.machines, setup.machinePassword);
            for (int round = 0; round < 3; ++round) {
                for (int n = 0; n < typists; ++n)
                    logins.time([&] {
                        if (!ServerAccounts::logIn(machines, ids[size_t(n)], password))
                            std::fprintf(stderr, "login %d refused\n", n);
                    });
            }
        }
        qputenv("VENDRIX_BENCH_PASSWORD", password.toUtf8());
        qputenv("PGPASSWORD", setup.machinePassword.toUtf8());
        const bool typed = typeAtOnce(
            admin, [&](int) { return setup.machines; }, typists, seconds, out);
        qunsetenv("PGPASSWORD");
        qunsetenv("VENDRIX_BENCH_PASSWORD");
        if (!typed) {
            state.SkipWithError("a typist or the floor failed");
            return;
        }
        Percentiles keys;
        for (int n = 0; n < typists; ++n)
            readSamples(out.filePath(QStringLiteral("typist-%1").arg(n)), keys);
        Percentiles bare;
        readSamples(out.filePath(QStringLiteral("floor")), bare);
        std::printf("\n%d typists at 10 keys/s for %d s over loopback, each on his own login under the row "
                    "policies\n",
                    typists, seconds);
        registration.print("registration (function, SCRAM verifier made here)");
        logins.print("login (connection as the student, SCRAM)");
        bare.print("bare single-row UPDATE commit (floor)");
        keys.print("per keystroke (filter, edit, post)");
        std::printf("per-key p99 / floor p99: %.2f (target at most 3); login max %.1f ms (target at most "
                    "100 ms)\n",
                    keys.p99() / bare.p99(), logins.percentile(100) / 1000);
        state.counters["key_median_us"] = keys.median();
        state.counters["key_p99_us"] = keys.p99();
        state.counters["floor_p99_us"] = bare.p99();
        state.counters["login_median_ms"] = logins.median() / 1000;
        state.counters["login_max_ms"] = logins.percentile(100) / 1000;
    }
    const QVariant names = ServerRig::admin(
        admin, {QStringLiteral(
                    "SELECT string_agg(quote_ident(rolname), ', ') FROM pg_roles WHERE rolname LIKE '%1%%' "
                    "OR rolname = '%2'")
                    .arg(roles.prefix, owner.user)});
    ServerRig::admin(admin, {QStringLiteral("SET client_min_messages = warning"),
                             QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(setup.schema),
                             QStringLiteral("DROP OWNED BY %1").arg(names.toString()),
                             QStringLiteral("DROP ROLE %1").arg(names.toString())});
}

} // namespace

BENCHMARK(guardedLabOfTypists)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(labOfTypists)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
