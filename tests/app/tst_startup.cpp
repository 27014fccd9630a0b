// The program itself, started as a user starts it: what it does with a folder for the tables that
// cannot be used, and with --copy-to-server when there is nothing to copy or no server. It runs
// from a folder of its own: the build tree's copy keeps the tables of any earlier start beside it
// (bash scripts/run.sh leaves them there), which would be found before the user's folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unusableDataFolderEndsBeforeTheWindow_data();
    void unusableDataFolderEndsBeforeTheWindow();
    void copyToAnUnreachableServerMakesNothing_data();
    void copyToAnUnreachableServerMakesNothing();
    void teacherPasswordRefusedChangesNothing_data();
    void teacherPasswordRefusedChangesNothing();

private:
    struct Run {
        int exitCode = -1;
        QString errors;
    };
    // `input`: what the program reads on its standard input.
    Run run(const QTemporaryDir& home, const QStringList& arguments, const QByteArray& input = {}) const;

    QTemporaryDir m_programFolder;
    QString m_program;
};

void TestStartup::initTestCase() {
    QVERIFY(m_programFolder.isValid());
    m_program = m_programFolder.filePath(QStringLiteral("vendrix"));
    QVERIFY(QFile::copy(QStringLiteral(VENDRIX_PROGRAM), m_program));
}

// The program with a home of its own (nothing of the real user's is read or made) and no display.
TestStartup::Run TestStartup::run(const QTemporaryDir& home, const QStringList& arguments,
                                  const QByteArray& input) const {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("3"));
    program.setProcessEnvironment(env);
    program.start(m_program, arguments);
    program.write(input);
    program.closeWriteChannel();
    Run result;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return result; // a window came up: the program waited for its user
    }
    result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    result.errors = QString::fromUtf8(program.readAllStandardError());
    return result;
}

void TestStartup::unusableDataFolderEndsBeforeTheWindow_data() {
    QTest::addColumn<QString>("folder"); // under the temporary home, which holds a file "file"
    QTest::addColumn<QString>("told");
    QTest::addRow("a file") << "file"
                            << "это файл, а не папка";
    QTest::addRow("under a file") << "file/tables"
                                  << "не удаётся создать папку для таблиц";
}

// --data-dir that names a file, or a folder that cannot be made: the program says what is wrong
// on its standard error and ends with 2, before any window and without making anything.
void TestStartup::unusableDataFolderEndsBeforeTheWindow() {
    QFETCH(QString, folder);
    QFETCH(QString, told);
    QTemporaryDir home;
    QFile file(home.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Run r = run(home, {QStringLiteral("--data-dir"), home.filePath(folder)});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.errors.contains(told), qPrintable(r.errors));
    QVERIFY2(r.errors.contains(home.filePath(folder)), qPrintable(r.errors));
    QVERIFY(QFileInfo(home.filePath(QStringLiteral("file"))).isFile());
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("data"))));
}

void TestStartup::copyToAnUnreachableServerMakesNothing_data() {
    QTest::addColumn<bool>("dataDir");
    QTest::addRow("the user's folder") << false;
    QTest::addRow("--data-dir") << true;
}

// No tables, and a server that cannot be reached: nothing is made, no folder and no table.
void TestStartup::copyToAnUnreachableServerMakesNothing() {
    QFETCH(bool, dataDir);
    QTemporaryDir home;
    QStringList arguments{QStringLiteral("--copy-to-server"), QStringLiteral("--server"),
                          QStringLiteral("postgresql://nobody@127.0.0.1:1/vendrix")};
    const QString folder = home.filePath(QStringLiteral("tables"));
    if (dataDir)
        arguments << QStringLiteral("--data-dir") << folder;
    const Run r = run(home, arguments);
    QVERIFY2(r.exitCode != 0 && r.exitCode != -1, qPrintable(r.errors));
    QVERIFY2(r.errors.contains(QStringLiteral("копировать нечего")), qPrintable(r.errors));
    const QStringList made =
        QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(made.isEmpty(), qPrintable(made.join(QLatin1Char(' '))));
    QCOMPARE(QDir(m_programFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("vendrix")});
}

void TestStartup::teacherPasswordRefusedChangesNothing_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("told"); // as root; anyone else is sent to sudo first
    QTest::addRow("two different") << QByteArray("учитель\nучитеь\n") << "Пароли не совпадают";
    QTest::addRow("typed once") << QByteArray("учитель\n") << "Пароль не введён";
    QTest::addRow("nothing typed") << QByteArray() << "Пароль не введён";
    QTest::addRow("empty twice") << QByteArray("\n\n") << "не может быть пустым";
}

// sudo vendrix --set-teacher-password with a password that is not the same twice, or none: the
// program says why and ends with 1, and the computer's teacher's password is as it was (none, or
// the administrator's). Only root may set it at all.
void TestStartup::teacherPasswordRefusedChangesNothing() {
    QFETCH(QByteArray, input);
    QFETCH(QString, told);
    const QString file = QStringLiteral("/etc/vendrix/teacher.psw");
    const auto state = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(QFileInfo::exists(file) ? "?" : "none");
    };
    const QByteArray before = state();
    QTemporaryDir home;
    const Run r = run(home, {QStringLiteral("--set-teacher-password")}, input);
    QCOMPARE(r.exitCode, 1);
    const QString expected = ::geteuid() == 0 ? told : QStringLiteral("sudo vendrix --set-teacher-password");
    QVERIFY2(r.errors.contains(expected), qPrintable(r.errors));
    QCOMPARE(state(), before);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
