#include "app/CommandLine.h"
#include "app/TerminalInput.h"
#include "platform/Clock.h"
#include "platform/Navigation.h"
#include "store/ServerCopy.h"
#include "store/ServerSetup.h"
#include "store/SqliteMemory.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "students/TeacherPassword.h"
#include "trainer/TablesFolder.h"
#include "trainer/Trainer.h"
#include "ui/Beep.h"
#include "ui/FontWarmUp.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTabWidget>
#include <QTextStream>
#include <QTranslator>
#include <unistd.h>

namespace {

// The lab's server, named on the command line or in a settings file (the password comes from
// libpq's own sources, never from these); nothing: the tables are files, as always.
std::optional<ServerSettings> chosenServer(const CommandLine& options) {
    return options.server() ? options.server() : ServerSettings::find(QCoreApplication::applicationDirPath());
}

TablesFolder::Choice chosenFolder(const CommandLine& options) {
    return TablesFolder::choose(QCoreApplication::applicationDirPath(), TablesFolder::userFolder(),
                                options.dataDir());
}

// vendrix --copy-to-server: the students of this machine's tables go to the lab's server.
int copyToServer(const CommandLine& options) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const std::optional<ServerSettings> server = chosenServer(options);
        if (!server) {
            err << QStringLiteral(
                       "Сервер не указан: задайте --server АДРЕС или раздел [server] в vendrix.ini")
                << Qt::endl;
            return CommandLine::Misused;
        }
        // Only tables that are there are copied: nothing is made here, not even a folder.
        const QString folder = TablesFolder::existingTables(QCoreApplication::applicationDirPath(),
                                                            TablesFolder::userFolder(), options.dataDir());
        if (folder.isEmpty()) {
            err << QStringLiteral("Таблиц с учениками нет в папке %1: копировать нечего.")
                       .arg(QDir::toNativeSeparators(options.dataDir().isEmpty() ? TablesFolder::userFolder()
                                                                                 : options.dataDir()))
                << Qt::endl;
            return 1;
        }
        out << QStringLiteral("Копирование учеников из папки %1 на сервер (%2)…")
                   .arg(QDir::toNativeSeparators(folder), server->shown())
            << Qt::endl;
        out << ServerCopy::copy(folder, *server).text() << Qt::endl;
        return 0;
    } catch (const StoreError& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

// vendrix --init-server: the lab's administrator sets the server up with the owner's login.
int initServer(const CommandLine& options) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const std::optional<ServerSettings> server = chosenServer(options);
        if (!server) {
            err << QStringLiteral(
                       "Сервер не указан: задайте --server postgresql://владелец@сервер/база или раздел "
                       "[server] в vendrix.ini")
                << Qt::endl;
            return CommandLine::Misused;
        }
        out << ServerSetup::initialize(*server, options.newMachinePassword()).text() << Qt::endl;
        return 0;
    } catch (const StoreError& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

// sudo vendrix --set-teacher-password: the computer's administrator sets the teacher's password in
// a file that only root may change; the program, run by the students, only reads it.
int setTeacherPassword() {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (::geteuid() != 0) {
        err << QStringLiteral("Пароль учителя задаёт администратор компьютера: запустите «%1».")
                   .arg(TeacherPassword::Command)
            << Qt::endl;
        return 1;
    }
    const std::optional<QString> password =
        TerminalInput::secretLine(QStringLiteral("Новый пароль учителя: "));
    const std::optional<QString> again =
        password ? TerminalInput::secretLine(QStringLiteral("Ещё раз: ")) : std::nullopt;
    if (!password || !again || *password != *again) {
        err << (password && again ? QStringLiteral("Пароли не совпадают")
                                  : QStringLiteral("Пароль не введён"))
            << QStringLiteral(": пароль учителя не изменён.") << Qt::endl;
        return 1;
    }
    try {
        TeacherPassword::setSystem(TeacherPassword::systemFile(), *password, PasswordHash());
    } catch (const VendrixError& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Пароль учителя сохранён в %1: кабинет учителя на этом компьютере открывается "
                          "только им. Сменить его можно той же командой.")
               .arg(TeacherPassword::systemFile())
        << Qt::endl;
    return 0;
}

// A folder asked for with --data-dir that cannot hold the tables: what is wrong, on standard
// error, in the language of the command line's own messages.
QString folderFault(const TablesFolder::Choice& place) {
    const QString folder = QDir::toNativeSeparators(place.folder);
    const bool russian = CommandLine::language() == CommandLine::Language::Russian;
    if (place.fault == TablesFolder::Choice::Fault::NotAFolder)
        return russian
                   ? QStringLiteral("vendrix: «%1» — это файл, а не папка: таблицам нужна папка.\n")
                         .arg(folder)
                   : QStringLiteral("vendrix: '%1' is a file, not a folder for the tables.\n").arg(folder);
    return russian
               ? QStringLiteral("vendrix: не удаётся создать папку для таблиц «%1»: проверьте путь и права "
                                "записи в папку над ней.\n")
                     .arg(folder)
               : QStringLiteral("vendrix: cannot make the folder '%1' for the tables: check the path and "
                                "the permissions of the folder above it.\n")
                     .arg(folder);
}

} // namespace

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option end here, before any thread or window.
    const CommandLine options(CommandLine::arguments(argc, argv), CommandLine::language());
    if (!options.starts())
        return options.finish();
    SqliteMemory::configure(); // before any thread and before SQLite's first use
    if (options.copyToServer()) {
        QCoreApplication app(argc, argv);
        return copyToServer(options);
    }
    if (options.initServer()) {
        QCoreApplication app(argc, argv);
        return initServer(options);
    }
    if (options.setTeacherPassword()) {
        QCoreApplication app(argc, argv);
        return setTeacherPassword();
    }
    FontWarmUp fonts; // the font configuration is read while the application and tables are made
    QApplication app(argc, argv);
    MainWindow::setApplicationIdentity();

    // Qt's own texts (standard buttons, the file dialog, context menus) in Russian.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // A folder that cannot be used ends the program before its window.
    const TablesFolder::Choice place = chosenFolder(options);
    if (place.fault != TablesFolder::Choice::Fault::None) {
        QTextStream(stderr) << folderFault(place);
        return CommandLine::Misused;
    }

    SystemClock clock;
    Beep beep;
    MessageBoxes dialogs;
    Trainer trainer(clock, beep, dialogs);
    MainWindow window(trainer);
    dialogs.setOwner(&window);
    std::optional<ServerSettings> server;
    try {
        server = chosenServer(options);
    } catch (const StoreError& e) {
        dialogs.error(e.message());
        return 1;
    }
    // Every page of the existing files is read on a worker while the window comes up; its
    // verdict reaches the trainer through the event loop.
    trainer.store().setServer(server);
    if (server)
        trainer.start(place.folder, true);
    else
        trainer.start(place, true);
    window.show();
    trainer.windowShown();
    // The sound module is loaded when the lesson tab is first shown, before a key can be wrong.
    QObject::connect(window.pages(), &QTabWidget::currentChanged, &beep, [&](int index) {
        if (index == int(Navigation::tabs().indexOf(Ctl::tbsh1)))
            beep.prepare();
    });
    return app.exec();
}
