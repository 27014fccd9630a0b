// The trainer killed at random moments. A child process uses the trainer as students would
// (registrations, exercise and file lessons key by key, finished lessons, additions to the
// summary, deletions) on the real tables in one folder, and appends to a log every fact it has
// seen committed. The parent kills it with SIGKILL after a random delay, opens the tables again
// (the store's recovery runs) and checks each file's integrity, that every student is whole,
// and that everything the log reports is still there. Then the next child carries on with the
// same folder.
//
// VENDRIX_CRASH_KILLS sets the number of kills (default 50); VENDRIX_CRASH_SEED repeats a run.

#include "reliability/TableFiles.h"
#include "support/Backend.h"
#include "support/StoreFaults.h"

#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "students/TeacherPassword.h"
#include "support/Children.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "trainer/TeacherRoom.h"
#include "trainer/Trainer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Crash recovery of the table store is tested in two ways. In the targeted tests, an SQLite
// trigger loops over an endless recursive view, so a forked child running the trainer or the
// teacher's room blocks at one chosen step of a change that spans several files. The parent waits
// until it is sure the child is held, drops the trigger with letGo, reopens the store so its
// recovery runs, and checks that the change was either wholly done or wholly undone. In the random
// test, Driver children run one after another on a single folder, and each appends one-line facts
// to a shared log. readFacts folds that log per student, and factProblems compares it with the
// reopened tables. Children end with _exit codes (3 for a failure, 4 when never held, 5 when the
// log write fails), so the parent can tell such an ending from a kill.
const QString Password = QStringLiteral("секрет");
// Once the list reaches this size, rolls 6 to 49 delete a student, so the list stays near it.
// Rolls below 6 still register, because the first branch of step() takes them.
constexpr int MaxStudents = 7;

// The administrator's file of the teacher's password for the tables of `folder`, in a folder of
// its own beside them (the program's own place, /etc/vendrix, is not the tests'); the password is
// the students' one.
QString teacherFile(const QString& folder) {
    // The file is created only when it is missing. Every later Driver, TeacherRoom and test in the
    // same folder then finds the same password, hashed with TestPasswords::fast().
    const QString file = QDir(folder).filePath(QStringLiteral("admin/teacher.psw"));
    if (!QFile::exists(file))
        TeacherPassword::setSystem(file, Password, TestPasswords::fast());
    return file;
}

// ---------------------------------------------------------------------------------------------
// The child: scripted use of the trainer, logging committed facts.

class Driver {
public:
    // The fake clock starts at 9:00 on `day`, plus seed % 3600 seconds. For example, seed 7205
    // starts it at 9:00:05, so children of the same day start at different times.
    Driver(const QString& folder, int logFd, quint32 seed, const QDate& day)
        : m_folder(folder), m_log(logFd), m_rng(seed),
          m_clock(QDateTime(day, QTime(9, 0).addSecs(seed % 3600))) {}

    // run() never returns. The loop goes on until the child is killed, or until fail() ends it
    // with exit code 3. openReaders comes after the check that the tables are open, because a
    // read-only SQLite connection cannot create a missing file.
    [[noreturn]] void run() {
        m_trainer.start(m_folder);
        m_trainer.windowShown();
        expectNoError("start");
        if (!m_trainer.tablesOpen())
            fail("the tables do not open");
        openReaders();
        for (;;) {
            step();
            // The record of shown boxes is dropped after each step, so errors are judged one step
            // at a time.
            m_dialogs.clear();
        }
    }

private:
    void step() {
        const int students = m_trainer.store().tbluser.recordCount();
        const int roll = int(m_rng.bounded(100));
        // With 3 to 6 students, the roll maps like this: 0 to 5 registers, 6 to 11 deletes, 12 to
        // 24 runs a file lesson, 25 to 31 a teacher's change, and 32 to 99 an exercise lesson.
        // With 1 or 2 students, rolls below 40 register. An empty list always registers, since
        // every other action picks a student.
        if (students == 0 || (students < 3 && roll < 40) || roll < 6) {
            registerStudent();
        } else if ((students >= MaxStudents && roll < 50) || roll < 12) {
            deleteStudent();
        } else if (roll < 25) {
            fileLesson();
        } else if (roll < 32) {
            teacherChange();
        } else {
            exerciseLesson();
        }
    }

    // --- Actions

    void registerStudent() {
        FormModel& f = m_trainer.form();
        // A name the list does not have yet: a second student of the same name is refused.
        const Table& users = m_trainer.store().tbluser;
        // New numbered names are drawn until a scan of every user row finds no match. A refused
        // name would show an error box and fail the child through expectNoError.
        QString name;
        bool taken = true;
        while (taken) {
            name = QStringLiteral("Ученик %1").arg(m_rng.bounded(1000000));
            taken = false;
            for (int row = 0; row < users.recordCount() && !taken; ++row)
                taken = users.value(row, UserField::User).toString() == name;
        }
        f.setText(Ctl::eduser, name);
        f.setText(Ctl::edPassword, Password);
        // These are the three norms entered at registration. The teacher's setNorms in
        // teacherChange writes the same last two values, with a random first one.
        f.setPosition(Ctl::spedSkorost, 20);
        f.setPosition(Ctl::spedAritm, 50);
        f.setPosition(Ctl::spedError, 20);
        // The row count is read before and after the click. Anything other than exactly one more
        // row fails the child, which catches a silent refusal as well as a double insert.
        const int before = m_trainer.store().tbluser.recordCount();
        m_trainer.click(Ctl::btnReg);
        expectNoError("registration");
        if (m_trainer.store().tbluser.recordCount() != before + 1)
            fail("registration added no student");
        // The id comes from tbluser's current record. readFacts creates an entry for this id even
        // though R sets no flag, so factProblems later checks that the student has not vanished
        // without a deletion.
        fact("R %1", m_trainer.store().tbluser.asInt(UserField::IdUser));
    }

    // Picks a student and types the password; returns the student's id.
    qint64 login() {
        Table& users = m_trainer.store().tbluser;
        // Tab tbsh3 is shown first, then a random row is picked and the shared password is typed.
        // The id returned is read from tbluser's current record after the pick.
        m_trainer.showTab(Ctl::tbsh3);
        m_trainer.pickStudent(int(m_rng.bounded(users.recordCount())));
        expectNoError("picking a student");
        m_trainer.form().setText(Ctl::edpsw, Password);
        m_trainer.passwordChanged();
        return users.asInt(UserField::IdUser);
    }

