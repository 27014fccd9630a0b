// A lab on one PostgreSQL server. 30 processes, each a machine with a student of its own,
// register, then type lessons key by key with random short pauses (2,000 keystrokes each): text
// files of the machine's own two letters and exercises of the base (all of ё, so that passes move
// the students on), finish them (the day's totals, the summary) and add the ones not passed to the
// summary, all at once. Meanwhile a few machines are SIGKILLed and started again, and the server is
// restarted once with "pg_ctl restart -m immediate", while one killed machine is starting again.
//
// Each machine logs what it is about to do and then what it has seen committed. Afterwards the
// tables must hold exactly what was committed, per student: every keystroke of the last lesson,
// the summary of every lesson added, the day total of every lesson that ended, the exercise number
// of every pass; an action cut by a kill or by the crash may count once or not at all, never twice.
// No row holds another machine's keystrokes (each machine types letters of its own), and no row
// belongs to a student who is not there.
//
// The server guards each student's rows, as a lab's server set up by vendrix --init-server: the
// machines log in as the machines' role (its password from the environment, as from ~/.pgpass),
// and each student types over his own login, which the server checks.
//
// Needs VENDRIX_TEST_PG and VENDRIX_TEST_PG_RESTART (scripts/pg-cluster.sh sets both).
// VENDRIX_LAB_MACHINES and VENDRIX_LAB_KEYS change the load (30, 2000).

#include "reliability/TableFiles.h"
#include "support/Backend.h"

#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "stats/MapView.h"
#include "store/ServerSetup.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "support/Children.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/ServerRig.h"
#include "trainer/Trainer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Password = QStringLiteral("пароль");
const QString Letters = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя");
const QDate Today(2026, 3, 2);
const qint64 LabLimitMs = 600000;

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

QString nameOf(int machine) {
    return QStringLiteral("Машина %1").arg(machine);
}

// The two letters a machine types; no two machines have the same pair.
QString lettersOf(int machine) {
    return QString(Letters.at(machine % Letters.size())) + Letters.at((machine + 11) % Letters.size());
}

// A short file lesson of the machine's letters: 4 lines of 6 words.
QString lessonText(int machine) {
    const QString l = lettersOf(machine);
    QStringList lines;
    for (int line = 0; line < 4; ++line) {
        QStringList words;
        for (int w = 0; w < 6; ++w)
            words << QString(l.at((line + w) % 2)) + l.at((line + w + 1) % 2) + l.at((line + w) % 2);
        lines << words.join(u' ');
    }
    return lines.join(u'\n') + u'\n';
}

// Every exercise of the base: a letter that no file has, so that it tells itself from them.
QString exerciseText() {
    return QStringLiteral("ёёё ёё ёёё ёё\nёё ёёё ёё ёёё\n");
}

// ---------------------------------------------------------------------------------------------
// A machine: the trainer with fakes, on the folder that the test hook keeps on the server.

class Machine {
public:
    Machine(int number, const QString& folder, int logFd, int keys)
        : m_number(number), m_folder(folder), m_log(logFd), m_keys(keys),
          m_rng(quint32(number * 7919 + ::getpid())), m_clock(QDateTime(Today, QTime(9, 0))) {}

