/*
 * Turns the program's arguments into settings, or into a message with an exit code for the caller
 * to print through finish(). The constructor parses once: help and version finish early, and
 * misuse records its message through misused(), where a later misuse replaces an earlier one.
 * Every message is given in Russian and English and passed to text(), with the language passed in,
 * which languageOf() works out from the environment.
 */
#include "CommandLine.h"

#include "platform/Version.h"
#include "store/StoreError.h"
#include "trainer/TablesFolder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Qt's own options, which the application object reads itself: with a value, then without.
const char* const qtOptionsWithValue[] = {"platform",        "platformpluginpath",
                                          "platformtheme",   "plugin",
                                          "qwindowgeometry", "qwindowicon",
                                          "qwindowtitle",    "geometry",
                                          "title",           "icon",
                                          "display",         "name",
                                          "session",         "style",
                                          "stylesheet",      "qmljsdebugger",
                                          "visual"};
const char* const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Returns what follows the first line that starts with NAME=; an unset name and an empty value
// both give an empty string.
QString valueOf(const QStringList& environment, const QString& name) {
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : environment) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

} // namespace

CommandLine::CommandLine(const QStringList& arguments, Language language) : m_language(language) {
    QCommandLineParser parser;
    // "-platform xcb" is Qt's form; "--data-dir" and "-data-dir" are then the same option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(
        QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    // The value name makes --data-dir take a value, written as --data-dir DIR or --data-dir=DIR.
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"), QString(), QStringLiteral("dir"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(dataDirOption);
    // --server takes a value; the four commands declared after it are bare flags.
    const QCommandLineOption serverOption(QStringLiteral("server"), QString(), QStringLiteral("address"));
    const QCommandLineOption copyOption(QStringLiteral("copy-to-server"));
    const QCommandLineOption initOption(QStringLiteral("init-server"));
    const QCommandLineOption machinePasswordOption(QStringLiteral("new-machine-password"));
    const QCommandLineOption teacherPasswordOption(QStringLiteral("set-teacher-password"));
    parser.addOption(serverOption);
    parser.addOption(teacherPasswordOption);
    parser.addOption(copyOption);
    parser.addOption(initOption);
    parser.addOption(machinePasswordOption);
    // Qt's own options are declared so that the parser accepts them instead of calling them
    // unknown; their values are never read here.
    for (const char* name : qtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : qtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // parse() fails on an unknown option, a missing value or a value given to a flag; only the
    // first unknown name is reported.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // One letter gets one dash and longer names two: unknown x prints -x, foo prints
            // --foo.
            const QString name =
                (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first();
            misused(QStringLiteral("неизвестный параметр «%1».").arg(name),
                    QStringLiteral("unknown option '%1'.").arg(name));
        } else {
            // Qt's parser words the two other faults in English; they are named again here.
            static const QRegularExpression fault(QStringLiteral("^(Missing|Unexpected) value after '(.*)'"));
            // For "Missing value after '--data-dir'." the groups hold Missing and --data-dir; text
            // that does not match leaves both empty and falls to the last branch, which shows Qt's
            // own words.
            const QRegularExpressionMatch match = fault.match(parser.errorText());
            const QString name = match.captured(2);
            // Missing is tested first; any other match is Unexpected, a value given to a flag.
            if (match.captured(1) == QLatin1String("Missing"))
                misused(QStringLiteral("после %1 нужно указать значение.").arg(name),
                        QStringLiteral("%1 needs a value.").arg(name));
            else if (match.hasMatch())
                misused(QStringLiteral("у параметра %1 не бывает значения.").arg(name),
                        QStringLiteral("%1 takes no value.").arg(name));
            else
                misused(QStringLiteral("неверная командная строка (%1).").arg(parser.errorText()),
                        parser.errorText());
        }
        // A faulty line ends here, before help or any setting is read.
        return;
    }
    // Help is tested before version and before positional arguments, so -h -v, or -h with a file
    // name, prints help and exits as Done.
    if (parser.isSet(helpOption)) {
        m_exitCode = Done;
        m_output = help();
        return;
    }
    if (parser.isSet(versionOption)) {
        m_exitCode = Done;
        m_output = text(QStringLiteral("Клавиатурный тренажер Vendrix, версия %1\n"),
                        QStringLiteral("Vendrix typing tutor, version %1\n"))
                       .arg(QStringLiteral(VENDRIX_VERSION));
        return;
    }
    // Any positional argument is refused, and only the first is named.
    if (!parser.positionalArguments().isEmpty()) {
        const QString extra = parser.positionalArguments().first();
        misused(QStringLiteral("лишний аргумент «%1»: программа не принимает файлов.").arg(extra),
                QStringLiteral("unexpected argument '%1': the program takes no files.").arg(extra));
        return;
    }
    // An empty value such as --data-dir= is misuse, yet parsing goes on, so a later misuse below
    // replaces this message.
    if (parser.isSet(dataDirOption)) {
        m_dataDir = parser.value(dataDirOption);
        if (m_dataDir.isEmpty())
            misused(QStringLiteral("после --data-dir нужно указать значение."),
                    QStringLiteral("--data-dir needs a value."));
    }
    // The four command flags are stored even when a conflict below marks the line as misused.
    m_copyToServer = parser.isSet(copyOption);
    m_initServer = parser.isSet(initOption);
    m_newMachinePassword = parser.isSet(machinePasswordOption);
    m_setTeacherPassword = parser.isSet(teacherPasswordOption);
    // An else-if chain: only the first conflict found, in this order, is reported.
    if (m_setTeacherPassword && (m_initServer || m_copyToServer))
        misused(QStringLiteral("--set-teacher-password запускается отдельно от других команд."),
                QStringLiteral("--set-teacher-password runs on its own."));
    else if (m_newMachinePassword && !m_initServer)
        misused(QStringLiteral("--new-machine-password действует только вместе с --init-server."),
                QStringLiteral("--new-machine-password goes only with --init-server."));
    else if (m_initServer && m_copyToServer)
        misused(QStringLiteral("--init-server и --copy-to-server запускаются по отдельности."),
                QStringLiteral("--init-server and --copy-to-server run one at a time."));
    // A bad address replaces any earlier message; the error's own message is passed as the Russian
    // text and a fixed form as the English one.
    if (parser.isSet(serverOption)) {
        try {
            m_server = ServerSettings::fromUrl(parser.value(serverOption));
        } catch (const StoreError& e) {
            misused(e.message(), QStringLiteral("--server takes postgresql://user@host:port/database "
                                                "(the password goes in ~/.pgpass)."));
        }
    }
}

