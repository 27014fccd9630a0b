#include "app/CommandLine.h"
#include "platform/Clock.h"
#include "platform/Navigation.h"
#include "store/SqliteMemory.h"
#include "trainer/TablesFolder.h"
#include "trainer/Trainer.h"
#include "ui/Beep.h"
#include "ui/FontWarmUp.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option end here, before any thread or window.
    const CommandLine options(CommandLine::arguments(argc, argv), CommandLine::language());
    if (!options.starts())
        return options.finish();
    SqliteMemory::configure(); // before any thread and before SQLite's first use
    FontWarmUp fonts;          // the font configuration is read while the application and tables are made
    QApplication app(argc, argv);
    MainWindow::setApplicationIdentity();

    // Qt's own texts (standard buttons, the file dialog, context menus) in Russian.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    SystemClock clock;
    Beep beep;
    MessageBoxes dialogs;
    Trainer trainer(clock, beep, dialogs);
    MainWindow window(trainer);
    dialogs.setOwner(&window);
    // Every page of the existing files is read on a worker while the window comes up; its
    // verdict reaches the trainer through the event loop.
    const TablesFolder::Choice place = TablesFolder::choose(QCoreApplication::applicationDirPath(),
                                                            TablesFolder::userFolder(), options.dataDir());
    trainer.FormCreate(place.folder, true);
    window.show();
    trainer.FormShow();
    if (!place.notice.isEmpty()) // once the window is on the screen
        QTimer::singleShot(0, &window, [&] { dialogs.warning(place.notice); });
    // The sound module is loaded when the lesson tab is first shown, before a key can be wrong.
    QObject::connect(window.pages(), &QTabWidget::currentChanged, &beep, [&](int index) {
        if (index == int(Navigation::tabs().indexOf(Ctl::tbsh1)))
            beep.prepare();
    });
    return app.exec();
}
