#include "app/core/TablesFolder.h"
#include "app/core/Trainer.h"
#include "platform/Clock.h"
#include "ui/Beep.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vendrix"));
    QApplication::setOrganizationName(QStringLiteral("Vendrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vendrix"));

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
