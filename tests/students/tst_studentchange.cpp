// Registration and deletion touch four table files; a failure at any step must leave either
// the whole student or nothing of it, both in the running trainer and after the tables are
// opened again (which finishes what a crash interrupted).

#include "StudentFixture.h"
#include "support/Backend.h"
#include "support/StoreFaults.h"

#include <QTest>

#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

// A copy of the table folder as a crash at this moment would leave it on disk.
void snapshot(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), QDir(to).filePath(name)));
}

TableTotals plus(TableTotals t, int user, int keys, int days) {
    t.user += user;
    t.bukva += keys;
    t.bukva2 += keys;
    t.days += days;
    return t;
}

bool allBrowsing(TableStore& store) {
    for (Table* t : {&store.tbluser, &store.tblbukva, &store.tblbukva2, &store.tblStatDate}) {
        if (t->state() != Table::Browsing)
            return false;
    }
    return true;
}

} // namespace

class TestStudentChange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() { StoreFaults::failAfter(0); }

    // Each of the 192 posts of a registration (the student, 95 + 95 key rows, the day) fails in
    // turn; the 193rd attempt goes through.
    void registrationIsAllOrNothing() {
        StudentFixture f;
        const qint64 first = f.addStudent(QStringLiteral("Первый"), QStringLiteral("1"));
        f.addStudent(QStringLiteral("Второй"), QStringLiteral("2"));
        f.store.tbluser.first();
        const TableTotals before = totalsOf(f.dir.path());

        for (int n = 1;; ++n) {
            QVERIFY2(n <= 200, "a registration that never ends");
            StoreFaults::failAfter(n);
            bool failed = false;
            try {
                f.addStudent(QStringLiteral("Новый"), QStringLiteral("3"));
            } catch (const StoreError&) {
                failed = true;
            }
            StoreFaults::failAfter(0);

            if (!failed) {
                QCOMPARE(n, 193);
                QCOMPARE(totalsOf(f.dir.path()), plus(before, 1, 95, 1));
                QCOMPARE(f.caption(), QStringLiteral("Новый"));
                QCOMPARE(f.count(), QStringLiteral("3"));
                break;
            }
            const QByteArray step = QByteArray::number(n);
            QVERIFY2(totalsOf(f.dir.path()) == before, step);
            QVERIFY2(allBrowsing(f.store), step);
            // Back on the student who was current, and the tab says so.
            QVERIFY2(f.store.tbluser.asInt(UserField::IdUser) == first, step);
            QVERIFY2(f.caption() == QStringLiteral("Первый"), step);
            QVERIFY2(f.count() == QStringLiteral("2"), step);
            QVERIFY2(rowsOf(f.dir.path(), first).whole(), step);
        }

        // Opening the tables again finds nothing left to undo.
        TableStore again;
        useTestBackend(again);
        again.open(f.dir.path());
        QCOMPARE(totalsOf(f.dir.path()), plus(before, 1, 95, 1));
    }

    // Each delete of a deletion (95 + 95 key rows, two days, the student) fails in turn; what
    // was begun is finished, so the student is gone and the other one untouched.
    void deletionIsAllOrNothing() {
        StudentFixture f;
        const qint64 stays = f.addStudent(QStringLiteral("Остаюсь"), QStringLiteral("1"));
        const StudentRows staysRows = rowsOf(f.dir.path(), stays);
        const TableTotals base = totalsOf(f.dir.path());

        for (int n = 1;; ++n) {
            QVERIFY2(n <= 200, "a deletion that never ends");
            f.clock.set(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
            const qint64 leaves = f.addStudent(QStringLiteral("Ухожу"), QStringLiteral("2"));
            f.clock.set(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
            f.store.tblStatDate.insert();
            f.store.tblStatDate.setInt(StatDateField::IdUser, leaves);
            f.store.tblStatDate.setDate(StatDateField::Date, f.clock.today());
            f.store.tblStatDate.post();
            QCOMPARE(rowsOf(f.dir.path(), leaves).days, 2);

            f.choose(1, QStringLiteral("2"));
            f.dialogs.answers.enqueue(true);
            StoreFaults::failAfter(n);
            bool failed = false;
            try {
                f.registry.deleteStudent(f.password);
            } catch (const StoreError&) {
                failed = true;
            }
            StoreFaults::failAfter(0);

            const QByteArray step = QByteArray::number(n);
            if (failed && onServerBackend()) {
                // On the server the deletion is one transaction: a failed one leaves the student
                // whole, and the other student untouched.
                const StudentRows left = rowsOf(f.dir.path(), leaves);
                QVERIFY2(left.whole() && left.days == 2, step);
                const StudentRows now = rowsOf(f.dir.path(), stays);
                QVERIFY2(now.whole() && now.days == staysRows.days, step);
                QVERIFY2(allBrowsing(f.store), step);
                f.store.purgeStudent(leaves);
                QVERIFY2(totalsOf(f.dir.path()) == base, step);
                continue;
            }
            QVERIFY2(rowsOf(f.dir.path(), leaves).none(), step);
            QVERIFY2(totalsOf(f.dir.path()) == base, step);
            const StudentRows now = rowsOf(f.dir.path(), stays);
            QVERIFY2(now.whole() && now.days == staysRows.days, step);
            QVERIFY2(allBrowsing(f.store), step);
            QVERIFY2(f.store.tbluser.asInt(UserField::IdUser) == stays, step);
            QVERIFY2(f.caption() == QStringLiteral("Остаюсь"), step);
            QVERIFY2(f.count() == QStringLiteral("1"), step);
            QVERIFY2(f.actionsEnabled(true), step);
            if (!failed) {
                QCOMPARE(n, 194);
                break;
            }
        }
    }

    void failedDeletionOfTheOnlyStudentLeavesNone() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Один"), QStringLiteral("1"));
        f.password = QStringLiteral("1");
        f.dialogs.answers.enqueue(true);
        StoreFaults::failAfter(100);
        QVERIFY_THROWS_EXCEPTION(StoreError, f.registry.deleteStudent(f.password));
        StoreFaults::failAfter(0);
        if (onServerBackend()) {
            // The server undid the whole deletion: the student is there as before.
            QCOMPARE(totalsOf(f.dir.path()), (TableTotals{1, 95, 95, 1}));
            QCOMPARE(f.caption(), QStringLiteral("Один"));
            QCOMPARE(f.count(), QStringLiteral("1"));
            QVERIFY(f.actionsEnabled(true));
            return;
        }
        QCOMPARE(totalsOf(f.dir.path()), TableTotals{});
        QCOMPARE(f.caption(), QStringLiteral("Пользователей нет"));
        QCOMPARE(f.count(), QStringLiteral("0"));
        QVERIFY(f.actionsEnabled(false));
    }

    // A crash part-way through a registration: the folder as it was at that moment, opened again.
    void crashDuringRegistrationLeavesNothing_data() {
        QTest::addColumn<int>("step");
        // Steps count the moves of the three per-student cursors: six while they are bound to the
        // new student, then an insert and its post per row, 6 + 2 × 191 in all; the last one
        // comes after the day row is stored.
        for (int step : {1, 6, 7, 8, 9, 101, 195, 196, 197, 198, 300, 386, 387, 388})
            QTest::addRow("step %d", step) << step;
    }
    void crashDuringRegistrationLeavesNothing() {
        SKIP_ON_SERVER("copies of the files at a crash (on the server a registration is one transaction)");
        QFETCH(int, step);
        QTemporaryDir crashes;
        QString crashFolder;
        qint64 victim = 0;
        TableTotals before;
        {
            StudentFixture f;
            f.addStudent(QStringLiteral("Был"), QStringLiteral("1"));
            before = totalsOf(f.dir.path());
            int moves = 0;
            const auto watch = [&] {
                if (++moves == step) {
                    crashFolder = crashes.filePath(QStringLiteral("at"));
                    snapshot(f.dir.path(), crashFolder);
                }
            };
            for (Table* t : {&f.store.tblbukva, &f.store.tblbukva2, &f.store.tblStatDate})
                QObject::connect(t, &Table::currentChanged, t, watch);
            victim = f.addStudent(QStringLiteral("Новый"), QStringLiteral("2"));
            QCOMPARE(moves, 388);
        }
        QVERIFY(!crashFolder.isEmpty());
        TableStore reopened;
        useTestBackend(reopened);
        reopened.open(crashFolder);
        QVERIFY(rowsOf(crashFolder, victim).none());
        QCOMPARE(totalsOf(crashFolder), before);
    }

    // A crash part-way through a deletion: opening the tables again finishes it.
    void crashDuringDeletionFinishesIt_data() {
        QTest::addColumn<int>("step");
        // Steps count the deletes: 95 + 95 key rows, two days, the student.
        for (int step : {1, 2, 95, 96, 190, 191, 192, 193})
            QTest::addRow("delete %d", step) << step;
    }
    void crashDuringDeletionFinishesIt() {
        SKIP_ON_SERVER("copies of the files at a crash (on the server a deletion is one transaction)");
        QFETCH(int, step);
        QTemporaryDir crashes;
        QString crashFolder;
        qint64 stays = 0, leaves = 0;
        {
            StudentFixture f;
            stays = f.addStudent(QStringLiteral("Остаюсь"), QStringLiteral("1"));
            f.clock.set(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
            leaves = f.addStudent(QStringLiteral("Ухожу"), QStringLiteral("2"));
            f.clock.set(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
            f.store.tblStatDate.insert();
            f.store.tblStatDate.setInt(StatDateField::IdUser, leaves);
            f.store.tblStatDate.setDate(StatDateField::Date, f.clock.today());
            f.store.tblStatDate.post();

            int deletes = 0;
            const auto watch = [&] {
                if (++deletes == step) {
                    crashFolder = crashes.filePath(QStringLiteral("at"));
                    snapshot(f.dir.path(), crashFolder);
                }
            };
            for (Table* t : {&f.store.tblbukva, &f.store.tblbukva2, &f.store.tblStatDate})
                t->afterDelete = watch;
            const auto userDeleted = f.store.tbluser.afterDelete;
            f.store.tbluser.afterDelete = [&] {
                watch();
                userDeleted();
            };
            f.choose(1, QStringLiteral("2"));
            f.dialogs.answers.enqueue(true);
            f.registry.deleteStudent(f.password);
            QCOMPARE(deletes, 193);
        }
        QVERIFY(!crashFolder.isEmpty());
        TableStore reopened;
        useTestBackend(reopened);
        reopened.open(crashFolder);
        QVERIFY(rowsOf(crashFolder, leaves).none());
        QVERIFY(rowsOf(crashFolder, stays).whole());
        QCOMPARE(countRows(crashFolder, Schemas::user()), 1);
    }
};

QTEST_GUILESS_MAIN(TestStudentChange)
#include "tst_studentchange.moc"