    [[noreturn]] void run() {
        const QString file = QDir(m_folder).filePath(QStringLiteral("machine-%1.txt").arg(m_number));
        QFile text(file);
        if (!text.exists() &&
            (!text.open(QIODevice::WriteOnly) || text.write(lessonText(m_number).toUtf8()) < 0))
            fail("no lesson file");
        text.close();
        open();
        signIn();
        int typed = 0;
        for (int lesson = 0; typed < m_keys; ++lesson) {
            // Text files and exercises of the base by turns.
            const bool base = lesson % 2 == 1;
            // Back on the student tab, as a student starts every lesson: the list is read again.
            m_trainer.showTab(Ctl::tbsh3);
            m_dialogs.clear();
            m_dialogs.fileNames.enqueue(file);
            m_trainer.form().setText(Ctl::edpsw, Password);
            m_trainer.passwordChanged();
            fact("l %1", m_id); // the lesson start clears the exercise's rows
            m_trainer.click(base ? Ctl::btnGo : Ctl::btnLoad);
            if (!errorsAllowed("lesson start") || m_trainer.nav().shownTab() != Ctl::tbsh1) {
                pause(100);
                continue;
            }
            // An exercise names its number in the status bar ("Урок№ 3").
            fact("L %1 %2 %3", m_id, QLatin1String(base ? "u" : "f"),
                 base ? m_trainer.form().text(Ctl::stbar1Lesson).section(u' ', 1).toInt() : 0);
            typed += typeLesson();
        }
        _exit(0);
    }

private:
    [[noreturn]] void fail(const QString& why) {
        fact("E %1 %2", m_number, QString(why).replace(u'\n', u' '));
        _exit(3);
    }
    template <typename... Args> void fact(const QString& pattern, Args... args) {
        QString text = pattern;
        ((text = text.arg(args)), ...);
        const QByteArray line = (text + u'\n').toUtf8();
        if (::write(m_log, line.constData(), size_t(line.size())) != line.size())
            _exit(5);
    }
    void pause(int ms) { QThread::msleep(ulong(ms)); }

    // The server's going away is met and waited out; any other error box fails the machine.
    // A machine started while the server is down cannot connect at all, and tries again.
    bool errorsAllowed(const char* where) {
        const bool starting = qstrcmp(where, "start") == 0;
        bool clean = true;
        for (const FakeDialogs::Shown& s : std::as_const(m_dialogs.shown)) {
            if (s.kind != QLatin1String("error") && s.kind != QLatin1String("warning"))
                continue;
            const bool expected =
                s.text.contains(QStringLiteral("Нет связи с сервером")) ||
                s.text.contains(QStringLiteral("уже занимается на другом компьютере")) ||
                (starting && s.text.contains(QStringLiteral("Не удаётся соединиться с сервером")));
            if (!expected)
                fail(QStringLiteral("%1: %2").arg(QLatin1String(where), s.text));
            clean = false;
        }
        m_dialogs.clear();
        return clean;
    }

