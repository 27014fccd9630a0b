// A lab on one PostgreSQL server. 30 processes, each a machine with a student of its own,
// register, then type file lessons key by key with random short pauses (2,000 keystrokes
// each), finish them (the day's totals) and add them to the summary, all at once. Meanwhile a
// few machines are SIGKILLed and started again, and the server is restarted once with
// "pg_ctl restart -m immediate", while one killed machine is starting again. Each machine logs what it has
// seen committed. Afterwards every committed keystroke and day total is there, no student is half made, and
// no row holds another machine's keystrokes (each machine types letters of its own).
//
// Needs VENDRIX_TEST_PG and VENDRIX_TEST_PG_RESTART (scripts/pg-cluster.sh sets both).
// VENDRIX_LAB_MACHINES and VENDRIX_LAB_KEYS change the load (30, 2000).

#include "reliability/TableFiles.h"

#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "support/Fakes.h"
#include "trainer/Trainer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <map>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Password = QStringLiteral("пароль");
const QString Letters = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя");
const QDate Today(2026, 3, 2);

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
        while (typed < m_keys) {
            m_dialogs.clear();
            m_dialogs.fileNames.enqueue(file);
            m_trainer.form().setText(Ctl::edpsw, Password);
            m_trainer.passwordChanged();
            fact("l %1", m_id); // the lesson start clears the exercise's rows
            m_trainer.click(Ctl::btnLoad);
            if (!errorsAllowed("lesson start") || m_trainer.nav().shownTab() != Ctl::tbsh1) {
                pause(100);
                continue;
            }
            fact("L %1", m_id);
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
        for (int attempt = 0;; ++attempt) {
            m_trainer.FormCreate(m_folder);
            if (m_trainer.tablesOpen())
                break;
            if (attempt > 300)
                fail("the tables do not open");
            errorsAllowed("start");
            pause(100);
        }
        m_trainer.FormShow();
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
            if (m_trainer.keyDown(code))
                m_trainer.keyPress(c);
            m_trainer.keyUp(code);
            m_clock.advance(150 + m_rng.bounded(40));
            if (!errorsAllowed("typing"))
                return keys; // the lesson was abandoned: the server went away
            // A correct key after the first is stored against its row (the first starts the clock).
            if (!lineEnd && before > 1 && s.CharNo == before + 1 && m_trainer.nav().shownTab() == Ctl::tbsh1)
                fact("K %1", m_id);
            if (m_rng.bounded(4) == 0)
                pause(int(m_rng.bounded(3)));
        }
        // The lesson ended: its day total is stored (an error box would have said otherwise).
        if (!errorsAllowed("the end of the lesson"))
            return keys;
        fact("D %1 %2", m_id, s.CharNo - 1);
        if (m_trainer.form().isVisible(Ctl::btnAddStat)) {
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
    Trainer m_trainer{m_clock, m_sound, m_dialogs};
    qint64 m_id = 0;
};

// What the machines logged, per student.
struct Logged {
    qint64 dayChars = 0;      // keystrokes of the lessons whose day total was stored
    int lives = 0;            // starts of lessons, logged or not
    qint64 keysSinceLast = 0; // keystrokes committed in the last lesson started
    bool lastStartUnsure = false;
};

} // namespace

