// "Помощь" opens the help inside the program, whether or not a browser is installed, and the
// help has a word for every menu entry and every button of the program's windows.
#include "WindowRig.h"
#include "ui/ClassDialog.h"
#include "ui/StudentCardDialog.h"

#include "stats/ReportCard.h"
#include "support/Passwords.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {
// A caption as the help would name it: without accelerators, quotes, ellipses and line breaks,
// in lower case, with one kind of dash and single spaces.
QString plain(QString text) {
    text.remove(QLatin1Char('&'));
    for (const char* gone : {"…", "...", "\"", "«", "»"})
        text.remove(QString::fromUtf8(gone));
    text.replace(QChar(0x2014), QLatin1Char('-')).replace(QChar(0x2013), QLatin1Char('-'));
    text.replace(QChar(0x0451), QChar(0x0435)); // ё as е
    return text.simplified().toLower();
}

// Every caption of a menu, its entries and those of its submenus.
void menuCaptions(QMenu* menu, QStringList& out) {
    out << menu->title();
    for (QAction* action : menu->actions()) {
        if (action->menu())
            menuCaptions(action->menu(), out);
        else if (!action->isSeparator())
            out << action->text();
    }
}

// The texts of the buttons, check boxes and radio buttons of a window; the standard buttons of
// a dialog ("OK", "Отмена") need no word.
void buttonCaptions(QWidget* root, QStringList& out) {
    const auto buttons = root->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        if (b->text().isEmpty() || qobject_cast<QDialogButtonBox*>(b->parentWidget()))
            continue;
        if (b->parentWidget() && b->parentWidget()->inherits("QTabBar"))
            continue;
        out << b->text();
    }
}

// The help's text view, in whichever window shows it.
QTextBrowser* helpBrowser() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* browser = w->findChild<QTextBrowser*>(QStringLiteral("helpBrowser")))
            return browser;
    }
    return nullptr;
}
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void helpOpensInsideTheProgram() {
        WindowRig rig;
        rig.window->N4Click();
        QTextBrowser* help = helpBrowser();
        QVERIFY(help);
        QVERIFY(help->window()->isVisible());
        QVERIFY(help->toPlainText().contains(QStringLiteral("Клавиатурный тренажер «Vendrix»")));
        QVERIFY(rig.dialogs.shown().isEmpty());
        // A second "Помощь" brings the same window forward.
        rig.window->N4Click();
        int windows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows += w->isVisible() && w->objectName() == QLatin1String("helpWindow") ? 1 : 0;
        QCOMPARE(windows, 1);
        QCOMPARE(help->window()->objectName(), QStringLiteral("helpWindow"));
    }

    void everyMenuEntryAndButtonHasItsWord() {
        WindowRig rig;
        rig.window->N4Click();
        QTextBrowser* help = helpBrowser();
        QVERIFY(help);
        const QString words = plain(help->toPlainText());

        QStringList captions;
        for (QAction* action : rig.window->menuBar()->actions()) {
            if (action->menu())
                menuCaptions(action->menu(), captions);
            else
                captions << action->text();
        }
        // Every page built: the tabs made visible make their pages.
        for (ControlName tab : Navigation::tabs())
            rig.form().setVisible(tab, true);
        QTest::qWait(0);
        buttonCaptions(rig.window.get(), captions);

        // The teacher's room, its login page and the class, and the view of one student.
        ClassDialog room(rig.trainer->store(), rig.trainer->dialogs(), rig.clock, TestPasswords::fast());
        buttonCaptions(&room, captions);
        ReportCard::Data card;
        card.chart.name = QStringLiteral("Аня");
        StudentCardDialog view(card, rig.trainer->dialogs());
        buttonCaptions(&view, captions);

        QStringList missing;
        for (const QString& caption : std::as_const(captions)) {
            if (!words.contains(plain(caption)))
                missing << caption;
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no word in the help for: ") +
                                               missing.join(QStringLiteral(" | "))));
        QVERIFY(captions.size() > 60);
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