    void deleteStudent() {
        const qint64 id = login();
        const int before = m_trainer.store().tbluser.recordCount();
        // A yes is queued to answer the question that the deletion asks.
        m_dialogs.answers.enqueue(true);
        // The x fact goes out before the click. If the kill lands in the middle of the deletion,
        // the parent accepts the student either whole or gone. The X fact, written only after the
        // count check, means the student must never come back.
        fact("x %1", id);
        m_trainer.click(Ctl::btnDeleteuser);
        expectNoError("deletion");
        if (m_trainer.store().tbluser.recordCount() != before - 1)
            fail("deletion removed no student");
        fact("X %1", id);
    }

    // The teacher, from the class table, moves a student on, changes his norms or deletes him.
    void teacherChange() {
        TableStore& store = m_trainer.store();
        // A fresh TeacherRoom is made on the trainer's own store for each call. It is opened with
        // the same password that teacherFile stored.
        TeacherRoom room(store, TestPasswords::fast(), teacherFile(m_folder));
        if (!room.open(Password))
            fail("the teacher's password opens nothing");
        const Table& users = store.tbluser;
        const qint64 id =
            users.value(int(m_rng.bounded(users.recordCount())), UserField::IdUser).toLongLong();
        const int roll = int(m_rng.bounded(3));
        // A student who has passed every exercise stands after the last one: he is not moved.
        const int reached = store.userRow(id).value(UserField::UrokN).toInt();
        if (roll == 0) {
            fact("x %1", id);
            if (!room.deleteStudent(id))
                fail("the teacher's deletion was refused");
            fact("X %1", id);
        } else if (roll == 1 && reached <= TeacherRoom::LastExercise) {
            // qMax keeps the exercise from going backwards. With reached 30 and a draw giving 12,
            // next stays 30; with reached 5 and a draw giving 40, next is 40. This matters because
            // factProblems accepts urokN only at or above the highest U logged.
            const int next = qMax(reached, 1 + int(m_rng.bounded(TeacherRoom::LastExercise)));
            room.setExercise(id, next);
            fact("U %1 %2", id, next);
        } else {
            room.setNorms(id, {20 + int(m_rng.bounded(100)), 50, 20});
        }
        // The trainer is told after the room has written to the shared store, and before its error
        // boxes are checked.
        m_trainer.studentsChanged();
        expectNoError("the teacher's change");
    }

    void exerciseLesson() {
        const qint64 id = login();
        // A student whose urokN is 94 or more gets no exercise lesson in this step, and nothing is
        // logged for him.
        if (m_trainer.store().tbluser.asInt(UserField::UrokN) >= 94)
            return;
        // In readFacts, S clears the expected key sum until this lesson's first K. A kill between
        // the start and the first logged key is therefore not checked against an older total.
        fact("S %1", id);
        startLesson(Ctl::btnGo);
        expectNoError("lesson start");
        typeLesson(id);
    }

