#include "trainer/TablesFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// Where the tables are kept: beside a program run from its own folder, in the user's data
// folder for an installed copy, in the folder asked for; and never a new empty set while the
// students' tables are somewhere else.
class TestTablesFolder : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void copiedTablesKeepTheirRows();
    void readOnlyFolderWithTablesIsCopied();
    void studentChoicesMoveWithTheTables();
    void unusableFolderIsRefused_data();
    void unusableFolderIsRefused();
    void tablesToCopyAreFoundWithoutMakingAnything();
};

namespace {

void makeTables(const QString& folder, const QByteArray& content = QByteArray("rows")) {
    QDir().mkpath(folder);
    for (const char* name : {"user.db", "uprtekst.db", "bukva.db", "bukva2.db", "StatDate.db"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
}

} // namespace

void TestTablesFolder::choice_data() {
    QTest::addColumn<bool>("installed");     // the program sits in <prefix>/bin with share/vendrix
    QTest::addColumn<bool>("programTables"); // tables beside the program
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<bool>("userTables");  // tables in the user's data folder
    QTest::addColumn<bool>("requested");   // --data-dir given
    QTest::addColumn<QString>("expected"); // "program", "user" or "requested"
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("notice"); // a word the notice holds; empty: no notice
    QTest::addColumn<bool>("copied");    // the program's tables copied to the user's folder

    const struct {
        const char* name;
        bool installed, programTables, programWritable, userTables, requested;
        const char* expected;
        bool readOnly;
        const char* notice;
        bool copied;
    } rows[] = {
        {"own folder, first start", false, false, true, false, false, "program", false, "", false},
        {"own folder with tables", false, true, true, false, false, "program", false, "", false},
        {"own folder with tables, user's too", false, true, true, true, false, "program", false, "", false},
        {"installed, first start", true, false, false, false, false, "user", false, "", false},
        {"installed, root can write bin", true, false, true, false, false, "user", false, "", false},
        {"installed, tables in user's folder", true, false, false, true, false, "user", false, "", false},
        {"installed with tables beside it", true, true, true, false, false, "program", false, "", false},
        {"read-only folder without tables", false, false, false, false, false, "user", false, "", false},
        {"own folder empty, tables in user's folder", false, false, true, true, false, "user", false, "",
         false},
        {"read-only folder with tables: copied", false, true, false, false, false, "user", false,
         "скопированы", true},
        {"read-only folder with tables, user's set taken", false, true, false, true, false, "user", false,
         "работает с таблицами", false},
        {"read-only installed folder with tables", true, true, false, false, false, "user", false,
         "скопированы", true},
        {"requested folder", false, true, true, true, true, "requested", false, "", false},
        {"requested read-only folder with tables", false, false, false, false, true, "requested", true,
         "только для чтения", false},
    };
    for (const auto& r : rows)
        QTest::addRow("%s", r.name) << r.installed << r.programTables << r.programWritable << r.userTables
                                    << r.requested << QString::fromUtf8(r.expected) << r.readOnly
                                    << QString::fromUtf8(r.notice) << r.copied;
}

void TestTablesFolder::choice() {
    QFETCH(bool, installed);
    QFETCH(bool, programTables);
    QFETCH(bool, programWritable);
    QFETCH(bool, userTables);
    QFETCH(bool, requested);
    QFETCH(QString, expected);
    QFETCH(bool, readOnly);
    QFETCH(QString, notice);
    QFETCH(bool, copied);

    QTemporaryDir root;
    const QString program = root.filePath(installed ? QStringLiteral("usr/bin") : QStringLiteral("vendrix"));
    QDir().mkpath(program);
    if (installed)
        QDir().mkpath(root.filePath(QStringLiteral("usr/share/vendrix")));
    const QString user = root.filePath(QStringLiteral("home/.local/share/Vendrix/vendrix"));
    const QString asked = root.filePath(QStringLiteral("asked"));
    if (programTables)
        makeTables(program, "program's");
    if (userTables)
        makeTables(user, "user's");
    // Permissions cannot deny the superuser, who runs CI: which folders are read-only is told.
    QSet<QString> readOnlyFolders;
    if (!programWritable) {
        readOnlyFolders << program;
        if (requested) {
            makeTables(asked);
            readOnlyFolders << asked;
        }
    }
    const auto writable = [&](const QString& folder) {
        return !readOnlyFolders.contains(folder) && TablesFolder::isWritable(folder);
    };

    const TablesFolder::Choice choice =
        TablesFolder::choose(program, user, requested ? asked : QString(), writable);
    const QString expectedFolder = expected == QLatin1String("program") ? program
                                   : expected == QLatin1String("user")  ? user
                                                                        : asked;
    QCOMPARE(choice.folder, expectedFolder);
    QVERIFY(QFileInfo(choice.folder).isDir());
    QCOMPARE(choice.readOnly, readOnly);
    if (notice.isEmpty())
        QVERIFY2(choice.notice.isEmpty(), qPrintable(choice.notice));
    else
        QVERIFY2(choice.notice.contains(notice), qPrintable(choice.notice));
    // The notice names the folder the tables are taken from.
    if (!notice.isEmpty())
        QVERIFY2(choice.notice.contains(QDir::toNativeSeparators(choice.folder)), qPrintable(choice.notice));
    // No table file is ever made beside an installed program by choosing.
    if (installed && !programTables)
        QVERIFY(!TablesFolder::holdsTables(program));
    QFile user0(QDir(user).filePath(QStringLiteral("user.db")));
    if (copied) {
        QVERIFY(user0.open(QIODevice::ReadOnly));
        QCOMPARE(user0.readAll(), QByteArray("program's"));
    } else if (userTables) {
        QVERIFY(user0.open(QIODevice::ReadOnly));
        QCOMPARE(user0.readAll(), QByteArray("user's"));
    }
}

// A table with a write-ahead log left by a crash: the log goes with it, or rows committed
// before the crash would be lost in the copy.
void TestTablesFolder::copiedTablesKeepTheirRows() {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString user = root.filePath(QStringLiteral("user"));
    makeTables(program);
    QFile wal(QDir(program).filePath(QStringLiteral("bukva.db-wal")));
    QVERIFY(wal.open(QIODevice::WriteOnly));
    wal.write("log");
    wal.close();
    QVERIFY(TablesFolder::copyTables(program, user));
    for (const char* name :
         {"user.db", "uprtekst.db", "bukva.db", "bukva2.db", "StatDate.db", "bukva.db-wal"})
        QVERIFY2(QFile::exists(QDir(user).filePath(QString::fromLatin1(name))), name);
    QVERIFY(!QFile::exists(QDir(user).filePath(QStringLiteral("user.db-wal"))));
    // The copies are the user's own, to be written.
    QVERIFY(QFileInfo(QDir(user).filePath(QStringLiteral("user.db"))).isWritable());
}

// With real permissions (for a user other than the superuser): tables in a folder that cannot
// be written are not left for a new empty set.
void TestTablesFolder::readOnlyFolderWithTablesIsCopied() {
    if (::geteuid() == 0)
        QSKIP("the superuser writes into any folder; the cases above tell the folders instead");
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString user = root.filePath(QStringLiteral("user"));
    makeTables(program);
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const TablesFolder::Choice choice = TablesFolder::choose(program, user);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(choice.folder, user);
    QVERIFY(choice.notice.contains(QStringLiteral("скопированы")));
    QVERIFY(TablesFolder::holdsTables(user));
}

// The students' own choices (students.ini) go with their tables, and stay the owner's.
void TestTablesFolder::studentChoicesMoveWithTheTables() {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString user = root.filePath(QStringLiteral("user"));
    makeTables(program);
    QFile prefs(QDir(program).filePath(QStringLiteral("students.ini")));
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    prefs.write("[1]\nkeyboard=false\n");
    prefs.close();
    QVERIFY(TablesFolder::copyTables(program, user));
    QFile copy(QDir(user).filePath(QStringLiteral("students.ini")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("[1]\nkeyboard=false\n"));
    QCOMPARE(copy.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestTablesFolder::unusableFolderIsRefused_data() {
    QTest::addColumn<QString>("requested"); // under the temporary folder, which holds a file "file"
    QTest::addColumn<int>("fault");
    QTest::addRow("a file") << "file" << int(TablesFolder::Choice::Fault::NotAFolder);
    QTest::addRow("a folder under a file") << "file/tables" << int(TablesFolder::Choice::Fault::CannotMake);
    QTest::addRow("a new folder") << "new/tables" << int(TablesFolder::Choice::Fault::None);
}

// --data-dir at a file, or where no folder can be made: the choice says what is wrong.
void TestTablesFolder::unusableFolderIsRefused() {
    QFETCH(QString, requested);
    QFETCH(int, fault);
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const TablesFolder::Choice choice =
        TablesFolder::choose(root.filePath(QStringLiteral("program")), root.filePath(QStringLiteral("user")),
                             root.filePath(requested));
    QCOMPARE(int(choice.fault), fault);
    QCOMPARE(QFileInfo(root.filePath(requested)).isDir(), fault == int(TablesFolder::Choice::Fault::None));
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("file"))).isFile());
}

// The tables that --copy-to-server copies are looked for, never made.
void TestTablesFolder::tablesToCopyAreFoundWithoutMakingAnything() {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString user = root.filePath(QStringLiteral("user"));
    const QString asked = root.filePath(QStringLiteral("asked"));
    QCOMPARE(TablesFolder::existingTables(program, user), QString());
    QCOMPARE(TablesFolder::existingTables(program, user, asked), QString());
    QVERIFY(QDir(root.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    makeTables(user);
    QCOMPARE(TablesFolder::existingTables(program, user), user);
    makeTables(program);
    QCOMPARE(TablesFolder::existingTables(program, user), program);
    QCOMPARE(TablesFolder::existingTables(program, user, {}, [](const QString&) { return false; }), user);
    makeTables(asked);
    QCOMPARE(TablesFolder::existingTables(program, user, asked), asked);
}

QTEST_GUILESS_MAIN(TestTablesFolder)
#include "tst_tablesfolder.moc"
