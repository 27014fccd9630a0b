#include "ui/QtTexts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>
#include <QWidget>

// Qt's own texts are not loaded at start, and are there by the time Qt builds a context menu.
class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    void loadedAtTheFirstContextMenu()
    {
        QtTexts::watch();
        QVERIFY(!QtTexts::loaded());
        QWidget widget;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(&widget, &event);
        QVERIFY(QtTexts::loaded());
        const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        if (!QFile::exists(file))
            QSKIP("no Russian translation of Qt on this machine");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    }
};

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