    void fileLesson() {
        const qint64 id = login();
        // The lesson text is written once into the tables' folder. Later children and rounds reuse
        // it, since the folder outlives each child.
        const QString path = QDir(m_folder).filePath(QStringLiteral("lesson.txt"));
        if (!QFile::exists(path)) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                fail("no lesson file");
            file.write("Съешь же ещё этих мягких французских булок, да выпей чаю. "
                       "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!\n"
                       "Эх, жирафы честно в цель шагают, да щук объять за память ёж не угонит.\n");
        }
        // The path is queued before the click, so the file dialog that the load button opens
        // receives it.
        m_dialogs.fileNames.enqueue(path);
        fact("S %1", id);
        startLesson(Ctl::btnLoad);
        expectNoError("file lesson start");
        typeLesson(id);
    }

    void typeLesson(qint64 id) {
        if (!m_trainer.form().isVisible(Ctl::tbsh1))
            fail("the lesson tab is not shown");
        const LessonState& s = m_trainer.lesson();
        // Some lessons end with Esc part of the way through.
        const int escAt = m_rng.bounded(4) == 0 ? 12 + int(m_rng.bounded(60)) : -1;
        int keys = 0;
        while (m_trainer.form().isVisible(Ctl::tbsh1)) {
            // The 20000-key bound turns a lesson that never closes its tab into a logged child
            // failure, instead of an endless loop that the kill would hide.
            if (++keys > 20000)
                fail("the lesson does not end");
            // Column is 1-based. Enter is typed when the trainer awaits it, or when Column - 1 has
            // reached the line's length. For example, on a 10-character line, Column is 11 after
            // the tenth key, and 11 - 1 >= 10 selects Enter.
            if (s.AwaitingEnter || s.Column - 1 >= s.CurrentLine.size()) {
                key(Key::Enter, QChar(13));
            } else if (escAt > 0 && s.CharNo >= escAt) {
                key(Key::Esc, QChar(27));
            } else if (s.CharNo > 1 && m_rng.bounded(40) == 0) {
                const QChar expected = s.CurrentLine.at(s.Column - 1);
                key(Key::Other, expected == QChar(u'ъ') ? QChar(u'ь') : QChar(u'ъ'));
            } else {
                key(Key::Other, s.CurrentLine.at(s.Column - 1));
            }
            // Every fifth key runs the lesson's clock tick, as a timer would.
            if (keys % 5 == 0)
                m_trainer.tickLessonClock();
            expectNoError("typing");
            // After every key, the bukva2 total is read again through the child's own connection
            // and logged. The parent may then find this value, or one more keystroke stored just
            // before the kill.
            fact("K %1 %2", id, keySum(id));
        }
        // Finished: the day's totals, the summary and the exercise number as stored now.
        const QString today = m_clock.today().toString(Qt::ISODate);
        // D records the day's CharSumma as committed once the lesson tab has closed. readFacts
        // keeps the largest value per date, and factProblems requires at least that much in the
        // table.
        fact("D %1 %2 %3", id, today,
             readOne(Schemas::statDate(),
                     QStringLiteral(
                         "SELECT \"CharSumma\" FROM \"StatDate\" WHERE \"IdUser\" = ? AND \"Date\" = ?"),
                     {id, today}));
        // One finished lesson in three is added to the summary.
        if (m_rng.bounded(3) == 0) {
            m_trainer.click(Ctl::btnAddStat);
            expectNoError("adding to the summary");
        }
        // A is logged whether or not the addition happened. It records the committed summary total
        // as a lower bound.
        fact("A %1 %2", id, summarySum(id));
        // U records the exercise number as stored now, which a passed lesson may have raised.
        fact("U %1 %2", id,
             readOne(Schemas::user(), QStringLiteral("SELECT \"urokN\" FROM \"user\" WHERE \"IdUser\" = ?"),
                     {id}));
    }

    // keyPress is sent only when keyDown accepts the key and a character is given, while keyUp is
    // always sent. The fake clock then moves 170 to 189 ms forward.
    void key(int code, QChar character) {
        if (m_trainer.keyDown(code) && !character.isNull())
            m_trainer.keyPress(character);
        m_trainer.keyUp(code);
        m_clock.advance(170 + m_rng.bounded(20));
    }

    // --- Facts, read through connections of our own: what they see is committed.

    void openReaders() {
        // When server settings exist for the folder, one connection per table is opened under the
        // child- name. Otherwise a read-only SQLite connection is added for each table file. In
        // both cases readOne finds the connection by that same name.
        if (const std::optional<ServerSettings> server = serverFor(m_folder)) {
            for (const TableSchema* s : TableFiles::schemas()) {
                if (!ServerRig::connect(*server, QStringLiteral("child-") + s->tableName).isOpen())
                    fail("a reader does not open");
            }
            return;
        }
        for (const TableSchema* s : TableFiles::schemas()) {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("child-") + s->tableName);
            db.setDatabaseName(QDir(m_folder).filePath(s->fileName));
            // Read-only, so the readers never write or create a file and see only what the trainer
            // has committed.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open())
                fail("a reader does not open");
        }
    }
    qint64 readOne(const TableSchema& s, const QString& sql, const QVariantList& values) {
        // database(name, false) fetches the named connection without opening it again.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("child-") + s.tableName, false));
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        // A failed query, or a lookup that returns no row, ends the child through fail() with the
        // SQL and the driver's error text.
        if (!q.exec() || !q.next())
            fail(QStringLiteral("reading a fact failed: %1 %2").arg(sql, q.lastError().text()).toUtf8());
        return q.value(0).toLongLong();
    }
    // The key sum is summa plus error over all of the student's rows, that is, every key recorded,
    // right or wrong. COALESCE makes a student with no rows read 0 instead of NULL.
    qint64 keySum(qint64 id) {
        return readOne(
            Schemas::bukva2(),
            QStringLiteral(
                "SELECT COALESCE(SUM(\"summa\" + \"error\"), 0) FROM \"bukva2\" WHERE \"IdUser\" = ?"),
            {id});
    }
    qint64 summarySum(qint64 id) {
        return readOne(
            Schemas::bukva(),
            QStringLiteral(
                "SELECT COALESCE(SUM(\"summa\" + \"error\"), 0) FROM \"bukva\" WHERE \"IdUser\" = ?"),
            {id});
    }

    // The fold calls QString::arg once per argument, in order. For example, fact("U %1 %2", 12,
    // 30) writes "U 12 30" followed by a newline.
    template <typename... Args> void fact(const char* format, Args... args) {
        QString line = QString::fromLatin1(format);
        ((line = line.arg(args)), ...);
        write(line.toUtf8() + '\n');
    }
    void write(const QByteArray& line) {
        // One write() per fact: a kill leaves at most one partial last line.
        if (::write(m_log, line.constData(), size_t(line.size())) != line.size())
            _exit(5);
    }
    // On a server, the student's lock of a killed child is let go when the server has seen its
    // connection end, a moment later: until then the student is refused as taken elsewhere.
    void startLesson(ControlName button) {
        const QString password = m_trainer.form().text(Ctl::edpsw);
        // Up to 100 tries, 20 ms apart, about two seconds in all; after that the step goes on
        // anyway. Each retry types the saved password again and calls passwordChanged before
        // clicking.
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_dialogs.shown.clear();
            m_trainer.click(button);
            // The refusal is recognised by its message text. Since shown is cleared at every try,
            // only the last try's boxes reach expectNoError.
            if (m_dialogs.last().contains(QStringLiteral("уже занимается на другом компьютере"))) {
                ::usleep(20000);
                m_trainer.form().setText(Ctl::edpsw, password);
                m_trainer.passwordChanged();
                continue;
            }
            return;
        }
    }

    void expectNoError(const char* where) {
        // Only boxes of kind "error" fail the child. Other kinds of box pass.
        for (const FakeDialogs::Shown& s : m_dialogs.shown) {
            if (s.kind == QLatin1String("error"))
                fail(QStringLiteral("%1: %2").arg(QLatin1String(where), s.text).toUtf8());
        }
    }
    [[noreturn]] void fail(const QByteArray& why) {
        // The E line carries the reason to the parent, with newlines flattened so readFacts sees a
        // single line. _exit(3) then ends the child without running destructors or exit handlers.
        QByteArray line = "E " + why;
        line.replace('\n', ' ');
        write(line + '\n');
        _exit(3);
    }

    QString m_folder;
    int m_log;
    QRandomGenerator m_rng;
    FakeClock m_clock;
    FakeSound m_sound;
    FakeDialogs m_dialogs;
    // This member is declared after the fakes it takes. Members are initialised in declaration
    // order, so the fakes exist before the Trainer is built.
    Trainer m_trainer{m_clock, m_sound, m_dialogs, TestPasswords::fast()};
    // This member comes last, because it takes the trainer's store.
    TestBackendFor m_backend{m_trainer.store()};
};

// ---------------------------------------------------------------------------------------------
// The parent: what the log says must be in the tables.

struct StudentFacts {
    bool deleting = false;        // a deletion began: the student may be gone or whole
    bool deleted = false;         // a deletion completed
    std::optional<qint64> keySum; // bukva2 after the last logged key of the current lesson
    // -1 means no A fact was seen. Otherwise this holds the largest summary total logged.
    qint64 summarySum = -1;
    // -1 means no U fact was seen. Otherwise this holds the highest exercise number logged.
    qint64 urokN = -1;
    // For each ISO date, the largest day total of characters logged.
    QHash<QString, qint64> days;
};

// A missing log gives an empty map. An E line is not a fact: it sets childError, and the last such
// line wins.
QMap<qint64, StudentFacts> readFacts(const QString& logPath, QString* childError) {
    QMap<qint64, StudentFacts> facts;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray all = file.readAll();
    const QList<QByteArray> lines = all.split('\n');
    // The last piece has no line end: a line cut by the kill, or nothing.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        if (line.startsWith(QLatin1String("E "))) {
            *childError = line.mid(2);
            continue;
        }
        const QStringList p = line.split(QLatin1Char(' '));
        // Lines with fewer than two fields, such as an empty line, are skipped.
        if (p.size() < 2)
            continue;
        // operator[] creates the entry even for R or an unknown kind, so every logged id gets at
        // least the presence check.
        StudentFacts& f = facts[p[1].toLongLong()];
        const QString kind = p[0];
        if (kind == QLatin1String("x"))
            f.deleting = true;
        else if (kind == QLatin1String("X"))
            f.deleted = true;
        else if (kind == QLatin1String("S"))
            f.keySum.reset();
        else if (kind == QLatin1String("K"))
            f.keySum = p.value(2).toLongLong();
        else if (kind == QLatin1String("D"))
            f.days[p.value(2)] = qMax(f.days.value(p.value(2)), p.value(3).toLongLong());
        else if (kind == QLatin1String("A"))
            f.summarySum = qMax(f.summarySum, p.value(2).toLongLong());
        else if (kind == QLatin1String("U"))
            f.urokN = qMax(f.urokN, p.value(2).toLongLong());
    }
    return facts;
}

