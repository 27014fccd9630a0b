// "Файл → Сохранить таблицу…": the grid on screen as CSV, its numbers written as the screen shows
// them (with the user's decimal separator), the day chart as a PNG picture.
#include "WindowRig.h"
#include "platform/Format.h"
#include "ui/TableExport.h"
#include "ui/stats/DailyChart.h"
#include "ui/stats/TextGridModel.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLocale>

namespace {
// Returns the whole file, or an empty array if it cannot be opened, so a missing file fails the
// byte order mark check instead of aborting the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestTableExport : public QObject {
    Q_OBJECT
private slots:
    // Makes Russian the default locale for every test, so numbers are formatted with a comma;
    // csvNumbersAsTheScreenShowsThem changes it and then puts it back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Each row pairs a cell's text on screen with its CSV form: plain text is written unchanged,
    // including numbers with either separator, times and dates, but text holding ";" or a quote is
    // wrapped in quotes with each quote doubled, e.g. а;"б" becomes "а;""б""".
    void cell_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::addRow("integer") << QStringLiteral("12") << QStringLiteral("12");
        QTest::addRow("decimal point") << QStringLiteral("0.28") << QStringLiteral("0.28");
        QTest::addRow("negative decimal") << QStringLiteral("-1.5") << QStringLiteral("-1.5");
        QTest::addRow("decimal comma") << QStringLiteral("37,50") << QStringLiteral("37,50");
        QTest::addRow("time of day") << QStringLiteral("02:05:40") << QStringLiteral("02:05:40");
        QTest::addRow("date") << QStringLiteral("02.03.2026") << QStringLiteral("02.03.2026");
        QTest::addRow("separator") << QStringLiteral(";") << QStringLiteral("\";\"");
        QTest::addRow("quote") << QStringLiteral("\"") << QStringLiteral("\"\"\"\"");
        QTest::addRow("text with both") << QStringLiteral("а;\"б\"") << QStringLiteral("\"а;\"\"б\"\"\"");
        QTest::addRow("cyrillic") << QStringLiteral("ё") << QStringLiteral("ё");
    }
    void cell() {
        QFETCH(QString, shown);
        QFETCH(QString, written);
        QCOMPARE(TableExport::csvCell(shown), written);
    }

    // Writes a two-row grid and reads it back: writeCsv returns an empty string on success, and
    // the file starts with the UTF-8 byte order mark.
    void csvReadBack() {
        QTemporaryDir dir;
        TextGridModel model({QStringLiteral("Нужно"), QStringLiteral("Ср. время")});
        model.setRows(
            {{QStringLiteral(";"), QStringLiteral("0.250")}, {QStringLiteral("\""), QStringLiteral("1,5")}});
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QCOMPARE(TableExport::writeCsv(model, path), QString());
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // mid(3) drops the three mark bytes before decoding; rows end in CRLF, so the trailing
        // CRLF leaves an empty last element after split.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines, (QStringList{QStringLiteral("Нужно;Ср. время"), QStringLiteral("\";\";0.250"),
                                     QStringLiteral("\"\"\"\";1,5"), QString()}));
    }

    // The numbers of the CSV are those of the screen, whichever separator the user's locale has.
    void csvNumbersAsTheScreenShowsThem_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
        QTest::addRow("C") << QLocale::c();
        QTest::addRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    }
    // Format::fixed(4.5, 2) gives "4,50" under the Russian locale and "4.50" under C or English,
    // and the data row must equal that text exactly.
    void csvNumbersAsTheScreenShowsThem() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        QTemporaryDir dir;
        TextGridModel model({QStringLiteral("% ошибок")});
        const QString shown = Format::fixed(4.5, 2);
        model.setRows({{shown}});
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        QCOMPARE(TableExport::writeCsv(model, path), QString());
        const QStringList lines = QString::fromUtf8(readAll(path).mid(3)).split(QStringLiteral("\r\n"));
        // The default is restored before QCOMPARE because a failing QCOMPARE returns from the test
        // at once and would leave the other locale for the tests after it.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(lines.value(1), shown);
    }

    // Through the menu: the detailed tab's upper grid with its titles as shown, the day chart.
    void savedFromWindow_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("file");
        // The same save action writes a table or a picture: tab 3 is the detailed tab, tab 4 holds
        // both the daily grid and the day chart, told apart by the file name's extension.
        QTest::addRow("detailed grid") << 3 << QStringLiteral("буквы.csv");
        QTest::addRow("daily grid") << 4 << QStringLiteral("дни.csv");
        QTest::addRow("day chart") << 4 << QStringLiteral("дни.png");
    }
    void savedFromWindow() {
        QFETCH(int, tab);
        QFETCH(QString, file);
        WindowRig rig;
        // Opening statistics needs a registered student and the right password.
        rig.registerStudent(QStringLiteral("Аня"), QStringLiteral("secret"));
        rig.replaceText(Ctl::edpsw, QStringLiteral("secret"));
        rig.clickButton(Ctl::btnStat);
        rig.window->pages()->setCurrentIndex(tab);
        // Lets pending events run, so the page switch has taken effect before the action is looked
        // up.
        QTest::qWait(0);
        auto* save = rig.window->findChild<QAction*>(QStringLiteral("saveTableAction"));
        QVERIFY(save && save->isEnabled());
        const QString path = rig.dir.filePath(file);
        // The rig's dialogs answer the next file dialog with this path instead of waiting for the
        // user.
        rig.dialogs.setNextFileName(path);
        save->trigger();
        if (file.endsWith(QLatin1String(".png"))) {
            const QImage picture(path);
            auto* chart = rig.window->findChild<DailyChart*>();
            QVERIFY(chart);
            QVERIFY(!picture.isNull());
            // The picture is in device pixels: a 400×300 widget at pixel ratio 2 must give an
            // 800×600 image.
            QCOMPARE(picture.size(), chart->size() * chart->devicePixelRatioF());
            return;
        }
        const QByteArray bytes = readAll(path);
        // If no file was written, the failure message shows what the rig's dialogs displayed.
        QVERIFY2(bytes.startsWith("\xEF\xBB\xBF"), qPrintable(rig.dialogs.shown().join(QLatin1Char('\n'))));
        const QString titles = QString::fromUtf8(bytes.mid(3)).section(QStringLiteral("\r\n"), 0, 0);
        // Only the detailed grid's titles are checked in full; for the others it is enough that
        // there is more than one column.
        if (tab == 3)
            QCOMPARE(titles, QStringLiteral("Буква;Клики;Ошибки;%ошибки;Ср. реакция;Палец"));
        QVERIFY(titles.contains(QLatin1Char(';')));
    }
};

QTEST_MAIN(TestTableExport)
#include "tst_tableexport.moc"
