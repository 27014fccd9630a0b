#include "platform/Navigation.h"
#include "trainer/TablesFolder.h"
#include "trainer/Trainer.h"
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

// The font configuration is read (about 4 ms) from the program's pre-initialisation on, while
// the libraries run their own start-up code: the window needs its fonts as soon as the
// application object is made.
static void startFontsEarly(int, char**, char**) { FontWarmUp::startEarly(); }
__attribute__((section(".preinit_array"), used)) static void (*const s_startFontsEarly)(int, char**, char**) =
    startFontsEarly;

int main(int argc, char* argv[])
{
    FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.applicationReady();
    QApplication::setApplicationName(QStringLiteral("vendrix"));
    QApplication::setOrganizationName(QStringLiteral("Vendrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vendrix"));

    QtTexts::watch(); // Qt's own texts in Russian, when Qt first shows one of them

    // The table files are checked (or built) and the student list is read while the window is
    // built, by the font thread once the fonts are loaded; the tables open once both are done.
    // Reading every page of the files takes longer than all that: it runs beside the start-up
    // afterwards (writes wait for it), and its verdict is taken as soon as it is in.
    TablesOpening tables(TablesFolder::choose(QCoreApplication::applicationDirPath()), &FontWarmUp::handOver);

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
        if (index == int(Navigation::tabs().indexOf(Ctl::tbsh1)))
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