    void open() {
        QString lastWord; // what the last failed start said, for the failure's line
        // As long as a sign-in waits for the list: a busy machine may take that long to see the
        // server back after its crash.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            m_trainer.start(m_folder);
            if (m_trainer.tablesOpen())
                break;
            if (waited.elapsed() > 120000)
                fail(QStringLiteral("the tables do not open: ") + lastWord);
            for (const FakeDialogs::Shown& s : std::as_const(m_dialogs.shown))
                lastWord = s.kind + u' ' + s.text;
            errorsAllowed("start");
            pause(100);
        }
        m_trainer.windowShown();
        errorsAllowed("start");
    }

    // Finds the machine's student, registering it at the first start.
    void signIn() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            m_trainer.showTab(Ctl::tbsh3);
            // The tab reads the list again and keeps the old one while the server is away; a
            // careful student waits for the list as the server has it before registering.
            try {
                m_trainer.store().readStudentsAgain();
            } catch (const StoreError&) {
                pause(100);
                continue;
            }
            const Table& users = m_trainer.store().tbluser;
            int row = -1;
            for (int r = 0; r < users.recordCount(); ++r) {
                if (users.value(r, UserField::User).toString() == nameOf(m_number))
                    row = r;
            }
            if (row < 0) {
                FormModel& f = m_trainer.form();
                f.setText(Ctl::eduser, nameOf(m_number));
                f.setText(Ctl::edPassword, Password);
                f.setPosition(Ctl::spedSkorost, 20);
                f.setPosition(Ctl::spedAritm, 50);
                f.setPosition(Ctl::spedError, 20);
                fact("r %1", m_number); // a cut commit may have stored the student all the same
                m_trainer.click(Ctl::btnReg);
                if (errorsAllowed("registration"))
                    fact("R %1 %2", m_number, users.asInt(UserField::IdUser));
                else
                    pause(100); // the server is away
                continue;
            }
            m_trainer.pickStudent(row);
            if (!errorsAllowed("picking the student")) {
                pause(100);
                continue;
            }
            m_id = users.asInt(UserField::IdUser);
            return;
        }
        fail("the student cannot be taken");
    }

    // Types the lesson to its end; returns the keys typed. Before each key the machine logs what
    // it may store ("k ID S E": a keystroke, the end of the lesson), after it what was stored
    // ("K ID stored dayChars added"); a key cut by a kill or by the server leaves its "k" alone.
    int typeLesson() {
        const LessonState& s = m_trainer.lesson();
        int keys = 0;
        while (m_trainer.nav().shownTab() == Ctl::tbsh1) {
            if (++keys > 5000)
                fail("the lesson does not end");
            const bool lineEnd = s.AwaitingEnter || s.Column - 1 >= s.CurrentLine.size();
            const int code = lineEnd ? Key::Enter : Key::Other;
            const QChar c = lineEnd ? QChar(13) : s.CurrentLine.at(s.Column - 1);
            const int before = s.CharNo;
            // A correct key after the first is stored against its row (the first starts the
            // clock); the last key of a line, or the Enter after it, may be the last of the lesson.
            const bool stores = !lineEnd && before > 1;
            const bool mayEnd = lineEnd || s.Column >= s.CurrentLine.size();
            fact("k %1 %2 %3", m_id, int(stores), int(mayEnd));
            if (m_trainer.keyDown(code))
                m_trainer.keyPress(c);
            m_trainer.keyUp(code);
            m_clock.advance(150 + m_rng.bounded(40));
            // A lesson passed goes into the summary by itself (an exercise also moves the
            // student on); one not passed is offered to be added.
            const bool added = m_dialogs.texts().contains(MapView::AddedText);
            if (!errorsAllowed("typing"))
                return keys; // the lesson was abandoned: the server went away
            const bool ended = m_trainer.nav().shownTab() != Ctl::tbsh1;
            fact("K %1 %2 %3 %4", m_id, int(stores && s.CharNo == before + 1), ended ? s.CharNo - 1 : 0,
                 int(added));
            if (m_rng.bounded(4) == 0)
                pause(int(m_rng.bounded(3)));
        }
        if (m_trainer.form().isVisible(Ctl::btnAddStat)) {
            fact("a %1", m_id);
            m_trainer.click(Ctl::btnAddStat);
            if (errorsAllowed("adding to the summary"))
                fact("A %1", m_id);
        }
        return keys;
    }

    const int m_number;
    const QString m_folder;
    const int m_log;
    const int m_keys;
    QRandomGenerator m_rng;
    FakeClock m_clock;
    FakeSound m_sound;
    FakeDialogs m_dialogs;
    Trainer m_trainer{m_clock, m_sound, m_dialogs, TestPasswords::fast()};
    TestBackendFor m_backend{m_trainer.store()};
    qint64 m_id = 0;
};

// What the tables may hold for one student, after what the machines logged: each figure as the
// set of the values it may have. A committed action adds its amount to every value; an action cut
// by a kill or by the crash (its intent logged, its result not) may have been stored or not, so
// it adds its amount to a copy of every value.
class Expected {
public:
    std::set<qint64> current{0};  // keystrokes in bukva2.db: those of the last lesson started
    std::set<qint64> summary{0};  // keystrokes in bukva.db: those of every lesson added
    std::set<qint64> day{0};      // characters in StatDate.db: those of every lesson ended
    std::set<qint64> exercise{1}; // urokN: the one after the last exercise passed

    // One line of the log, in the order the student's machines wrote them.
    void take(const QList<QByteArray>& f, const std::map<char, qint64>& lessonChars) {
        const char what = f.value(0).at(0);
        if (what == 'l' || what == 'k' || what == 'a') {
            cut(lessonChars);
            m_pending = f;
            return;
        }
        m_pending.clear();
        if (what == 'L') {
            current = {0};
            m_mode = f.value(2).at(0);
            m_exercise = f.value(3).toLongLong();
        } else if (what == 'K') {
            current = plus(current, f.value(2).toLongLong());
            day = plus(day, f.value(3).toLongLong());
            if (f.value(4) == "1") // passed: added to the summary; an exercise moves the student on
                pass();
        } else if (what == 'A') {
            summary = plus(summary, current);
        }
    }