// Sets both the exit code and the whole output, with a pointer to --help appended, so each call
// overwrites the one before.
void CommandLine::misused(const QString& russian, const QString& english) {
    m_exitCode = Misused;
    m_output = QStringLiteral("vendrix: ") + text(russian, english) + QLatin1Char('\n') +
               text(QStringLiteral("Список параметров: vendrix --help\n"),
                    QStringLiteral("Try 'vendrix --help' for the options.\n"));
}

QString CommandLine::help() const {
    // The user's data folder, in native separators, fills the one %1 that both texts hold.
    const QString folder = QDir::toNativeSeparators(TablesFolder::userFolder());
    return text(
               QStringLiteral("Использование: vendrix [параметры]\n"
                              "Клавиатурный тренажер Vendrix: обучение слепому набору на русской раскладке.\n"
                              "\n"
                              "Параметры:\n"
                              "  -h, --help          показать эту справку и выйти\n"
                              "  -v, --version       показать версию программы и выйти\n"
                              "  --data-dir ПАПКА    хранить таблицы в папке ПАПКА (её создаст программа)\n"
                              "  --server АДРЕС      хранить таблицы на сервере PostgreSQL класса:\n"
                              "                      postgresql://пользователь@компьютер:порт/база\n"
                              "                      (пароль — в ~/.pgpass; вместо параметра можно\n"
                              "                      записать раздел [server] в vendrix.ini)\n"
                              "  --copy-to-server    скопировать учеников из таблиц этого компьютера\n"
                              "                      на сервер и выйти\n"
                              "  --init-server       подготовить сервер класса (запускает администратор\n"
                              "                      под учётной записью владельца базы), вывести\n"
                              "                      настройки для компьютеров и выйти\n"
                              "  --new-machine-password  вместе с --init-server: выдать компьютерам\n"
                              "                      новый пароль\n"
                              "  --set-teacher-password  задать пароль кабинета учителя на этом\n"
                              "                      компьютере (запускает администратор: sudo) и выйти\n"
                              "\n"
                              "Без --data-dir таблицы хранятся в папке данных пользователя:\n"
                              "  %1\n"
                              "или рядом с программой, если она запущена из своей папки\n"
                              "или таблицы уже лежат там.\n"),
               QStringLiteral("Usage: vendrix [options]\n"
                              "Vendrix: a touch-typing trainer for the Russian keyboard.\n"
                              "\n"
                              "Options:\n"
                              "  -h, --help          show this help and exit\n"
                              "  -v, --version       show the program's version and exit\n"
                              "  --data-dir DIR      keep the tables in DIR (created when missing)\n"
                              "  --server ADDRESS    keep the tables on the lab's PostgreSQL server:\n"
                              "                      postgresql://user@host:port/database\n"
                              "                      (password in ~/.pgpass; or a [server] section\n"
                              "                      in vendrix.ini)\n"
                              "  --copy-to-server    copy this machine's students to the server and exit\n"
                              "  --init-server       set up the lab's server (run by its administrator\n"
                              "                      with the database owner's login), print the\n"
                              "                      machines' settings and exit\n"
                              "  --new-machine-password  with --init-server: give the machines a new\n"
                              "                      password\n"
                              "  --set-teacher-password  set the teacher's room password of this\n"
                              "                      computer (run by its administrator: sudo) and exit\n"
                              "\n"
                              "Without --data-dir the tables are kept in the user's data folder:\n"
                              "  %1\n"
                              "or beside the program when it runs from a folder of its own\n"
                              "or the tables are there already.\n"))
        .arg(folder);
}

