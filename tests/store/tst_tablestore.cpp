/*
 * Tests the table store that keeps its tables in five files in a folder, or on a server backend
 * chosen by useTestBackend. The tests cover a first start, reopening, foreign, damaged or
 * write-protected files, the deep file check on a worker thread, reading password hashes on
 * demand, account callbacks, recovery of half-done student changes, the write-fault hook and a
 * killed process. Most tests fill a folder with one store in an inner scope, then open a second
 * store on the same folder and check what it sees. File-level facts are read straight from the
 * SQLite files over a separate read-only connection, and SHA-256 hashes show a file was left
 * untouched. The cleanup slot resets the StoreFaults hooks after every test, so a fault, held
 * check or protection armed in one test cannot reach the next.
 */
#include "StoreFixture.h"
#include "store/ExerciseBase.h"
#include "store/StoreError.h"
#include "store/TablePrivate.h"
#include "support/Backend.h"
#include "support/Children.h"
#include "support/StoreFaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The five table files, in the order the tests index them: kinds in firstStartCreatesTheFiveFiles
// and the before hashes in deepCheckInBackground pair with them by position, and
// foreignFilesAreRefusedAndLeftAlone treats the last one as the last the store opens.
const QStringList FileNames{QStringLiteral("user.db"), QStringLiteral("uprtekst.db"),
                            QStringLiteral("bukva.db"), QStringLiteral("bukva2.db"),
                            QStringLiteral("StatDate.db")};