    // The log has ended: an action still pending was cut.
    void finish(const std::map<char, qint64>& lessonChars) { cut(lessonChars); }

private:
    static std::set<qint64> plus(const std::set<qint64>& a, qint64 amount) {
        std::set<qint64> sum;
        for (qint64 x : a)
            sum.insert(x + amount);
        return sum;
    }
    static std::set<qint64> plus(const std::set<qint64>& a, const std::set<qint64>& b) {
        std::set<qint64> sum;
        for (qint64 x : a)
            for (qint64 y : b)
                sum.insert(x + y);
        return sum;
    }
    static std::set<qint64> maybe(const std::set<qint64>& a, const std::set<qint64>& done) {
        std::set<qint64> either = a;
        either.insert(done.begin(), done.end());
        return either;
    }
    // A passed exercise moves the student on to the one after it (a repeated one, nowhere).
    static std::set<qint64> after(const std::set<qint64>& a, qint64 passed) {
        std::set<qint64> moved;
        for (qint64 x : a)
            moved.insert(std::max(x, passed + 1));
        return moved;
    }
    void pass() {
        summary = plus(summary, current);
        if (m_mode == 'u')
            exercise = after(exercise, m_exercise);
    }
    void cut(const std::map<char, qint64>& lessonChars) {
        if (m_pending.isEmpty())
            return;
        const char what = m_pending.value(0).at(0);
        if (what == 'l') {
            current = maybe(current, {0});
        } else if (what == 'a') {
            summary = maybe(summary, plus(summary, current));
        } else if (what == 'k') {
            current = maybe(current, plus(current, m_pending.value(2).toLongLong()));
            if (m_pending.value(3) == "1") { // the lesson may have ended, and have been passed
                const auto it = lessonChars.find(m_mode);
                day = maybe(day, plus(day, it == lessonChars.end() ? 0 : it->second));
                summary = maybe(summary, plus(summary, current));
                if (m_mode == 'u')
                    exercise = maybe(exercise, after(exercise, m_exercise));
            }
        }
        m_pending.clear();
    }

    QList<QByteArray> m_pending;
    char m_mode = 'f';
    qint64 m_exercise = 0; // of the lesson being typed, when it is one
};

QString shown(const std::set<qint64>& values) {
    QStringList list;
    for (qint64 v : values)
        list << QString::number(v);
    return list.join(QStringLiteral(" or "));
}

} // namespace

