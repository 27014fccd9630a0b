#include "app/core/TablesFolder.h"
#include "app/core/Trainer.h"
#include "platform/Clock.h"
#include "ui/Beep.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLibraryInfo>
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

    trainer.FormCreate(TablesFolder::choose(QCoreApplication::applicationDirPath()));
    window.show();
    trainer.FormShow();
    return app.exec();
}
