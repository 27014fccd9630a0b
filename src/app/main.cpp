#include "app/core/TablesFolder.h"
#include "app/core/Trainer.h"
#include "platform/Clock.h"
#include "ui/Beep.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vendrix"));
    QApplication::setOrganizationName(QStringLiteral("Vendrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vendrix"));

    // Qt's own texts (file dialog, standard buttons) in Russian, where the translations exist.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    SystemClock clock;
    Beep beep;
    MessageBoxes dialogs;
    Trainer trainer(clock, beep, dialogs);
    MainWindow window(trainer);
    dialogs.setOwner(&window);

    // Reading every page of the tables takes longer than building the window: it runs beside
    // the start-up (writes wait for it), and its verdict is taken as soon as it is in.
    trainer.FormCreate(TablesFolder::choose(QCoreApplication::applicationDirPath()), true);
    window.show();
    trainer.FormShow();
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
