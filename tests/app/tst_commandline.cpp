#include "app/CommandLine.h"
#include "platform/Version.h"

#include <QTest>

// The program's command line: what starts the window, what prints and exits, and the language
// of what it prints.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void language_data();
    void language();
};

using Language = CommandLine::Language;

void TestCommandLine::arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("exitCode");   // -1: the window starts
    QTest::addColumn<QString>("output"); // a part of what is printed
    QTest::addColumn<QString>("dataDir");

    const auto row = [](const char* name, QStringList arguments, Language language, int exitCode,
                        const QString& output, const QString& dataDir = QString()) {
        arguments.prepend(QStringLiteral("vendrix"));
        QTest::addRow("%s", name) << arguments << language << exitCode << output << dataDir;
    };
    const Language ru = Language::Russian;
    const Language en = Language::English;
    row("nothing", {}, ru, -1, "");
    row("--data-dir DIR", {"--data-dir", "/tmp/классы"}, ru, -1, "", "/tmp/классы");
    row("--data-dir=DIR", {"--data-dir=/tmp/a b"}, ru, -1, "", "/tmp/a b");
    row("Qt's own options pass", {"-platform", "offscreen", "-style", "fusion", "-reverse"}, ru, -1, "");
    row("--help", {"--help"}, ru, 0, "--data-dir ПАПКА");
    row("-h in English", {"-h"}, en, 0, "Usage: vendrix [options]");
    row("help before a bad value", {"--help", "--data-dir", "x"}, ru, 0, "Использование: vendrix");
    row("--version", {"--version"}, ru, 0, QStringLiteral("версия " VENDRIX_VERSION "\n"));
    row("-v in English", {"-v"}, en, 0, QStringLiteral("version " VENDRIX_VERSION "\n"));
    row("unknown option", {"--bogus"}, ru, 2, "vendrix: неизвестный параметр «--bogus».");
    row("unknown short option", {"-x"}, en, 2, "vendrix: unknown option '-x'.");
    row("unknown after a good one", {"--data-dir", "d", "--serve"}, ru, 2, "«--serve»");
    row("--server ADDRESS", {"--server", "postgresql://class@lab:5433/vendrix"}, ru, -1, "");
    row("--copy-to-server", {"--copy-to-server", "--server=postgresql://lab/vendrix"}, ru, -1, "");
    row("--init-server", {"--init-server", "--server=postgresql://owner@lab/vendrix"}, ru, -1, "");
    row("--init-server with a new machines' password", {"--init-server", "--new-machine-password"}, ru, -1,
        "");
    row("--new-machine-password alone", {"--new-machine-password"}, ru, 2, "только вместе с --init-server");
    row("--init-server with --copy-to-server", {"--init-server", "--copy-to-server"}, en, 2, "one at a time");
    row("--help names --init-server", {"--help"}, en, 0, "--init-server");
    row("--set-teacher-password", {"--set-teacher-password"}, ru, -1, "");
    row("--help names --set-teacher-password", {"--help"}, ru, 0, "--set-teacher-password");
    row("--set-teacher-password with --init-server", {"--set-teacher-password", "--init-server"}, en, 2,
        "runs on its own");
    row("--server not an address", {"--server", "lab:5432"}, ru, 2, "Адрес сервера «lab:5432» не понят");
    row("--server with a password", {"--server", "postgresql://class:secret@lab/vendrix"}, ru, 2,
        "Пароль не указывается в адресе сервера");
    row("--server with a password, malformed", {"--server", "postgres:/class:secret@lab:5432"}, ru, 2,
        "Пароль не указывается в адресе сервера");
    row("--server without a database", {"--server", "postgresql://lab"}, en, 2,
        "--server takes postgresql://");
    row("--data-dir without a folder", {"--data-dir"}, ru, 2, "после --data-dir нужно указать значение");
    row("--data-dir empty", {"--data-dir="}, en, 2, "--data-dir needs a value");
    row("a value for a flag", {"--version=2"}, ru, 2, "у параметра --version не бывает значения");
    row("a file", {"lesson.txt"}, ru, 2, "лишний аргумент «lesson.txt»");
    row("the way to the help", {"--bogus"}, en, 2, "Try 'vendrix --help'");
}

void TestCommandLine::arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(Language, language);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, dataDir);

    const CommandLine line(arguments, language);
    QCOMPARE(line.exitCode(), exitCode);
    QCOMPARE(line.starts(), exitCode < 0);
    QCOMPARE(line.isError(), exitCode == 2);
    QVERIFY2(line.output().contains(output), qPrintable(line.output()));
    if (exitCode < 0)
        QVERIFY(line.output().isEmpty());
    QCOMPARE(line.dataDir(), dataDir);
}

void TestCommandLine::language_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<Language>("expected");

    const Language ru = Language::Russian;
    const Language en = Language::English;
    const struct {
        const char* name;
        QStringList environment;
        Language expected;
    } rows[] = {
        {"Russian locale", {"LANG=ru_RU.UTF-8"}, ru},
        {"C.UTF-8 names no other language", {"LC_ALL=C.UTF-8"}, ru},
        {"English locale", {"LANG=en_US.UTF-8"}, en},
        {"German locale", {"LANG=de_DE.utf8"}, en},
        {"plain C cannot show Cyrillic", {"LANG=C"}, en},
        {"nothing set", {}, en},
        {"Russian in KOI8-R", {"LANG=ru_RU.KOI8-R"}, en},
        {"LC_ALL over LANG", {"LANG=en_US.UTF-8", "LC_ALL=ru_RU.UTF-8"}, ru},
        {"LC_MESSAGES over LANG", {"LANG=ru_RU.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}, en},
        {"LANGUAGE first", {"LANG=en_US.UTF-8", "LANGUAGE=ru:en"}, ru},
        {"LANGUAGE skips others", {"LANG=ru_RU.UTF-8", "LANGUAGE=de:en:ru"}, en},
        {"LANGUAGE without ours", {"LANG=ru_RU.UTF-8", "LANGUAGE=de"}, ru},
        {"modifier after the codeset", {"LANG=ru_RU.UTF-8@euro"}, ru},
    };
    for (const auto& r : rows)
        QTest::addRow("%s", r.name) << r.environment << r.expected;
}

void TestCommandLine::language() {
    QFETCH(QStringList, environment);
    QFETCH(Language, expected);
    QCOMPARE(CommandLine::languageOf(environment), expected);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