// For each logged student, the checks go as follows. After a completed deletion there must be no
// user row, and a missing row is accepted only after an x. For a present student, the key,
// summary, exercise and per-day floors are checked, and the day totals must equal the kept
// lessons.
QStringList factProblems(TableFiles& files, const QMap<qint64, StudentFacts>& facts) {
    QStringList found;
    for (auto it = facts.cbegin(); it != facts.cend(); ++it) {
        const qint64 id = it.key();
        const StudentFacts& f = it.value();
        // Present means exactly one user row with this id.
        const bool present =
            files
                .value(Schemas::user(), QStringLiteral("SELECT COUNT(*) FROM \"user\" WHERE \"IdUser\" = ?"),
                       {id})
                .toLongLong() == 1;
        if (f.deleted) {
            if (present)
                found << QStringLiteral("student %1 is back after a completed deletion").arg(id);
            continue;
        }
        if (!present) {
            if (!f.deleting)
                found << QStringLiteral("student %1 is gone without a deletion").arg(id);
            continue;
        }
        // The key sum is checked only when a K followed the last S; otherwise there is nothing to
        // compare with.
        if (f.keySum) {
            const qint64 sum = files
                                   .value(Schemas::bukva2(),
                                          QStringLiteral("SELECT COALESCE(SUM(\"summa\" + \"error\"), 0) "
                                                         "FROM \"bukva2\" WHERE \"IdUser\" = ?"),
                                          {id})
                                   .toLongLong();
            // At most one more keystroke can have been stored after the last one logged.
            if (sum < *f.keySum || sum > *f.keySum + 1)
                found << QStringLiteral("student %1: %2 keystrokes in bukva2.db, the log saw %3")
                             .arg(id)
                             .arg(sum)
                             .arg(*f.keySum);
        }
        if (f.summarySum >= 0) {
            const qint64 sum = files
                                   .value(Schemas::bukva(),
                                          QStringLiteral("SELECT COALESCE(SUM(\"summa\" + \"error\"), 0) "
                                                         "FROM \"bukva\" WHERE \"IdUser\" = ?"),
                                          {id})
                                   .toLongLong();
            // Only a lower bound is checked. An addition to the summary can be stored after the
            // last A fact and before the kill.
            if (sum < f.summarySum)
                found << QStringLiteral("student %1: summary of %2 keystrokes, the log saw %3")
                             .arg(id)
                             .arg(sum)
                             .arg(f.summarySum);
        }
        if (f.urokN >= 0) {
            const qint64 n =
                files
                    .value(Schemas::user(),
                           QStringLiteral("SELECT \"urokN\" FROM \"user\" WHERE \"IdUser\" = ?"), {id})
                    .toLongLong();
            // Only a lower bound is checked, since a pass can be stored after the last U fact.
            if (n < f.urokN)
                found
                    << QStringLiteral("student %1: exercise %2, the log saw %3").arg(id).arg(n).arg(f.urokN);
        }
        // Every lesson's characters are in its day's totals and in its kept row, or in neither.
        const qint64 dayChars =
            files
                .value(Schemas::statDate(),
                       QStringLiteral(
                           "SELECT COALESCE(SUM(\"CharSumma\"), 0) FROM \"StatDate\" WHERE \"IdUser\" = ?"),
                       {id})
                .toLongLong();
        const qint64 keptChars =
            files
                .value(Schemas::lessons(),
                       QStringLiteral(
                           "SELECT COALESCE(SUM(\"CharSumma\"), 0) FROM \"lessons\" WHERE \"IdUser\" = ?"),
                       {id})
                .toLongLong();
        if (dayChars != keptChars)
            found << QStringLiteral("student %1: %2 characters in the days, %3 in the kept lessons")
                         .arg(id)
                         .arg(dayChars)
                         .arg(keptChars);
        for (auto day = f.days.cbegin(); day != f.days.cend(); ++day) {
            // COALESCE to -1 makes a missing day row fail against any logged value, even 0.
            const qint64 chars =
                files
                    .value(Schemas::statDate(),
                           QStringLiteral("SELECT COALESCE(SUM(\"CharSumma\"), -1) FROM \"StatDate\" WHERE "
                                          "\"IdUser\" = ? AND \"Date\" = ?"),
                           {id, day.key()})
                    .toLongLong();
            if (chars < day.value())
                found << QStringLiteral("student %1, %2: %3 characters, the log saw %4")
                             .arg(id)
                             .arg(day.key())
                             .arg(chars)
                             .arg(day.value());
        }
    }
    return found;
}

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    // An unset, non-numeric, zero or negative value gives the fallback. For example, a kills value
    // of "0" still runs 50 rounds.
    return ok && v > 0 ? v : fallback;
}