class TestLab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void aLabTypesThroughKillsAndAServerCrash() {
        const QString address = qEnvironmentVariable("VENDRIX_TEST_PG");
        const QString restart = qEnvironmentVariable("VENDRIX_TEST_PG_RESTART");
        if (address.isEmpty() || restart.isEmpty())
            QSKIP("no PostgreSQL server to crash (VENDRIX_TEST_PG, VENDRIX_TEST_PG_RESTART; scripts/test.sh "
                  "starts one)");
        if (!testServer())
            serveFoldersFrom(ServerSettings::fromUrl(address));
        const int machines = envInt("VENDRIX_LAB_MACHINES", 30);
        const int keys = envInt("VENDRIX_LAB_KEYS", 2000);
        QTemporaryDir dir;
        const QString tables = dir.filePath(QStringLiteral("tables"));
        QVERIFY(QDir().mkpath(tables));
        const QString logPath = dir.filePath(QStringLiteral("facts.log"));
        // VENDRIX_LAB_KEEP names a folder where the log of a failed run is kept, to be read.
        const auto keep = qScopeGuard([&] {
            const QString folder = qEnvironmentVariable("VENDRIX_LAB_KEEP");
            if (QTest::currentTestFailed() && !folder.isEmpty())
                QFile::copy(logPath, QDir(folder).filePath(QStringLiteral("facts-%1.log").arg(::getpid())));
        });
        const int logFd = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        QVERIFY(logFd >= 0);
        // The lab's owner builds the tables and their guard once, before the machines race for
        // them; the machines then log in as the machines' role.
        const ServerSettings served = *testServer();
        const ServerSettings admin = *serverFor(tables);
        ServerSettings owner = admin;
        owner.user = admin.schema + QStringLiteral("_owner");
        ServerRig::admin(
            admin,
            {QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE").arg(owner.user),
             QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO \"%2\"").arg(admin.database, owner.user)});
        ServerSetup::Roles roles = ServerSetup::rolesOf(admin.database, admin.schema);
        const auto dropLab = qScopeGuard([&] {
            serveFoldersFrom(served);
            if (QTest::currentTestFailed() && qEnvironmentVariableIsSet("VENDRIX_LAB_KEEP")) {
                qWarning("KEPT SCHEMA %s", qPrintable(admin.schema));
                return;
            }
            qunsetenv("PGPASSWORD");
            ServerRig::admin(admin,
                             {QStringLiteral("SET client_min_messages = warning"),
                              QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(admin.schema)});
            const QString lab =
                ServerRig::admin(admin,
                                 {QStringLiteral("SELECT string_agg(quote_ident(rolname), ', ') FROM "
                                                 "pg_roles WHERE rolname LIKE '%1%%' OR rolname = '%2'")
                                      .arg(roles.prefix, owner.user)})
                    .toString();
            if (!lab.isEmpty())
                ServerRig::admin(admin, {QStringLiteral("DROP OWNED BY %1").arg(lab),
                                         QStringLiteral("DROP ROLE %1").arg(lab)});
        });
        ServerSetup::Outcome setup;
        try {
            setup = ServerSetup::initialize(owner, false);
            TableStore store;
            useServer(store, owner);
            store.open(tables);
            for (int exercise = 1; exercise <= 93; ++exercise)
                Fixtures::setExerciseText(store, exercise, exerciseText());
        } catch (const StoreError& e) {
            QFAIL(qPrintable(e.message()));
        }
        ServerRig::admin(
            admin,
            {QStringLiteral("GRANT vendrix_scram TO \"%1\", \"%2\"").arg(roles.machines, roles.students)});
        qputenv("PGPASSWORD", setup.machinePassword.toUtf8());
        ServerSettings machinesLogin = served;
        machinesLogin.user = roles.machines;
        serveFoldersFrom(machinesLogin); // for the machines started from here on

        QStringList failures;
        Children::Group running; // killed, whatever ends the test
        auto start = [&](int machine, int delayMs) {
            const pid_t pid = running.start(machine, nameOf(machine), logFd, [&] {
                ::usleep(useconds_t(delayMs) * 1000);
                Machine m(machine, tables, logFd, keys);
                m.run();
            });
            if (pid < 0)
                failures << QStringLiteral("%1 could not be started").arg(nameOf(machine));
        };
        for (int m = 0; m < machines; ++m)
            start(m, 0);

        QRandomGenerator rng(quint32(QDateTime::currentMSecsSinceEpoch()));
        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        bool restarted = false;
        while (!running.empty()) {
            int status = 0;
            int machine = 0;
            if (running.reap(&status, &machine) > 0) {
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    failures << QStringLiteral("%1 %2").arg(nameOf(machine), Children::describe(status));
                continue;
            }
            // Kills at 0.5, 1 and 1.5 seconds; the server crashes once, at 0.8 seconds.
            if (kills < 3 && clock.elapsed() > 500 * (kills + 1) && running.running().size() > 1) {
                auto victim = running.running().begin();
                std::advance(victim, rng.bounded(int(running.running().size())));
                const int killed = victim->second;
                running.kill(victim->first);
                // The first machine killed comes back while the server is down: it cannot connect
                // at its start and must try again.
                start(killed, kills == 0 ? 450 : 0);
                ++kills;
            }
            if (!restarted && clock.elapsed() > 800) {
                if (QProcess::execute(restart, {}) != 0)
                    failures << QStringLiteral("the server did not come back after its crash");
                restarted = true;
            }
            // Well under Qt Test's watchdog (QTEST_FUNCTION_TIMEOUT of this test) and CTest's limit,
            // so that the test says itself what did not finish.
            if (clock.elapsed() > LabLimitMs) {
                QStringList left;
                for (const auto& [pid, m] : running.running())
                    left << nameOf(m);
                running.killAll();
                QFAIL(qPrintable(QStringLiteral("the lab does not finish; still running: %1\n%2")
                                     .arg(left.join(QStringLiteral(", ")), errorsIn(logPath))));
            }
            ::usleep(5000);
        }
        ::close(logFd);
        serveFoldersFrom(served); // the tables are checked with the server's own rights
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n') + u'\n' + errorsIn(logPath)));
        QVERIFY(restarted);

        checkTables(tables, logPath, machines);
        qInfo("%d machines, %d keystrokes each, %d kills, one server crash: %lld ms", machines, keys, kills,
              clock.elapsed());
    }