class TestLab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        PasswordHash::setFastForTests(true);
    }

    void aLabTypesThroughKillsAndAServerCrash() {
        const QString address = qEnvironmentVariable("VENDRIX_TEST_PG");
        const QString restart = qEnvironmentVariable("VENDRIX_TEST_PG_RESTART");
        if (address.isEmpty() || restart.isEmpty())
            QSKIP("no PostgreSQL server to crash (VENDRIX_TEST_PG, VENDRIX_TEST_PG_RESTART; scripts/test.sh "
                  "starts one)");
        if (!StoreFaults::serverFor(QStringLiteral("/")))
            StoreFaults::serveFoldersFrom(ServerSettings::fromUrl(address));
        const int machines = envInt("VENDRIX_LAB_MACHINES", 30);
        const int keys = envInt("VENDRIX_LAB_KEYS", 2000);
        QTemporaryDir dir;
        const QString tables = dir.filePath(QStringLiteral("tables"));
        QVERIFY(QDir().mkpath(tables));
        const QString logPath = dir.filePath(QStringLiteral("facts.log"));
        const int logFd = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        QVERIFY(logFd >= 0);
        {
            TableStore store; // the tables are built once, before the machines race for them
            store.open(tables);
        }

        std::map<pid_t, int> running;
        auto start = [&](int machine, int delayMs) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::usleep(useconds_t(delayMs) * 1000);
                Machine m(machine, tables, logFd, keys);
                m.run();
            }
            running[pid] = machine;
        };
        for (int m = 0; m < machines; ++m)
            start(m, 0);

        QRandomGenerator rng(quint32(QDateTime::currentMSecsSinceEpoch()));
        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        bool restarted = false;
        QStringList failures;
        while (!running.empty()) {
            int status = 0;
            const pid_t done = ::waitpid(-1, &status, WNOHANG);
            if (done > 0) {
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    failures
                        << QStringLiteral("machine %1 ended with status %2").arg(running[done]).arg(status);
                running.erase(done);
                continue;
            }
            // Kills at 0.5, 1 and 1.5 seconds; the server crashes once, at 0.8 seconds.
            if (kills < 3 && clock.elapsed() > 500 * (kills + 1) && running.size() > 1) {
                auto victim = running.begin();
                std::advance(victim, rng.bounded(int(running.size())));
                const int machine = victim->second;
                ::kill(victim->first, SIGKILL);
                ::waitpid(victim->first, &status, 0);
                running.erase(victim);
                // The first machine killed comes back while the server is down: it cannot connect
                // at its start and must try again.
                start(machine, kills == 0 ? 450 : 0);
                ++kills;
            }
            if (!restarted && clock.elapsed() > 800) {
                if (QProcess::execute(restart, {}) != 0)
                    failures << QStringLiteral("the server did not come back after its crash");
                restarted = true;
            }
            if (clock.elapsed() > 600000) {
                for (const auto& [pid, machine] : running)
                    ::kill(pid, SIGKILL);
                QFAIL("the lab does not finish");
            }
            ::usleep(5000);
        }
        ::close(logFd);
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
        const QList<QByteArray> lines = log.readAll().split('\n');
        std::map<qint64, Logged> logged;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> f = line.split(' ');
            const qint64 id = f.value(1).toLongLong();
            if (line.startsWith("l ")) {
                logged[id].lastStartUnsure = true;
                logged[id].lives += 1;
            } else if (line.startsWith("L ")) {
                logged[id].lastStartUnsure = false;
                logged[id].keysSinceLast = 0;
            } else if (line.startsWith("K ")) {
                logged[id].keysSinceLast += 1;
            } else if (line.startsWith("D ")) {
                logged[id].dayChars += f.value(2).toLongLong();
            }
        }

        TableFiles files(tables);
        const QStringList problems = files.studentProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // Each machine's student is there. The server may crash after it has committed a
        // registration and before its answer to the commit: the machine, told that the change was
        // lost, registers again (two students may have the same name). Only such a cut attempt
        // may leave a second student of the machine's name.
        std::map<int, int> attempts, registered, students;
        for (const QByteArray& line : lines) {
            if (line.startsWith("r "))
                attempts[line.split(' ').value(1).toInt()] += 1;
            else if (line.startsWith("R "))
                registered[line.split(' ').value(1).toInt()] += 1;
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
        const int lessonChars = int(lessonText(0).size());
        for (const QVariantList& user :
             files.rows(Schemas::user(), QStringLiteral("SELECT \"IdUser\", \"user\" FROM \"user\""))) {
            const qint64 id = user.value(0).toLongLong();
            const int machine = user.value(1).toString().section(u' ', 1).toInt();
            const QString own = lettersOf(machine) + u' ';
            const Logged& l = logged[id];
            const QByteArray who = user.value(1).toString().toUtf8();
            // Every day total that was reported stored is there; a kill between the commit and
            // the log may leave one lesson more per start.
            const qint64 day =
                files
                    .value(Schemas::statDate(),
                           QStringLiteral("SELECT COALESCE(SUM(\"CharSumma\"), 0) FROM \"StatDate\" "
                                          "WHERE \"IdUser\" = ?"),
                           {id})
                    .toLongLong();
            QVERIFY2(day >= l.dayChars && day <= l.dayChars + qint64(lessonChars) * (l.lives + 1),
                     who + QByteArray(": day total ") + QByteArray::number(day) + " logged " +
                         QByteArray::number(l.dayChars));
            // The keystrokes of the last lesson are in its rows (unless a start was cut after
            // it cleared them).
            const qint64 current =
                files
                    .value(Schemas::bukva2(),
                           QStringLiteral(
                               "SELECT COALESCE(SUM(\"summa\"), 0) FROM \"bukva2\" WHERE \"IdUser\" = ?"),
                           {id})
                    .toLongLong();
            if (!l.lastStartUnsure)
                QVERIFY2(current >= l.keysSinceLast, who + QByteArray(": ") + QByteArray::number(current) +
                                                         " keystrokes stored, " +
                                                         QByteArray::number(l.keysSinceLast) + " committed");
            // Only the machine's own letters (and the space) were ever typed for this student.
            for (const TableSchema* s : {&Schemas::bukva(), &Schemas::bukva2()}) {
                for (const QVariantList& row :
                     files.rows(*s,
                                QStringLiteral("SELECT \"bukva\" FROM \"%1\" WHERE \"IdUser\" = ? AND "
                                               "(\"summa\" <> 0 OR \"error\" <> 0)")
                                    .arg(s->tableName),
                                {id}))
                    QVERIFY2(own.contains(row.value(0).toString()), who + QByteArray(": «") +
                                                                        row.value(0).toString().toUtf8() +
                                                                        "» in " + s->fileName.toUtf8());
            }
        }
        QVERIFY2(files.problems().isEmpty(), qPrintable(files.problems().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLab)
#include "tst_lab.moc"