// Every argument, the program name included, is decoded with the local 8-bit encoding.
QStringList CommandLine::arguments(int argc, char** argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// Picks Russian or English for the messages from an environment given as NAME=value lines.
CommandLine::Language CommandLine::languageOf(const QStringList& environment) {
    QString locale;
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG is the locale; if all are empty it stays
    // empty and leads to English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = valueOf(environment, QString::fromLatin1(name));
        if (!locale.isEmpty())
            break;
    }
    // The plain C locale is ASCII, and so is a locale whose character set is not UTF-8 for the
    // texts printed here.
    const int dot = locale.indexOf(QLatin1Char('.'));
    // The codeset lies between the dot and any @, lowercased: ru_RU.UTF-8@x gives utf-8; no dot
    // gives none, so C or ru_RU alone means English.
    const QString codeset =
        dot < 0 ? QString() : locale.mid(dot + 1).section(QLatin1Char('@'), 0, 0).toLower();
    if (codeset != QLatin1String("utf-8") && codeset != QLatin1String("utf8"))
        return Language::English;
    // The languages the user prefers, in order, apply to messages unless the locale is C.
    for (const QString& wanted : valueOf(environment, QStringLiteral("LANGUAGE")).split(QLatin1Char(':'))) {
        // LANGUAGE entries are tried in order and the first ru or en prefix decides: de:ru gives
        // Russian; an unset LANGUAGE yields one empty entry and decides nothing.
        if (wanted.startsWith(QLatin1String("ru")))
            return Language::Russian;
        if (wanted.startsWith(QLatin1String("en")))
            return Language::English;
    }
    // With no deciding LANGUAGE the locale's own name decides: ru_RU.UTF-8 gives ru, Russian;
    // C.UTF-8 gives C, also Russian; en_US.UTF-8 gives English.
    const QString name = locale.left(dot).section(QLatin1Char('_'), 0, 0);
    return name == QLatin1String("ru") || name == QLatin1String("C") ? Language::Russian : Language::English;
}

// Reads the running process's environment.
CommandLine::Language CommandLine::language() {
    return languageOf(QProcessEnvironment::systemEnvironment().toStringList());
}

// Errors go to stderr and other output to stdout, flushed at once; with no output nothing is
// printed and only the exit code is returned.
int CommandLine::finish() const {
    if (!m_output.isEmpty()) {
        std::FILE* stream = isError() ? stderr : stdout;
        std::fputs(m_output.toUtf8().constData(), stream);
        std::fflush(stream);
    }
    return m_exitCode;
}