// Runs SQL on one table file through a connection of its own (read-write).
QString execOn(const QString& folder, const TableSchema& schema, const QStringList& statements) {
    // The handle lives in the inner block, so it is destroyed before removeDatabase. Qt warns when
    // a connection is removed while a handle to it is still in use. An empty result means every
    // statement ran.
    const QString name = QStringLiteral("crash-setup");
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(folder).filePath(schema.fileName));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString& sql : statements) {
                if (!q.exec(sql)) {
                    problem = sql + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

// Makes whoever fires `trigger` (in the table file of `schema`) wait inside it for ever, until
// letGo: the process is held in the middle of a change, to be killed there.
QString holdAt(const QString& folder, const TableSchema& schema, const QString& trigger) {
    // The view counts an endless recursive sequence, so the COUNT(*) inside the trigger never
    // finishes. The statement that fires the trigger then blocks inside its change. `trigger`
    // supplies the timing, the event and an optional WHEN condition, for example BEFORE INSERT ON
    // StatDate.
    return execOn(
        folder, schema,
        {QStringLiteral("CREATE VIEW forever AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + "
                        "1 FROM n) SELECT x FROM n"),
         QStringLiteral("CREATE TRIGGER hang %1 BEGIN SELECT COUNT(*) FROM forever; END").arg(trigger)});
}

QString letGo(const QString& folder, const TableSchema& schema) {
    // The hang is dropped again before the parent opens the folder. Otherwise any statement of the
    // recovery that fires it would block in the same way.
    return execOn(folder, schema, {QStringLiteral("DROP TRIGGER hang"), QStringLiteral("DROP VIEW forever")});
}

// A new folder's one student, whose first exercise is `text`: his id.
qint64 exerciseStudent(const QString& folder, const QDate& day, const QString& text) {
    // The folder gets one student with the hashed test password, and exercise 1's text is replaced
    // by `text`, so the first exercise is only as long as `text`.
    TableStore store;
    useTestBackend(store);
    store.open(folder);
    Fixtures::StudentData data;
    data.psw = TestPasswords::fast().hash(Password);
    const qint64 id = Fixtures::addStudent(store, day, data);
    Fixtures::setExerciseText(store, 1, text);
    return id;
}

// In a child: the student types his first exercise to its end. A trigger or a box (held by
// `dialogs` as `prepare` sets them up) keeps him there; a child never held exits with 4.
[[noreturn]] void typeFirstExercise(const QString& folder, const QDate& day,
                                    const std::function<void(FakeDialogs&)>& prepare = {}) {
    // prepare runs before the Trainer is built, so its hooks on `dialogs` are in place from the
    // start. The loop types each expected character, or Enter at a line end, for at most 100 keys,
    // 150 ms apart. Leaving the loop, whether the tab closed or the keys ran out, means the child
    // was not held, and it exits with 4.
    FakeClock clock(QDateTime(day, QTime(12, 0)));
    FakeSound sound;
    FakeDialogs dialogs;
    if (prepare)
        prepare(dialogs);
    Trainer trainer(clock, sound, dialogs, TestPasswords::fast());
    useTestBackend(trainer.store());
    trainer.start(folder);
    trainer.windowShown();
    trainer.pickStudent(0);
    trainer.form().setText(Ctl::edpsw, Password);
    trainer.click(Ctl::btnGo);
    const LessonState& s = trainer.lesson();
    for (int keys = 0; trainer.form().isVisible(Ctl::tbsh1) && keys < 100; ++keys) {
        const bool lineEnd = s.AwaitingEnter || s.Column - 1 >= s.CurrentLine.size();
        const int code = lineEnd ? Key::Enter : Key::Other;
        const QChar c = lineEnd ? QChar(13) : s.CurrentLine.at(s.Column - 1);
        if (trainer.keyDown(code))
            trainer.keyPress(c);
        trainer.keyUp(code);
        clock.advance(150);
    }
    _exit(4);
}

} // namespace

// The four data-driven tests hold a child at one chosen SQLite trigger and check all-or-nothing
// recovery. killedAtRandomMoments runs the random rounds with the Driver.
class TestCrash : public QObject {
    Q_OBJECT

    // Opens the tables as the program starts after a crash (recovery included); every file must
    // open and be sound.
    static void reopenAfterCrash(const QString& folder) {
        try {
            // An error thrown by open fails the test with its message. QFAIL and QCOMPARE return
            // only from this helper, so callers check QTest::currentTestFailed() afterwards.
            TableStore store;
            useTestBackend(store);
            store.open(folder);
        } catch (const VendrixError& e) {
            QFAIL(qPrintable(e.message()));
        }
        TableFiles files(folder);
        for (const TableSchema* s : TableFiles::schemas())
            QCOMPARE(files.integrity(*s), QStringLiteral("ok"));
    }

private slots:
    // The default locale is set once to Russian, before any test function runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The child is held inside one step of a registration or a deletion (a trigger that never
    // returns) and killed there; after the recovery the change is either wholly undone
    // (registration) or wholly done (deletion).
    void killedInsideAStudentChange_data() {
        QTest::addColumn<int>("file"); // index into TableFiles::schemas()
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("registration");
        // These are indices into TableFiles::schemas() in its order: 0 is the user file, 2 bukva,
        // 3 bukva2 and 4 StatDate.
        const int user = 0, bukva = 2, bukva2 = 3, statDate = 4;
        QTest::addRow("registration, before its mark") << user << "BEFORE INSERT ON vendrix_pending" << true;
        // A WHEN condition on the row count lets some rows change before the hold, so the kill
        // lands partway through a file rather than at its first row.
        QTest::addRow("registration, amid bukva.db")
            << bukva << "BEFORE INSERT ON bukva WHEN (SELECT COUNT(*) FROM bukva) >= 130" << true;
        QTest::addRow("registration, amid bukva2.db")
            << bukva2 << "BEFORE INSERT ON bukva2 WHEN (SELECT COUNT(*) FROM bukva2) >= 150" << true;
        QTest::addRow("registration, before the day row") << statDate << "BEFORE INSERT ON StatDate" << true;
        QTest::addRow("registration, before its mark is cleared")
            << user << "BEFORE DELETE ON vendrix_pending" << true;
        QTest::addRow("deletion, amid bukva.db")
            << bukva << "BEFORE DELETE ON bukva WHEN (SELECT COUNT(*) FROM bukva) <= 140" << false;
        QTest::addRow("deletion, amid bukva2.db")
            << bukva2 << "BEFORE DELETE ON bukva2 WHEN (SELECT COUNT(*) FROM bukva2) <= 100" << false;
        QTest::addRow("deletion, before the day rows") << statDate << "BEFORE DELETE ON StatDate" << false;
        QTest::addRow("deletion, before the user row") << user << "BEFORE DELETE ON \"user\"" << false;
    }

    void killedInsideAStudentChange() {
        SKIP_ON_SERVER("SQLite triggers that hold the child inside a change (on the server each change is "
                       "one transaction; the concurrency test kills clients there)");
        QFETCH(int, file);
        QFETCH(QString, trigger);
        QFETCH(bool, registration);
        const TableSchema& schema = *TableFiles::schemas().at(file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate day(2026, 3, 2);
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            Fixtures::StudentData data;
            data.psw = TestPasswords::fast().hash(Password);
            Fixtures::addStudent(store, day, data);
            Fixtures::addStudent(store, day, data);
        }
        // An empty string means every setup statement ran.
        QCOMPARE(holdAt(dir.path(), schema, trigger), QString());

        Children::Group child;
        const pid_t pid = child.start(0, QStringLiteral("child"), -1, [&] {
            FakeClock clock(QDateTime(day, QTime(12, 0)));
            FakeSound sound;
            FakeDialogs dialogs;
            Trainer trainer(clock, sound, dialogs, TestPasswords::fast());
            useTestBackend(trainer.store());
            trainer.start(dir.path());
            trainer.windowShown();
            trainer.pickStudent(1);
            if (registration) {
                trainer.form().setText(Ctl::edPassword, Password);
                trainer.click(Ctl::btnReg);
            } else {
                trainer.form().setText(Ctl::edpsw, Password);
                dialogs.answers.enqueue(true);
                trainer.click(Ctl::btnDeleteuser);
            }
            // Exit 0 when no box appeared, 3 otherwise. Either way the child ended by itself,
            // which the check below treats as not held.
            _exit(dialogs.texts().isEmpty() ? 0 : 3);
        });
        QVERIFY(pid > 0);
        int status = 0;
        // waitFor returning false after 1.5 s is the expected case, because the child is still
        // blocked in the trigger. describe(status) explains an early end.
        QVERIFY2(!child.waitFor(pid, 1500, &status),
                 qPrintable(QStringLiteral("the child was not held at the trigger: ") +
                            Children::describe(status)));

        QCOMPARE(letGo(dir.path(), schema), QString());
        reopenAfterCrash(dir.path());
        if (QTest::currentTestFailed())
            return;
        TableFiles files(dir.path());
        // Any student left partly present across the files is listed here.
        const QStringList problems = files.studentProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Undone registration: the two students; finished deletion: one left.
        QCOMPARE(files.count(Schemas::user()), registration ? 2 : 1);
        // Here each student owns 95 bukva2 rows. Two students give 190, and the one left after a
        // finished deletion gives 95.
        QCOMPARE(files.count(Schemas::bukva2()), registration ? 190 : 95);
    }

    // The child types a short exercise that passes and is held inside the pass (a trigger that
    // never returns, or the information box that follows it) and killed there. After the
    // recovery the pass is wholly undone (summary as before, same exercise) or wholly done
    // (summary counted once, the next exercise).
    void killedInsideAPass_data() {
        QTest::addColumn<int>("file"); // index into TableFiles::schemas(); -1: no trigger
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("done");
        const int user = 0, bukva = 2;
        // The hold comes inside the summary's update, once at least three rows already have a
        // raised summa and this update raises one more.
        QTest::addRow("amid the summary rows") << bukva
                                               << "BEFORE UPDATE ON bukva WHEN NEW.summa > OLD.summa AND "
                                                  "(SELECT COUNT(*) FROM bukva WHERE summa > 0) >= 3"
                                               << false;
        QTest::addRow("before the pass mark") << bukva << "BEFORE INSERT ON vendrix_meta" << false;
        QTest::addRow("before the exercise number") << user << "BEFORE UPDATE ON \"user\"" << true;
        QTest::addRow("before the mark is cleared") << bukva << "BEFORE DELETE ON vendrix_meta" << true;
        // No trigger here: the hold is the information box after the pass, which the whileOpen
        // hook turns into an endless pause.
        QTest::addRow("while the information box is open") << -1 << QString() << true;
    }

    void killedInsideAPass() {
        SKIP_ON_SERVER("SQLite triggers that hold the child inside a change (on the server each change is "
                       "one transaction; the concurrency test kills clients there)");
        QFETCH(int, file);
        QFETCH(QString, trigger);
        QFETCH(bool, done);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate day(2026, 3, 2);
        // The text is twelve characters, so the lesson ends within the 100-key limit. The typed
        // check below then expects at least 11.
        const QString text = QStringLiteral("фыва олдж ёж");
        const qint64 id = exerciseStudent(dir.path(), day, text);
        if (file >= 0)
            QCOMPARE(holdAt(dir.path(), *TableFiles::schemas().at(file), trigger), QString());

        Children::Group child;
        const pid_t pid = child.start(0, QStringLiteral("child"), -1, [&] {
            typeFirstExercise(dir.path(), day, [](FakeDialogs& dialogs) {
                // This hook runs while a box is open. On the message that the result was added to
                // the summary, the child waits in pause() for ever, so the kill lands after the
                // pass was stored and announced.
                dialogs.whileOpen = [&dialogs] {
                    if (dialogs.last() ==
                        QStringLiteral("Текущий результат добавлен в сводную таблицу статистики"))
                        for (;;)
                            ::pause();
                };
            });
        });
        QVERIFY(pid > 0);
        int status = 0;
        QVERIFY2(
            !child.waitFor(pid, 3000, &status),
            qPrintable(QStringLiteral("the child was not held in the pass: ") + Children::describe(status)));

        if (file >= 0)
            QCOMPARE(letGo(dir.path(), *TableFiles::schemas().at(file)), QString());
        reopenAfterCrash(dir.path());
        if (QTest::currentTestFailed())
            return;
        TableFiles files(dir.path());
        const qint64 typed =
            files
                .value(Schemas::bukva2(),
                       QStringLiteral("SELECT SUM(\"summa\") FROM \"bukva2\" WHERE \"IdUser\" = ?"), {id})
                .toLongLong();
        QVERIFY(typed >= text.size() - 1); // the lesson was recorded (the first key starts the clock)
        const qint64 summary =
            files
                .value(Schemas::bukva(),
                       QStringLiteral("SELECT SUM(\"summa\") FROM \"bukva\" WHERE \"IdUser\" = ?"), {id})
                .toLongLong();
        const qint64 exercise =
            files
                .value(Schemas::user(), QStringLiteral("SELECT \"urokN\" FROM \"user\" WHERE \"IdUser\" = ?"),
                       {id})
                .toLongLong();
        // When done, the summary holds exactly the lesson's keystrokes and the exercise is 2. When
        // undone, the summary reads 0 and the exercise stays 1.
        QCOMPARE(summary, done ? typed : 0);
        QCOMPARE(exercise, done ? 2 : 1);
        // A second start finds nothing more to finish.
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
        }
        TableFiles again(dir.path());
        QCOMPARE(again
                     .value(Schemas::bukva(),
                            QStringLiteral("SELECT SUM(\"summa\") FROM \"bukva\" WHERE \"IdUser\" = ?"), {id})
                     .toLongLong(),
                 summary);
        QCOMPARE(again
                     .value(Schemas::user(),
                            QStringLiteral("SELECT \"urokN\" FROM \"user\" WHERE \"IdUser\" = ?"), {id})
                     .toLongLong(),
                 exercise);
    }

    // The child types a short exercise and is held inside the lesson's end (a trigger that never
    // returns) and killed there. After the recovery the lesson's day totals and its kept row are
    // both in (once) or neither.
    void killedInsideALessonEnd_data() {
        QTest::addColumn<int>("file"); // index into TableFiles::schemas()
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("kept");
        // These are indices into TableFiles::schemas(): 4 is the StatDate file and 7 the lessons
        // file.
        const int statDate = 4, lessons = 7;
        QTest::addRow("before the day's totals") << statDate << "BEFORE UPDATE ON StatDate" << false;
        QTest::addRow("before the lesson's mark") << statDate << "BEFORE INSERT ON vendrix_meta" << false;
        QTest::addRow("before the kept row") << lessons << "BEFORE INSERT ON lessons" << true;
        QTest::addRow("before the mark is cleared") << statDate << "BEFORE DELETE ON vendrix_meta" << true;
    }

    void killedInsideALessonEnd() {
        SKIP_ON_SERVER(
            "SQLite triggers that hold the child inside a change (on the server the lesson's end is "
            "one transaction; the random kills check it there)");
        QFETCH(int, file);
        QFETCH(QString, trigger);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate day(2026, 3, 2);
        const QString text = QStringLiteral("фыва олдж ёж");
        const qint64 id = exerciseStudent(dir.path(), day, text);
        const TableSchema& schema = *TableFiles::schemas().at(file);
        QCOMPARE(holdAt(dir.path(), schema, trigger), QString());

        Children::Group child;
        const pid_t pid =
            child.start(0, QStringLiteral("child"), -1, [&] { typeFirstExercise(dir.path(), day); });
        QVERIFY(pid > 0);
        int status = 0;
        QVERIFY2(!child.waitFor(pid, 3000, &status),
                 qPrintable(QStringLiteral("the child was not held in the lesson's end: ") +
                            Children::describe(status)));
        QCOMPARE(letGo(dir.path(), schema), QString());
        // Twice: the second opening finds nothing more to finish.
        for (int opening = 0; opening < 2; ++opening) {
            reopenAfterCrash(dir.path());
            if (QTest::currentTestFailed())
                return;
            TableFiles files(dir.path());
            const qint64 dayChars =
                files
                    .value(Schemas::statDate(),
                           QStringLiteral("SELECT SUM(\"CharSumma\") FROM \"StatDate\" WHERE \"IdUser\" = ?"),
                           {id})
                    .toLongLong();
            const QVector<QVariantList> rows = files.rows(
                Schemas::lessons(),
                QStringLiteral("SELECT \"CharSumma\", \"Nupr\" FROM \"lessons\" WHERE \"IdUser\" = ?"), {id});
            QCOMPARE(rows.size(), kept ? 1 : 0);
            QCOMPARE(dayChars >= text.size() - 1, kept); // the day row held 0 before
            if (kept) {
                // The kept row's CharSumma must equal the day's total, and the row must be for
                // exercise 1.
                QCOMPARE(rows[0].value(0).toLongLong(), dayChars);
                QCOMPARE(rows[0].value(1).toInt(), 1);
            }
            // After either opening, the meta table of the StatDate file must hold no key starting
            // with lesson:.
            QCOMPARE(files
                         .value(Schemas::statDate(),
                                QStringLiteral(
                                    "SELECT COUNT(*) FROM \"vendrix_meta\" WHERE \"key\" LIKE 'lesson:%'"))
                         .toLongLong(),
                     0);
        }
    }

    // The teacher's change of a student, held inside it (a trigger that never returns) and killed
    // there. After the recovery a change of the student's row is not made at all (it is one
    // statement), and a deletion that has begun is finished: nothing of the student is left, the
    // other whole.
    void killedInsideATeachersChange_data() {
        QTest::addColumn<int>("file"); // index into TableFiles::schemas()
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("action"); // 0 norms, 1 exercise, 2 password, 3 deletion
        QTest::addColumn<bool>("deleted");
        const int user = 0, bukva = 2, statDate = 4, lessons = 7;
        QTest::addRow("norms") << user << "BEFORE UPDATE ON \"user\"" << 0 << false;
        QTest::addRow("exercise") << user << "BEFORE UPDATE ON \"user\"" << 1 << false;
        QTest::addRow("password") << user << "BEFORE UPDATE ON \"user\"" << 2 << false;
        // Held before the deletion's mark is written, nothing of the deletion has happened yet, so
        // both students stay.
        QTest::addRow("deletion, before its mark")
            << user << "BEFORE INSERT ON vendrix_pending" << 3 << false;
        QTest::addRow("deletion, amid bukva.db") << bukva << "BEFORE DELETE ON bukva" << 3 << true;
        QTest::addRow("deletion, before the day rows")
            << statDate << "BEFORE DELETE ON StatDate" << 3 << true;
        QTest::addRow("deletion, before the kept lessons")
            << lessons << "BEFORE DELETE ON lessons" << 3 << true;
        QTest::addRow("deletion, before the user row") << user << "BEFORE DELETE ON \"user\"" << 3 << true;
    }

    void killedInsideATeachersChange() {
        SKIP_ON_SERVER("SQLite triggers that hold the child inside a change (on the server each change is "
                       "one transaction)");
        QFETCH(int, file);
        QFETCH(QString, trigger);
        QFETCH(int, action);
        QFETCH(bool, deleted);
        const TableSchema& schema = *TableFiles::schemas().at(file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDate day(2026, 3, 2);
        qint64 id = 0;
        QStringList before;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            Fixtures::StudentData data;
            data.psw = TestPasswords::fast().hash(Password);
            id = Fixtures::addStudent(store, day, data);
            Fixtures::addStudent(store, day, data);
            // One kept lesson of 40 characters is added for the target student, so a finished
            // deletion must leave the lessons file with 0 rows.
            LessonRows::Row lesson;
            lesson.idUser = id;
            lesson.date = day;
            lesson.characters = 40;
            LessonRows::append(store, lesson);
            // The teacher's password file is created before the hold, so the child's teacherFile
            // call only returns its path.
            teacherFile(dir.path());
            // skorost, urokN and psw are kept as strings. After an undone row change, the same
            // three fields must read back equal.
            const QVariantList row = store.userRow(id);
            for (int field : {UserField::Skorost, UserField::UrokN, UserField::Psw})
                before << row.value(field).toString();
        }
        QCOMPARE(holdAt(dir.path(), schema, trigger), QString());

        Children::Group child;
        const pid_t pid = child.start(0, QStringLiteral("child"), -1, [&] {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            TeacherRoom room(store, TestPasswords::fast(), teacherFile(dir.path()));
            // Exit 3 when the password opens nothing, 4 when the change finished without being
            // held. The parent counts both as not held.
            if (!room.open(Password))
                _exit(3);
            if (action == 0)
                room.setNorms(id, {300, 10, 10});
            else if (action == 1)
                room.setExercise(id, 50);
            else if (action == 2)
                room.resetPassword(id, QStringLiteral("временный"));
            else
                room.deleteStudent(id);
            _exit(4); // the change came and went without being held
        });
        QVERIFY(pid > 0);
        int status = 0;
        QVERIFY2(!child.waitFor(pid, 1500, &status),
                 qPrintable(QStringLiteral("the child was not held at the trigger: ") +
                            Children::describe(status)));
        QCOMPARE(letGo(dir.path(), schema), QString());
        reopenAfterCrash(dir.path());
        if (QTest::currentTestFailed())
            return;
        TableFiles files(dir.path());
        const QStringList problems = files.studentProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        if (deleted) {
            // A finished deletion leaves the other student alone, with his 95 bukva2 rows and no
            // kept lesson.
            QCOMPARE(files.count(Schemas::user()), 1);
            QCOMPARE(files.count(Schemas::bukva2()), 95);
            QCOMPARE(files.count(Schemas::lessons()), 0);
        } else {
            QCOMPARE(files.count(Schemas::bukva2()), 190);
            QCOMPARE(files.count(Schemas::lessons()), 1);
            QCOMPARE(files.count(Schemas::user()), 2);
            QStringList after;
            for (const QVariant& v :
                 files
                     .rows(Schemas::user(),
                           QStringLiteral(
                               "SELECT \"skorost\", \"urokN\", \"psw\" FROM \"user\" WHERE \"IdUser\" = ?"),
                           {id})
                     .value(0))
                after << v.toString();
            QCOMPARE(after, before);
        }
    }

    void killedAtRandomMoments() {
        const int kills = envInt("VENDRIX_CRASH_KILLS", 50);
        // Unless a seed is given, it is drawn from 1 up to 2^30 - 1. That stays within envInt's
        // positive range, so printing it lets a run be repeated.
        const quint32 seed =
            quint32(envInt("VENDRIX_CRASH_SEED", int(QRandomGenerator::global()->bounded(1, 1 << 30))));
        qInfo("%d kills, VENDRIX_CRASH_SEED=%u", kills, seed);
        QRandomGenerator rng(seed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString logPath = dir.filePath(QStringLiteral("facts.log"));
        // One raw O_APPEND descriptor is shared by every child. Each fact is one write() at the
        // end of the file, so the lines of successive children follow one another.
        const int logFd = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        QVERIFY(logFd >= 0);
        // The tables subfolder persists across all rounds, and the log sits beside it rather than
        // among the table files.
        const QString tables = dir.filePath(QStringLiteral("tables"));
        QVERIFY(QDir().mkpath(tables));

        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < kills; ++round) {
            const quint32 childSeed = rng.generate();
            // Every eight rounds move the children one day on, so day rows build up over several
            // dates. For example, round 17 uses the first day plus 2.
            const QDate day = QDate(2026, 3, 2).addDays(round / 8);
            // Short delays hit the start-up and the first writes, longer ones hit lessons.
            const int delayMs = round % 5 == 0 ? 1 + int(rng.bounded(60)) : 30 + int(rng.bounded(900));

            Children::Group child;
            const pid_t pid = child.start(round, QStringLiteral("round %1").arg(round), logFd, [&] {
                Driver driver(tables, logFd, childSeed, day);
                driver.run();
            });
            QVERIFY(pid > 0);
            int status = 0;
            // The return value is not used. The status is checked after the log's E line, so a
            // child's own failure reason is reported before its exit status.
            child.waitFor(pid, delayMs, &status);

            QString childError;
            // The whole log is read every round, so facts from every earlier child still bind the
            // tables.
            const QMap<qint64, StudentFacts> facts = readFacts(logPath, &childError);
            const QString where = QStringLiteral("round %1 (VENDRIX_CRASH_SEED=%2, killed after %3 ms)")
                                      .arg(round)
                                      .arg(seed)
                                      .arg(delayMs);
            QVERIFY2(childError.isEmpty(),
                     qPrintable(where + QStringLiteral(": the child failed: ") + childError));
            QVERIFY2(
                WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                qPrintable(where + QStringLiteral(": the child ended by itself, status %1").arg(status)));

            // A fresh store on the folder: opening runs the recovery.
            try {
                TableStore store;
                useTestBackend(store);
                store.open(tables);
            } catch (const VendrixError& e) {
                QFAIL(qPrintable(where + QStringLiteral(": the tables do not open again: ") + e.message()));
            }
            TableFiles files(tables);
            for (const TableSchema* s : TableFiles::schemas())
                QVERIFY2(files.integrity(*s) == QLatin1String("ok"),
                         qPrintable(where + u' ' + s->fileName + u' ' + files.integrity(*s)));
            // studentProblems checks that each student is whole, and factProblems checks the
            // floors from the log.
            const QStringList problems = files.studentProblems() + factProblems(files, facts);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(where + QStringLiteral(":\n") + problems.join(QLatin1Char('\n'))));
        }
        ::close(logFd);
        // What the children got done, from their log.
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QHash<QByteArray, int> done;
        qint64 highestExercise = 0;
        // The empty piece after the last newline is counted under an empty key. Only the R, X, S,
        // D and K counts are reported.
        for (const QByteArray& line : log.readAll().split('\n')) {
            done[line.left(1)] += 1;
            if (line.startsWith("U "))
                highestExercise = qMax(highestExercise, line.split(' ').value(2).toLongLong());
        }
        qInfo("logged: %d registrations, %d deletions, %d lessons started, %d finished, %d keystrokes; "
              "highest exercise %lld",
              done.value("R"), done.value("X"), done.value("S"), done.value("D"), done.value("K"),
              highestExercise);
        // A run must have logged at least one registration, one finished lesson and one keystroke;
        // otherwise the kills tested too little.
        QVERIFY(done.value("R") > 0 && done.value("D") > 0 && done.value("K") > 0);
        TableFiles files(tables);
        // These end totals are informational only and are not checked.
        qInfo("%d kills in %lld ms; %lld students, %lld day rows, %lld summary keystrokes at the end", kills,
              clock.elapsed(), files.count(Schemas::user()), files.count(Schemas::statDate()),
              files
                  .value(Schemas::bukva(),
                         QStringLiteral("SELECT COALESCE(SUM(\"summa\" + \"error\"), 0) FROM \"bukva\""))
                  .toLongLong());
    }
};

int main(int argc, char* argv[]) {
    // A long run (VENDRIX_CRASH_KILLS) outlasts Qt Test's default limit of 5 minutes per function.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(24 * 3600 * 1000));
    // A QCoreApplication is used rather than a GUI application; no GUI class appears in this file.
    QCoreApplication app(argc, argv);
    TestCrash test;
    // This records the folder of this source file for QFINDTESTDATA lookups.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crash.moc"