private:
    static QString errorsIn(const QString& logPath) {
        QFile log(logPath);
        QStringList errors;
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : log.readAll().split('\n')) {
                if (line.startsWith("E "))
                    errors << QString::fromUtf8(line);
            }
        }
        return errors.join(u'\n');
    }

    void checkTables(const QString& tables, const QString& logPath, int machines) {
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QList<QList<QByteArray>> lines;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (!line.isEmpty())
                lines << line.split(' ');
        }
        // The characters of a whole lesson of each kind, as the lessons that ended reported them:
        // every file has the same length, and so has every exercise.
        std::map<qint64, char> mode;
        std::map<char, std::set<qint64>> ends;
        for (const QList<QByteArray>& f : std::as_const(lines)) {
            if (f.value(0) == "L")
                mode[f.value(1).toLongLong()] = f.value(2).at(0);
            else if (f.value(0) == "K" && f.value(3).toLongLong() > 0)
                ends[mode[f.value(1).toLongLong()]].insert(f.value(3).toLongLong());
        }
        std::map<char, qint64> lessonChars;
        for (const auto& [kind, lengths] : ends) {
            QVERIFY2(lengths.size() == 1,
                     qPrintable(QStringLiteral("lessons of kind %1 ended with %2 characters")
                                    .arg(QString(QLatin1Char(kind)), shown(lengths))));
            lessonChars[kind] = *lengths.begin();
        }
        QVERIFY2(lessonChars.size() == 2, "no file lesson or no exercise of the base ended");
        std::map<qint64, Expected> expected;
        for (const QList<QByteArray>& f : std::as_const(lines)) {
            if (QByteArrayLiteral("lLkKaA").contains(f.value(0)))
                expected[f.value(1).toLongLong()].take(f, lessonChars);
        }
        for (auto& [id, e] : expected)
            e.finish(lessonChars);

        TableFiles files(tables);
        const QStringList problems = files.studentProblems() + orphans(files);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        checkRegistrations(files, lines, machines);
        if (QTest::currentTestFailed())
            return;
        for (const QVariantList& user : files.rows(
                 Schemas::user(), QStringLiteral("SELECT \"IdUser\", \"user\", \"urokN\" FROM \"user\""))) {
            const qint64 id = user.value(0).toLongLong();
            const int machine = user.value(1).toString().section(u' ', 1).toInt();
            const QString who = user.value(1).toString() + QStringLiteral(" (%1)").arg(id);
            const Expected& e = expected[id];
            const auto sum = [&](const TableSchema& s, const char* field) {
                return files
                    .value(s,
                           QStringLiteral("SELECT COALESCE(SUM(\"%1\"), 0) FROM \"%2\" WHERE \"IdUser\" = ?")
                               .arg(QLatin1String(field), s.tableName),
                           {id})
                    .toLongLong();
            };
            const struct {
                const char* what;
                qint64 stored;
                const std::set<qint64>& logged;
            } figures[] = {
                {"keystrokes of the last lesson (bukva2.db)", sum(Schemas::bukva2(), "summa"), e.current},
                {"keystrokes in the summary (bukva.db)", sum(Schemas::bukva(), "summa"), e.summary},
                {"characters of the day (StatDate.db)", sum(Schemas::statDate(), "CharSumma"), e.day},
                {"urokN", user.value(2).toLongLong(), e.exercise}};
            for (const auto& figure : figures)
                QVERIFY2(figure.logged.count(figure.stored),
                         qPrintable(QStringLiteral("%1: %2 %3, committed %4")
                                        .arg(who, QLatin1String(figure.what))
                                        .arg(figure.stored)
                                        .arg(shown(figure.logged))));
            // Nobody typed a wrong key.
            for (const auto& [s, field] : {std::pair{&Schemas::bukva(), "error"},
                                           {&Schemas::bukva2(), "error"},
                                           {&Schemas::statDate(), "Error"},
                                           {&Schemas::confusion(), "count"}})
                QVERIFY2(sum(*s, field) == 0, qPrintable(who + QStringLiteral(": errors in ") + s->fileName));
            // Only the machine's own letters, the exercises' ё and the space were typed for this student.
            const QString own = lettersOf(machine) + QStringLiteral("ё ");
            const QString typedSql = QStringLiteral("SELECT \"bukva\" FROM \"%1\" WHERE \"IdUser\" = ? AND "
                                                    "(\"summa\" <> 0 OR \"error\" <> 0)");
            const QString pairsSql = QStringLiteral("SELECT \"pair\" FROM \"pairs\" WHERE \"IdUser\" = ?");
            for (const auto& [s, sql] : {std::pair{&Schemas::bukva(), typedSql.arg(QStringLiteral("bukva"))},
                                         {&Schemas::bukva2(), typedSql.arg(QStringLiteral("bukva2"))},
                                         {&Schemas::pairs(), pairsSql}}) {
                for (const QVariantList& row : files.rows(*s, sql, {id})) {
                    const QString chars = row.value(0).toString();
                    QVERIFY2(
                        std::all_of(chars.begin(), chars.end(), [&](QChar c) { return own.contains(c); }),
                        qPrintable(QStringLiteral("%1: «%2» in %3").arg(who, chars, s->fileName)));
                }
            }
        }
        QVERIFY2(files.problems().isEmpty(), qPrintable(files.problems().join(u'\n')));
    }

    // Rows of the weak-spot tables whose student is not there (the key and day rows are checked
    // by studentProblems).
    static QStringList orphans(TableFiles& files) {
        QStringList found;
        for (const TableSchema* s : {&Schemas::confusion(), &Schemas::pairs()}) {
            const qint64 n =
                files
                    .value(*s, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"IdUser\" NOT IN "
                                              "(SELECT \"IdUser\" FROM \"user\")")
                                   .arg(s->tableName))
                    .toLongLong();
            if (n != 0)
                found << QStringLiteral("%1: %2 rows of students who are not there").arg(s->fileName).arg(n);
        }
        return found;
    }

    // Each machine's student is there. The server may crash after it has committed a
    // registration and before its answer to the commit: the machine, told that the change was
    // lost, registers again (two students may have the same name). Only such a cut attempt
    // may leave a second student of the machine's name.
    static void checkRegistrations(TableFiles& files, const QList<QList<QByteArray>>& lines, int machines) {
        std::map<int, int> attempts, registered, students;
        for (const QList<QByteArray>& f : lines) {
            if (f.value(0) == "r")
                attempts[f.value(1).toInt()] += 1;
            else if (f.value(0) == "R")
                registered[f.value(1).toInt()] += 1;
        }
        for (const QVariantList& user :
             files.rows(Schemas::user(), QStringLiteral("SELECT \"user\" FROM \"user\"")))
            students[user.value(0).toString().section(u' ', 1).toInt()] += 1;
        QCOMPARE(int(students.size()), machines);
        for (const auto& [machine, count] : students) {
            const int cut = attempts[machine] - registered[machine];
            QVERIFY2(count == 1 || count - 1 <= cut,
                     qPrintable(QStringLiteral("%1: %2 students, %3 registrations of which %4 were cut")
                                    .arg(nameOf(machine))
                                    .arg(count)
                                    .arg(attempts[machine])
                                    .arg(cut)));
        }
    }
};

QTEST_GUILESS_MAIN(TestLab)
#include "tst_lab.moc"