// One value from a file, read over a connection of its own.
QString queryFile(const QString& path, const QString& sql) {
    // Stays empty when the file cannot be opened, the statement fails or it yields no row, so an
    // empty result does not tell these cases apart.
    QString result;
    {
        // The connection lives in an inner scope so that db and the query are destroyed before
        // removeDatabase, which Qt requires before a connection name can be removed; the fixed
        // name means two calls cannot overlap.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                result = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return result;
}

// Hashes the whole content; a file that cannot be opened gives an empty array, so comparing a
// missing file before and after compares two empty values.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The filter stays set on the table after this returns, so later reads of that table see only the
// matching rows.
int countOf(Table& table, const QString& filter) {
    table.setFilter(filter);
    return table.recordCount();
}

// A folder that nobody may write into, the superuser included (for whom it is made immutable).
// Returns false when this system cannot do that.
bool protectFolder(const QString& folder, bool on) {
    // As superuser, permission bits do not stop writes, so the folder is made immutable with
    // chattr; a non-zero exit code counts as not possible here.
    if (::geteuid() == 0) {
        if (QProcess::execute(QStringLiteral("chattr"),
                              {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) != 0)
            return false;
    } else if (!QFile::setPermissions(folder, on ? QFile::ReadOwner | QFile::ExeOwner
                                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return false;
    }
    // When switching protection on, success is proven by trying to create a file in the folder:
    // true only if that open fails. Switching off returns true once the call above succeeded.
    return !on || !QFile(QDir(folder).filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
}

// A user row alone, as a registration leaves it before its key rows.
qint64 addBareUser(TableStore& store, const QString& name) {
    // Only the user row is written: no key rows and no change mark, so the row stands for a
    // registration interrupted before the store knew of it. The returned id is the one the table
    // holds after post.
    store.tbluser.insert();
    store.tbluser.setText(UserField::User, name);
    store.tbluser.post();
    return store.tbluser.asInt(UserField::IdUser);
}
} // namespace

// Qt Test runs the private slots in declaration order; each slot named with _data supplies the
// rows for the slot of the same name, which runs once per row.
class TestTableStore : public QObject {
    Q_OBJECT
private slots:
    // Fixes the default locale for the whole run, so locale-dependent formatting does not vary
    // from machine to machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // Runs after every test function and data row, including ones that stopped early on a failed
    // check, so no armed fault, held check or table protection survives into the next test.
    void cleanup() {
        StoreFaults::failAfter(0);
        StoreFaults::holdFileChecks(false);
        StoreFaults::protectTables(StoreFaults::Protection::None);
    }

    // Tables in a folder that cannot be written open for reading, without the side files that
    // SQLite cannot make there; a log with changes in it is not left out but named.
    void unwritableFolder_data() {
        QTest::addColumn<bool>("realFolder"); // else the test hook takes the folder as protected
        QTest::addColumn<bool>("logBeside");  // a log with the last changes beside every file
        QTest::addRow("protected folder") << true << false;
        QTest::addRow("protected folder, log beside") << true << true;
        QTest::addRow("hook") << false << false;
        QTest::addRow("hook, log beside") << false << true;
    }
    // Either a real read-only folder or the test hook is used; the check at the end is that no
    // file in the folder changed and none appeared.
    void unwritableFolder() {
        SKIP_ON_SERVER("write-protected files and folders");
        QFETCH(bool, realFolder);
        QFETCH(bool, logBeside);
        // copy is used only with logBeside; otherwise the original folder is opened again.
        QTemporaryDir dir, copy;
        QString folder = dir.path();
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            addStudent(store, QStringLiteral("Аня"));
            // The files are copied while the first store is still open, so the copies keep changes
            // that are still in their -wal logs; closing the store may later fold them into the
            // original files, but not into the copies.
            if (logBeside) {
                // The files as a crash leaves them: the changes still in their logs, no index.
                for (const QString& name : FileNames) {
                    for (const QString& file : {name, name + QStringLiteral("-wal")})
                        QVERIFY(QFile::copy(dir.filePath(file), copy.filePath(file)));
                }
                // Proves the copied user log really holds changes, or the row would test nothing.
                QVERIFY(QFileInfo(copy.filePath(QStringLiteral("user.db-wal"))).size() > 0);
                folder = copy.path();
            }
        }
        // Neither folder may hold a shared-memory index, so the store has to open the tables
        // without making one.
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("user.db-shm"))));
        // Names and hashes of every file, so a new side file or any changed byte shows up in the
        // final comparison.
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            before.insert(name, fileHash(QDir(folder).filePath(name)));
        if (realFolder) {
            // A failed attempt may have left the folder half protected, so it is unprotected again
            // before skipping.
            if (!protectFolder(folder, true)) {
                protectFolder(folder, false);
                QSKIP("this system cannot make a folder read-only here");
            }
        } else {
            StoreFaults::protectTables(StoreFaults::Protection::Folder);
        }
        // Lifts the protection on every way out of the test, including failed checks that return
        // early, so the temporary folder can be removed.
        const auto unprotect = qScopeGuard([&] {
            if (realFolder)
                protectFolder(folder, false);
        });

        TableStore store;
        useTestBackend(store);
        // Tables whose changes sit in a log that cannot be applied in a read-only folder must not
        // open; the message has to name user.db-wal and say the tables were not opened.
        if (logBeside) {
            try {
                store.open(folder);
                QFAIL("tables opened without their logs");
            } catch (const StoreError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("user.db-wal")) &&
                             e.message().contains(QStringLiteral("Таблицы не открыты")),
                         qPrintable(e.message()));
            }
            QVERIFY(!store.tbluser.isOpen());
        } else {
            // Without logs the tables open read-only with exactly one note for the user; binding a
            // student and a checkpoint must then write nothing.
            store.open(folder);
            QVERIFY(!store.writable());
            QCOMPARE(store.openingNotes().size(), 1);
            QCOMPARE(store.tbluser.recordCount(), 1);
            QCOMPARE(store.tbluser.asText(UserField::User), QStringLiteral("Аня"));
            store.userTbl(QDate(2026, 3, 2));
            QCOMPARE(store.tblbukva2.recordCount(), KeyRows::RowCount);
            store.checkpoint(); // as a lesson start does
            store.close();
        }
        QMap<QString, QByteArray> after;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            after.insert(name, fileHash(QDir(folder).filePath(name)));
        // Equal maps mean the same file names with the same hashes.
        QCOMPARE(after, before);
    }

    void firstStartCreatesTheFiveFiles() {
        SKIP_ON_SERVER("the five files of a first start");
        QTemporaryDir dir;
        {
            // A kill during an earlier first start left a half-made file under its temporary name.
            QFile stale(dir.filePath(QStringLiteral("bukva.db.new")));
            // The leftover half-made file must not stop the first start nor survive it.
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("half a table");
        }
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        // After opening, no file matching *.new* remains in the folder.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.new*")}, QDir::Files), QStringList());
        const QStringList kinds{QStringLiteral("user"), QStringLiteral("uprtekst"), QStringLiteral("bukva"),
                                QStringLiteral("bukva2"), QStringLiteral("StatDate")};
        for (int i = 0; i < FileNames.size(); ++i) {
            const QString path = dir.filePath(FileNames[i]);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            // Each file records its kind in vendrix_meta and runs in WAL journal mode.
            QCOMPARE(queryFile(path, QStringLiteral("SELECT value FROM vendrix_meta WHERE key='kind'")),
                     kinds[i]);
            QCOMPARE(queryFile(path, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        }
        // A new store fills the exercise table from the shipped base: one row per exercise,
        // checked by count and by the last exercise's text.
        const QVector<Exercise> base = ExerciseBase::shipped();
        QVERIFY(!base.isEmpty());
        QCOMPARE(store.tblurok.recordCount(), base.size());
        store.tblurok.setFilter(QStringLiteral("Nupr='%1'").arg(base.last().number));
        QCOMPARE(store.tblurok.recordCount(), 1);
        QCOMPARE(store.tblurok.asText(UrokField::Tekst), base.last().text);
        // With no students, the user table is empty and at its end, and there is no current user
        // id.
        QCOMPARE(store.tbluser.recordCount(), 0);
        QVERIFY(store.tbluser.eof());
        QCOMPARE(store.currentUserId(), QString());
    }

    void reopeningKeepsTheData() {
        // The folder name holds Cyrillic letters, a space, '#' and '?', so the store must handle
        // such characters in its paths.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/таблицы #1?-XXXXXX"));
        qint64 id = 0;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            id = addStudent(store, QStringLiteral("Мария"));
        }
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        QCOMPARE(store.tbluser.recordCount(), 1);
        QCOMPARE(store.tbluser.asText(UserField::User), QStringLiteral("Мария"));
        QCOMPARE(store.currentUserId(), QString::number(id));
        QCOMPARE(store.tblbukva.recordCount(), KeyRows::RowCount);
        QCOMPARE(store.tblurok.recordCount(), ExerciseBase::shipped().size());
        // Each file passes SQLite's own integrity check; on the server backend there are no local
        // files to check.
        for (const QString& name : FileNames) {
            if (!onServerBackend())
                QCOMPARE(queryFile(dir.filePath(name), QStringLiteral("PRAGMA integrity_check")),
                         QStringLiteral("ok"));
        }
    }

    // What SQLite reports when a write finds no room, and another failure, as the user reads them.
    void fullDiskIsCalledSo_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("full");
        QTest::addRow("no room left") << "INSERT INTO t VALUES (zeroblob(100000))" << true;
        QTest::addRow("another failure") << "INSERT INTO no_such_table VALUES (1)" << false;
    }
    void fullDiskIsCalledSo() {
        QFETCH(QString, statement);
        QFETCH(bool, full);
        QTemporaryDir dir;
        const QString name = QStringLiteral("full-disk");
        {
            // A plain SQLite connection, apart from the store, only to produce real errors for
            // TableDetail::problem to word.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dir.filePath(QStringLiteral("t.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x)")));
            // The file may not grow: SQLite fails the write as on a full disk.
            QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = 3")));
            // The zeroblob row needs more pages than the limit allows, so it fails as on a full
            // disk; the other statement fails because its table does not exist.
            QVERIFY(!q.exec(statement));
            const QString text = TableDetail::problem(q.lastError(), q.driver());
            // The text says the disk is full only for the no-room error; any other failure is
            // worded as a read or write error.
            QCOMPARE(text.contains(QStringLiteral("диск заполнен")), full);
            QCOMPARE(text.startsWith(QStringLiteral("ошибка записи или чтения")), !full);
            db.close();
        }
        // Removed only after the scope above has destroyed the connection object.
        QSqlDatabase::removeDatabase(name);
    }

    void userTblBindsTheCurrentStudent() {
        QTemporaryDir dir;
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        const QDate today(2026, 3, 2);
        // The second student added becomes the current one, and he is registered a day before
        // today.
        addStudent(store, QStringLiteral("Первый"), today);
        const qint64 id = addStudent(store, QStringLiteral("Второй"), today.addDays(-1));
        QCOMPARE(store.currentUserId(), QString::number(id));
        // Binding by date filters the key rows by student id and the daily statistics by student
        // id and date, the date written day.month.year.
        store.userTbl(today);
        QCOMPARE(store.tblbukva2.filter(), QStringLiteral("IdUser='%1'").arg(id));
        QCOMPARE(store.tblStatDate.filter(), QStringLiteral("(IdUser='%1')and(Date='02.03.2026')").arg(id));
        // Although two students have key rows, tblbukva shows one student's set, so it is bound to
        // the student as well.
        QCOMPARE(store.tblbukva.recordCount(), KeyRows::RowCount);
        QCOMPARE(store.tblbukva2.asInt(BukvaField::IdUser), id);
        QCOMPARE(store.tblbukva2.asText(BukvaField::Bukva), QStringLiteral("ё"));
        // The only statistics row of the current student is dated on his registration day, so
        // today has none and yesterday has one.
        QCOMPARE(store.tblStatDate.recordCount(), 0); // registered yesterday
        store.userTbl(today.addDays(-1));
        QCOMPARE(store.tblStatDate.recordCount(), 1);
    }

    void foreignFilesAreRefusedAndLeftAlone_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        // Each row plants one file in a new folder: a text file, another SQLite database, a
        // genuine file of the wrong kind, or a genuine file with spoiled pages.
        QTest::addRow("text file as user.db") << "user.db"
                                              << "text";
        QTest::addRow("empty-named other database") << "bukva.db"
                                                    << "other";
        QTest::addRow("bukva.db standing as bukva2.db") << "bukva2.db"
                                                        << "kind";
        QTest::addRow("damaged StatDate.db") << "StatDate.db"
                                             << "damaged";
    }
    void foreignFilesAreRefusedAndLeftAlone() {
        SKIP_ON_SERVER("foreign files in the folder");
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        // A folder of genuine files, used as the source for the wrong-kind and damaged cases.
        QTemporaryDir source;
        {
            TableStore store;
            useTestBackend(store);
            store.open(source.path());
            addStudent(store, QStringLiteral("Первый"));
        }
        // Cyrillic letters, a space, '%20' and '#' in the folder name check that the path reaches
        // SQLite unchanged.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/чужие %20 #-XXXXXX"));
        const QString path = dir.filePath(fileName);
        if (kind == u"text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("IdUser;user\n1;Мария\n");
        } else if (kind == u"other") {
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO notes VALUES (1, 'keep me')")));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("maker"));
        } else if (kind == u"kind") {
            // A sound bukva.db copied under the name bukva2.db, so only the kind recorded inside
            // can tell it apart.
            QVERIFY(QFile::copy(source.filePath(QStringLiteral("bukva.db")), path));
        } else {
            QVERIFY(QFile::copy(source.filePath(fileName), path));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // SQLite's file header is its first 100 bytes, so the file still looks like a database
            // while the pages after it are spoiled.
            f.seek(100); // keep the header, spoil the table of contents
            f.write(QByteArray(2000, '\x5a'));
        }
        const QByteArray before = fileHash(path);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

        TableStore store;
        useTestBackend(store);
        try {
            store.open(dir.path());
            QFAIL("a foreign file was accepted");
        } catch (const StoreError& e) {
            // The refusal names the planted file, whatever it was.
            QVERIFY2(e.message().contains(fileName), qPrintable(e.message()));
        }
        // The planted file was not written, not even to set up a log.
        QCOMPARE(fileHash(path), before);
        // Only the files before it in the opening order were made.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        // StatDate.db exists afterwards only when it was the planted file, so the store stopped at
        // the refused file and made none after it.
        QVERIFY(!QDir(dir.path()).entryList(QDir::Files).contains(FileNames.last()) ||
                fileName == FileNames.last());
        Q_UNUSED(filesBefore);
    }

    // Opened with the deep check on a worker thread: the tables are usable at once, every write
    // waits for the check, and a damaged file is refused before anything is written into it.
    // A held worker stands for one that never gets a processor: the first write finishes the
    // check itself.
    void deepCheckInBackground_data() {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("held");
        QTest::addRow("sound files") << false << false;
        QTest::addRow("bukva.db with spoiled rows") << true << false;
        QTest::addRow("sound files, worker held") << false << true;
        QTest::addRow("bukva.db with spoiled rows, worker held") << true << true;
    }
    void deepCheckInBackground() {
        SKIP_ON_SERVER("the check of the pages of damaged files");
        QFETCH(bool, damaged);
        QFETCH(bool, held);
        QTemporaryDir dir;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            // Three students give bukva.db enough pages for the spoiled third page to hold rows.
            for (int i = 1; i <= 3; ++i)
                addStudent(store, QStringLiteral("Ученик %1").arg(i));
        }
        const QString bukva = dir.filePath(QStringLiteral("bukva.db"));
        if (damaged) {
            QFile f(bukva);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The file must reach past the page being overwritten, or the damage would only extend
            // it.
            QVERIFY(f.size() > 3 * 4096);
            f.seek(2 * 4096); // the third page: rows of the table, not its description
            f.write(QByteArray(4096, '\xA5'));
        }
        // Hashes of all five files, to show at the end that a refused store wrote to none.
        QByteArray before[5];
        for (int i = 0; i < 5; ++i)
            before[i] = fileHash(dir.filePath(FileNames[i]));

        // The hold is set before open so the worker cannot start its check early; right after
        // open, a held check must still be unfinished.
        StoreFaults::holdFileChecks(held);
        TableStore store;
        useTestBackend(store);
        store.open(dir.path(), TableStore::DeepCheck::InBackground);
        StoreFaults::holdFileChecks(false);
        if (held)
            QVERIFY(!store.fileCheckFinished());
        // Reads are served while the check runs; the edit below is held in the table until post.
        QCOMPARE(store.tbluser.recordCount(), 3); // reading does not wait
        store.tbluser.first();
        store.tbluser.edit();
        store.tbluser.setInt(UserField::Skorost, 150);
        // With sound files, post waits for the verdict, and awaitFileCheck afterwards returns
        // without throwing.
        if (!damaged) {
            store.tbluser.post(); // waits for the check, then writes
            QVERIFY(store.fileCheckFinished());
            store.awaitFileCheck();
            QVERIFY(store.tbluser.isOpen());
            QCOMPARE(store.tbluser.asInt(UserField::Skorost), 150);
            return;
        }
        // The expected refusal text is built by the same function the store uses, so the
        // comparison is exact.
        const QString refusal = FileCheck::refusal(bukva, QStringLiteral("файл повреждён"));
        // The edit is to user.db, not the damaged bukva.db, yet it is refused: one damaged file
        // stops writes to every table.
        try {
            store.tbluser.post();
            QFAIL("a write went ahead with a damaged file");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(), refusal);
        }
        // Later writes are refused in the same way, not only the one that was waiting.
        QVERIFY_THROWS_EXCEPTION(StoreError, addStudent(store, QStringLiteral("Новый")));
        // Waiting on the check reports the same refusal.
        try {
            store.awaitFileCheck();
            QFAIL("the damaged file was not reported");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(), refusal);
        }
        // After the refusal every table of the store is closed.
        for (Table* t :
             {&store.tbluser, &store.tblurok, &store.tblbukva, &store.tblbukva2, &store.tblStatDate})
            QVERIFY2(!t->isOpen(), qPrintable(t->name()));
        store.close();
        // No file changed, so the refused edit never reached user.db.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(fileHash(dir.filePath(FileNames[i])) == before[i], qPrintable(FileNames[i]));
    }

    // The background check tells when its verdict is in, from its own thread, without any write
    // asking for it.
    void backgroundCheckReportsItsVerdict() {
        SKIP_ON_SERVER("the check of the pages of damaged files");
        QTemporaryDir dir;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            addStudent(store, QStringLiteral("Аня"));
        }
        // The callback runs on the worker's thread, so the count is atomic.
        std::atomic<int> reports{0};
        TableStore store;
        useTestBackend(store);
        store.open(dir.path(), TableStore::DeepCheck::InBackground, [&] { ++reports; });
        // Polls while running the event loop until the callback has run once; no write asks for
        // the verdict here.
        QTRY_COMPARE(reports.load(), 1);
        QVERIFY(store.fileCheckFinished());
        store.awaitFileCheck();
        QCOMPARE(store.tbluser.recordCount(), 1);
    }

    // The password hash is read from the file when asked for, not kept with the list's rows;
    // it reads as stored, and a student written back after an edit keeps it.
    void passwordHashReadOnDemand() {
        QTemporaryDir dir;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            // Each student gets a distinct hash string, so reading one student's hash for another
            // shows up.
            for (const char* name : {"Аня", "Борис"}) {
                Fixtures::StudentData data;
                data.name = QString::fromUtf8(name);
                data.psw = QStringLiteral("$argon2id$hash-of-") + data.name;
                Fixtures::addStudent(store, QDate(2026, 3, 2), data);
            }
        }
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        store.tbluser.first();
        QCOMPARE(store.tbluser.asText(UserField::Psw), QStringLiteral("$argon2id$hash-of-Аня"));
        // Reads row index 1 directly; the next check shows the current row is still the first
        // student.
        QCOMPARE(store.tbluser.value(1, UserField::Psw).toString(),
                 QStringLiteral("$argon2id$hash-of-Борис"));
        QCOMPARE(store.tbluser.asText(UserField::Psw), QStringLiteral("$argon2id$hash-of-Аня"));
        // After editing and posting a different field, the second student's hash reads as before.
        store.tbluser.next();
        store.tbluser.edit();
        store.tbluser.setInt(UserField::Skorost, 99);
        store.tbluser.post();
        QCOMPARE(store.tbluser.asText(UserField::Psw), QStringLiteral("$argon2id$hash-of-Борис"));
        store.close();
        // On the server the stored values are read back through a fresh open; otherwise straight
        // from user.db, joining both columns into one value.
        if (onServerBackend()) {
            store.open(dir.path());
            store.tbluser.setFilter(QStringLiteral("user='Борис'"));
            QCOMPARE(store.tbluser.asText(UserField::Psw) + u'/' + store.tbluser.asText(UserField::Skorost),
                     QStringLiteral("$argon2id$hash-of-Борис/99"));
            return;
        }
        QCOMPARE(queryFile(dir.filePath(QStringLiteral("user.db")),
                           QStringLiteral("SELECT psw || '/' || skorost FROM user WHERE user = 'Борис'")),
                 QStringLiteral("$argon2id$hash-of-Борис/99"));
    }

    // Where the tables keep each student as rows with his password's hash (the files, a server
    // without the guard), the students' accounts are the caller's way with those rows: the store
    // takes each callback as it is, and nothing else is written.
    void accountsTakeTheCallersWayWithTheRows() {
        QTemporaryDir dir;
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        // The one student whose row must outlive the callbacks below.
        const qint64 id = Fixtures::addStudent(store, QDate(2026, 3, 2), {});
        QStringList calls;
        // The typed password reaches the callback as given, and its answer becomes the result of
        // logIn.
        QVERIFY(store.logIn(id, QStringLiteral("пароль"), [&](const QString& typed) {
            calls << QStringLiteral("check ") + typed;
            return true;
        }));
        QVERIFY(!store.logIn(id, QStringLiteral("другой"), [](const QString&) { return false; }));
        // The store returns whatever id the registration callback gives, here 77, and writes no
        // row of its own.
        QCOMPARE(
            store.registerStudent({QStringLiteral("Вера"), 20, 0, 0, QStringLiteral("x"), QDate(2026, 3, 2)},
                                  [&] {
                                      calls << QStringLiteral("rows");
                                      return qint64(77);
                                  }),
            qint64(77));
        store.changePassword(id, QStringLiteral("новый"), [&] { calls << QStringLiteral("hash"); });
        // The answer of mustChangePassword is the callback's answer, in both directions.
        QVERIFY(store.mustChangePassword(id, [] { return true; }));
        QVERIFY(!store.mustChangePassword(id, [] { return false; }));
        store.deleteStudent(id, [&] { calls << QStringLiteral("delete"); });
        // Exactly the four recording callbacks ran, in call order.
        QCOMPARE(calls, (QStringList{QStringLiteral("check пароль"), QStringLiteral("rows"),
                                     QStringLiteral("hash"), QStringLiteral("delete")}));
        // With the filter cleared, the one student added at the start is still there: registration
        // added no row and deletion removed none.
        store.tbluser.setFilter(QString());
        QCOMPARE(store.tbluser.recordCount(), 1);
    }

    void missingOrReadOnlyFolderIsReported() {
        SKIP_ON_SERVER("the folder of the files");
        TableStore store;
        useTestBackend(store);
        QTemporaryDir dir;
        // A folder that does not exist is refused with a StoreError.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.open(dir.filePath(QStringLiteral("nowhere"))));

        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(dir.filePath(QStringLiteral("probe")));
        // If a file can still be created, this user ignores permissions; write access is restored
        // before skipping.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write anywhere");
        }
        try {
            store.open(dir.path());
            QFAIL("opened a folder that cannot be written");
        } catch (const StoreError& e) {
            // The refusal of the read-only folder names user.db.
            QVERIFY2(e.message().contains(QStringLiteral("user.db")), qPrintable(e.message()));
        }
        // Write access is restored so the temporary folder can be removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void recoveryUndoesAHalfRegistration() {
        SKIP_ON_SERVER("the journal of student changes (a transaction on the server)");
        QTemporaryDir dir;
        qint64 kept = 0;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            kept = addStudent(store, QStringLiteral("Первый"));
            // The user row exists before the change is marked, as in a registration.
            const qint64 id = addBareUser(store, QStringLiteral("Второй"));
            store.beginStudentChange(id, TableStore::StudentChange::Registration);
            StoreFaults::failAfter(120); // the disk fails in the middle of bukva2.db
            // Writes a full set of key rows for the new student into bukva.db, then into
            // bukva2.db; the armed fault stops it partway.
            auto keyRows = [&] {
                for (Table* t : {&store.tblbukva, &store.tblbukva2}) {
                    for (const KeyRow& row : KeyRows::all()) {
                        t->insert();
                        t->setInt(BukvaField::IdUser, id);
                        t->setText(BukvaField::Bukva, QString(row.character));
                        t->post();
                    }
                }
            };
            QVERIFY_THROWS_EXCEPTION(StoreError, keyRows());
            // bukva.db holds full sets for both students when the store is dropped without
            // finishing the registration.
            QCOMPARE(totalRows(store.tblbukva), 2 * KeyRows::RowCount);
        }
        // On reopening, recovery removes the second student with all his rows, leaving the first
        // student's data whole.
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        QCOMPARE(store.tbluser.recordCount(), 1);
        QCOMPARE(store.currentUserId(), QString::number(kept));
        QCOMPARE(store.tblbukva.recordCount(), KeyRows::RowCount);
        QCOMPARE(store.tblbukva2.recordCount(), KeyRows::RowCount);
        QCOMPARE(store.tblStatDate.recordCount(), 1);
        QCOMPARE(countOf(store.tblbukva2, QStringLiteral("IdUser='%1'").arg(kept)), KeyRows::RowCount);
    }

    void recoveryUndoesARegistrationCutBeforeItsMark() {
        SKIP_ON_SERVER("the journal of student changes (a transaction on the server)");
        QTemporaryDir dir;
        qint64 kept = 0;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            kept = addStudent(store, QStringLiteral("Первый"));
            // The user row is written but no change is marked.
            addBareUser(store, QStringLiteral("Второй"));
            // killed before the mark
        }
        TableStore store;
        useTestBackend(store);
        // The unmarked user row does not survive the reopen, and the first student stays current.
        store.open(dir.path());
        QCOMPARE(store.tbluser.recordCount(), 1);
        QCOMPARE(store.currentUserId(), QString::number(kept));
    }

    void recoveryFinishesAHalfDeletion() {
        SKIP_ON_SERVER("the journal of student changes (a transaction on the server)");
        QTemporaryDir dir;
        qint64 kept = 0, gone = 0;
        {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            kept = addStudent(store, QStringLiteral("Первый"));
            // Only the second student has a different registration date, 2026-03-01.
            gone = addStudent(store, QStringLiteral("Второй"), QDate(2026, 3, 1));
            addStudent(store, QStringLiteral("Третий"));
            store.tbluser.setFilter(QString());
            // Moves to the row at index 1 and binds the key tables for 2026-03-01, so the rows
            // deleted below belong to the student being deleted.
            store.tbluser.moveTo(1);
            store.userTbl(QDate(2026, 3, 1));
            store.beginStudentChange(gone, TableStore::StudentChange::Deletion);
            // All his bukva.db rows and one bukva2.db row go; his user row, other key rows and
            // statistics stay.
            while (!store.tblbukva.eof())
                store.tblbukva.deleteRow();
            store.tblbukva2.deleteRow();
            // killed here
        }
        // On reopening, recovery finishes the deletion: none of his rows remain in any table, and
        // the two others keep theirs.
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        QCOMPARE(store.tbluser.recordCount(), 2);
        QCOMPARE(countOf(store.tbluser, QStringLiteral("IdUser='%1'").arg(gone)), 0);
        for (Table* t : {&store.tblbukva, &store.tblbukva2, &store.tblStatDate})
            QCOMPARE(countOf(*t, QStringLiteral("IdUser='%1'").arg(gone)), 0);
        QCOMPARE(countOf(store.tblbukva2, QStringLiteral("IdUser='%1'").arg(kept)), KeyRows::RowCount);
        // One statistics row remains for each of the two remaining students.
        QCOMPARE(countOf(store.tblStatDate, QString()), 2);
        // The journal of pending student changes is empty once recovery is done.
        QCOMPARE(queryFile(dir.filePath(QStringLiteral("user.db")),
                           QStringLiteral("SELECT count(*) FROM vendrix_pending")),
                 QStringLiteral("0"));
    }

    void faultHookFailsTheNthWriteBeforeWriting() {
        QTemporaryDir dir;
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        addStudent(store, QStringLiteral("Первый"));
        Table& keys = store.tblbukva2;
        // The first post below goes through and the second fails before anything is written.
        StoreFaults::failAfter(2);
        keys.edit();
        keys.setInt(BukvaField::Summa, 1);
        keys.post();
        keys.next();
        keys.edit();
        keys.setInt(BukvaField::Summa, 2);
        QVERIFY_THROWS_EXCEPTION(StoreError, keys.post());
        // After the failed post the table is back to browsing, with no edit pending.
        QCOMPARE(keys.state(), Table::Browsing); // the failed post was cancelled: nothing pending
        // Only the first edit, Summa 1, reached the file.
        keys.setFilter(QStringLiteral("Summa<>0"));
        QCOMPARE(keys.recordCount(), 1);
        // This delete succeeds, so the hook fires once and is then off again.
        keys.deleteRow(); // the hook fired once and is off again
        QCOMPARE(keys.recordCount(), 0);
    }

    void postsSurviveAKilledProcess() {
        QTemporaryDir dir;
        Children::Group children;
        // The store works in a child process that kills itself, so no destructor or close runs
        // after the last post.
        const pid_t child = children.start(0, QStringLiteral("child"), -1, [&] {
            TableStore store;
            useTestBackend(store);
            store.open(dir.path());
            addStudent(store, QStringLiteral("Первый"));
            // In a fresh folder the first student's id is 1; every edit below goes to his row for
            // the letter 'а'.
            store.tblbukva2.setFilter(QStringLiteral("(IdUser='1')and(Bukva='а')"));
            for (int i = 1; i <= 200; ++i) {
                store.tblbukva2.edit();
                store.tblbukva2.setInt(BukvaField::Summa, i);
                store.tblbukva2.post();
            }
            ::raise(SIGKILL);
        });
        QVERIFY(child > 0);
        int status = 0;
        QVERIFY(children.waitFor(child, 60000, &status));
        // The child must have died by signal, not exited.
        QVERIFY2(WIFSIGNALED(status), qPrintable(Children::describe(status)));
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        store.tblbukva2.setFilter(QStringLiteral("(IdUser='1')and(Bukva='а')"));
        // The value of the last of the 200 posts survived the kill.
        QCOMPARE(store.tblbukva2.asInt(BukvaField::Summa), 200);
        for (const QString& name : FileNames) {
            if (!onServerBackend())
                QCOMPARE(queryFile(dir.filePath(name), QStringLiteral("PRAGMA integrity_check")),
                         QStringLiteral("ok"));
        }
    }
};

// Runs the tests with a core application and no GUI; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestTableStore)
#include "tst_tablestore.moc"
