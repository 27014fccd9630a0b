#include "app/core/TablesFolder.h"
#include "app/core/Trainer.h"
#include "platform/Clock.h"
#include "ui/Beep.h"
#include "ui/FontWarmUp.h"
#include "ui/LessonPage.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[])
{
    FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.applicationReady();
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
    // Reading every page of the tables takes longer than building the window: it runs beside
    // the start-up (writes wait for it), and its verdict is taken as soon as it is in. The
    // tables open before the window is built, while the fonts load (FontWarmUp).
    trainer.FormCreate(TablesFolder::choose(QCoreApplication::applicationDirPath()), true);
    MainWindow window(trainer);
    dialogs.setOwner(&window);
    window.show();
    trainer.FormShow();
    // The sound module is loaded when the lesson tab is first shown, before a key can be wrong.
    QObject::connect(window.pages(), &QTabWidget::currentChanged, &beep, [&](int index) {
        if (window.pages()->widget(index) == window.lessonPage())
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
