#include "app/core/Navigation.h"
#include "app/core/TablesFolder.h"
#include "app/core/Trainer.h"
#include "platform/Clock.h"
#include "store/TablesOpening.h"
#include "ui/Beep.h"
#include "ui/FontWarmUp.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/QtTexts.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char* argv[])
{
    FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.applicationReady();
    QApplication::setApplicationName(QStringLiteral("vendrix"));
    QApplication::setOrganizationName(QStringLiteral("Vendrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vendrix"));

    QtTexts::watch(); // Qt's own texts in Russian, when Qt first shows one of them

    // The table files are checked (or built) and the student list is read on a worker while the
    // window is built; the tables open once both are done. Reading every page of the files
    // takes longer than all that: it runs beside the start-up afterwards (writes wait for it),
    // and its verdict is taken as soon as it is in.
    TablesOpening tables(TablesFolder::choose(QCoreApplication::applicationDirPath()));

    SystemClock clock;
    Beep beep;
    MessageBoxes dialogs;
    Trainer trainer(clock, beep, dialogs);
    MainWindow window(trainer);
    trainer.FormCreate(tables.take());
    dialogs.setOwner(&window);
    window.show();
    trainer.FormShow();
    // The sound module is loaded when the lesson tab is first shown, before a key can be wrong.
    QObject::connect(window.pages(), &QTabWidget::currentChanged, &beep, [&](int index) {
        if (index == int(Navigation::tabs().indexOf(QStringLiteral("tbsh1"))))
            beep.prepare();
    });
    QTimer tablesCheck;
    tablesCheck.setInterval(5);
    QObject::connect(&tablesCheck, &QTimer::timeout, &trainer, [&] {
        if (!trainer.tablesCheckFinished())
            return;
        tablesCheck.stop();
        trainer.takeTablesCheck();
    });
    tablesCheck.start();
    return app.exec();
}
