// A student's report card and the class table on paper: the PDF's text read back with
// pdftotext (name, norms, lessons, Cyrillic whole, the card on one page), from the teacher's
// view of one student opened in «Класс».
#include "ScriptedDialogs.h"
#include "platform/Format.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/TeacherFile.h"
#include "ui/ClassDialog.h"
#include "ui/ClassPrint.h"
#include "ui/StudentCardDialog.h"
#include "ui/stats/ProgressChart.h"
#include "ui/stats/ReportPaper.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
const QDate Today(2026, 3, 2);

struct Rig {
    QTemporaryDir dir;
    TableStore store;
    ScriptedDialogs dialogs;
    FakeClock clock{QDateTime(Today, QTime(10, 0, 0))};
    TeacherFile teacher{QStringLiteral("учитель")};
    qint64 anna = 0;

    Rig() {
        store.open(dir.path());
        Fixtures::StudentData data;
        data.name = QStringLiteral("Анна Ёлкина");
        data.skorost = 120;
        data.aritm = 35;
        data.error = 3;
        anna = Fixtures::addStudent(store, Today, data);
        for (int n = 1; n <= 20; ++n)
            addLesson(anna, n, 80 + 3 * n, n % 4);
        data.name = QStringLiteral("Борис");
        addLesson(Fixtures::addStudent(store, Today, data), 1, 150, 0);
        typeKeys(anna);
        Table& confusions = store.tblconfusion;
        confusions.insert();
        confusions.setInt(ConfusionField::IdUser, anna);
        confusions.setInt(ConfusionField::Scope, WeakScope::Summary);
        confusions.setText(ConfusionField::Expected, QStringLiteral("ш"));
        confusions.setText(ConfusionField::Typed, QStringLiteral("щ"));
        confusions.setInt(ConfusionField::Count, 7);
        confusions.post();
        Table& pairs = store.tblpairs;
        pairs.insert();
        pairs.setInt(PairField::IdUser, anna);
        pairs.setInt(PairField::Scope, WeakScope::Summary);
        pairs.setText(PairField::Pair, QStringLiteral("ст"));
        pairs.setInt(PairField::Summa, 12);
        pairs.setFloat(PairField::Time, 6.0);
        pairs.post();
    }
    // The summary's counts of every key, as lessons leave them: some keys never typed.
    void typeKeys(qint64 id) {
        Table& keys = store.tblbukva;
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        keys.setIndex(QStringLiteral("id2ind"));
        for (int row = 0; row < keys.recordCount(); ++row) {
            const bool typed = row == 94 || (row < 47 && row % 7 != 6);
            if (!typed)
                continue;
            keys.moveTo(row);
            keys.edit();
            keys.setInt(BukvaField::Summa, row == 94 ? 900 : 40 + 13 * (row % 11));
            keys.setInt(BukvaField::Error, row % 5);
            keys.setFloat(BukvaField::Time,
                          (row == 94 ? 900 : 40 + 13 * (row % 11)) * (0.25 + 0.01 * (row % 9)));
            keys.post();
        }
        keys.setFilter(QString());
    }
    void addLesson(qint64 id, int n, double speed, qint64 errors) {
        LessonRows::Row row;
        row.idUser = id;
        row.exercise = n;
        row.date = Today.addDays(n - 21);
        row.ended = QTime(10, n);
        row.time = 90000;
        row.characters = 200;
        row.errors = errors;
        row.speed = speed;
        row.arrhythmia = 25;
        row.verdict = n % 5 == 0 ? LessonVerdict::Failed : LessonVerdict::Passed;
        LessonRows::append(store, row);
    }
    void enter(ClassDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("teacherPassword"))->setText(QStringLiteral("учитель"));
        dialog.findChild<QPushButton*>(QStringLiteral("teacherEnter"))->click();
    }
    // Makes the row of this student the grid's current one.
    static void selectStudent(ClassDialog& dialog, const QString& name) {
        auto* view = dialog.findChild<QTableView*>(QStringLiteral("classGrid"));
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == name)
                view->setCurrentIndex(view->model()->index(r, 0));
    }
};

// The PDF's text as pdftotext lays it out, and its number of pages (form feeds between them).
struct PdfText {
    QString text;
    int pages = 0;
};
std::optional<PdfText> readPdf(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                         QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return PdfText{};
    PdfText pdf;
    pdf.text = QString::fromUtf8(process.readAllStandardOutput());
    pdf.pages = int(pdf.text.count(QLatin1Char('\f')));
    return pdf;
}

#define READ_PDF(var, path)                                                                                  \
    const std::optional<PdfText> var = readPdf(path);                                                        \
    if (!var)                                                                                                \
        QSKIP("pdftotext is not installed (package poppler-utils): the PDF cannot be read back");

// pdftotext lays columns out with runs of spaces: one space stands for any run.
QString squeezed(const QString& text) {
    return QString(text).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// Runs `act` on the modal dialog that the next step opens, then closes it.
template <typename F> void onModal(F act) {
    QTimer::singleShot(0, [act] {
        auto* card = qobject_cast<StudentCardDialog*>(QApplication::activeModalWidget());
        if (card) {
            act(*card);
            card->accept();
        }
    });
}
} // namespace

class TestReportCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // One page: the name with its Ё, the norms, the latest lesson's row, the weak spot, the
    // headings of every part.
    void cardReadsBackFromPdf() {
        Rig rig;
        const std::optional<ReportCard::Data> card = ReportCard::read(rig.store, rig.anna, Today);
        QVERIFY(card);
        const QString path = rig.dir.filePath(QStringLiteral("отчёт.pdf"));
        QCOMPARE(ReportPaper::savePdf(*card, path), QString());
        const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QFile::remove(QDir(folder).filePath(QStringLiteral("report-card.pdf")));
            QVERIFY(QFile::copy(path, QDir(folder).filePath(QStringLiteral("report-card.pdf"))));
        }
        READ_PDF(pdf, path);
        QCOMPARE(pdf->pages, 1);
        const QString text = squeezed(pdf->text);
        for (const QString& expected :
             {QStringLiteral("Отчёт ученика: Анна Ёлкина"), ReportCard::normsLine(card->chart.norms),
              QStringLiteral("Уроков: 20, время занятий: 00:30:00, лучшая скорость: 140 зн/мин"),
              QStringLiteral("Скорость и ошибки по урокам"),
              QStringLiteral("Клавиатура (сводная статистика)"), QStringLiteral("Частые ошибки"),
              QStringLiteral("кол-во нажатий"), QStringLiteral("пробел"),
              QStringLiteral("ш → щ: 7 раз (100,00 %)"), QStringLiteral("ст: 12 раз, 0,500 с"),
              QStringLiteral("Последние уроки"),
              ReportCard::lessonCells(card->lastLessons.last()).join(QLatin1Char(' ')),
              ReportCard::lessonCells(card->lastLessons.first()).join(QLatin1Char(' '))})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
        // The space bar's count, a figure of its own on the card.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\s900\\s"))));
        // Only the last twelve lessons are listed: the eighth is not.
        QVERIFY(!text.contains(QStringLiteral("упр. 8 ")));
        QVERIFY(text.contains(QStringLiteral("упр. 9 ")));
    }

    // Everything on the card stays inside the page, with and without lessons.
    void cardFitsOnePage_data() {
        QTest::addColumn<bool>("lessons");
        QTest::addRow("twenty lessons") << true;
        QTest::addRow("no lessons") << false;
    }
    void cardFitsOnePage() {
        QFETCH(bool, lessons);
        Rig rig;
        std::optional<ReportCard::Data> card = ReportCard::read(rig.store, rig.anna, Today);
        QVERIFY(card);
        if (!lessons) {
            card->chart.points.clear();
            card->lastLessons.clear();
        }
        QImage page(ReportPaper::PageSize.toSize(), QImage::Format_ARGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        const double bottom = ReportPaper::paint(p, *card);
        QVERIFY2(bottom <= ReportPaper::PageSize.height() - 20, qPrintable(QString::number(bottom)));
    }

    // A file that cannot be written is said so, and nothing is left behind.
    void unwritablePdfIsReported() {
        Rig rig;
        const std::optional<ReportCard::Data> card = ReportCard::read(rig.store, rig.anna, Today);
        const QString path = rig.dir.filePath(QStringLiteral("нет/отчёт.pdf"));
        QVERIFY(ReportPaper::savePdf(*card, path).startsWith(QStringLiteral("Не удалось записать файл")));
        QVERIFY(!QFile::exists(path));
    }

    // «Класс»: the student's row opens his view (by the button and by a double click), whose
    // chart is his and whose PDF is his card; without a row, a word instead.
    void teacherViewOfOneStudent() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        auto* student = dialog.findChild<QPushButton*>(QStringLiteral("classStudent"));
        QVERIFY(student && dialog.findChild<QPushButton*>(QStringLiteral("classPrint")));
        // Closed, the room opens no student's card and prints nothing (a window that opened
        // anyway is closed at once and counted).
        int opened = 0;
        auto closeAny = [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++opened;
                modal->close();
            }
        };
        QTimer::singleShot(0, closeAny);
        dialog.openStudent();
        QTimer::singleShot(0, closeAny);
        dialog.printClass();
        QTest::qWait(0);
        QCOMPARE(opened, 0);
        QVERIFY(rig.dialogs.shown().isEmpty());

        rig.enter(dialog);
        dialog.show();
        // The room selects the first row when it opens: with none selected, a word instead.
        auto* view = dialog.findChild<QTableView*>(QStringLiteral("classGrid"));
        view->selectionModel()->clearCurrentIndex();
        student->click();
        QCOMPARE(rig.dialogs.shown(),
                 QStringList{QStringLiteral("information: Выберите ученика в таблице.")});

        Rig::selectStudent(dialog, QStringLiteral("Анна Ёлкина"));
        const QString path = rig.dir.filePath(QStringLiteral("анна"));
        rig.dialogs.setNextFileName(path);
        QString name;
        int points = 0;
        onModal([&](StudentCardDialog& card) {
            name = card.data().chart.name;
            points = int(card.chart()->chart().points.size());
            card.findChild<QPushButton*>(QStringLiteral("studentPdf"))->click();
        });
        student->click();
        QCOMPARE(name, QStringLiteral("Анна Ёлкина"));
        QCOMPARE(points, 20);
        READ_PDF(pdf, path + QStringLiteral(".pdf"));
        QVERIFY(pdf->text.contains(QStringLiteral("Анна Ёлкина")));

        Rig::selectStudent(dialog, QStringLiteral("Борис"));
        name.clear();
        onModal([&](StudentCardDialog& card) { name = card.data().chart.name; });
        const QPoint at = view->visualRect(view->currentIndex()).center();
        // An item view takes a double click for one after a press on the same item.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(name, QStringLiteral("Борис"));
    }

    // The class table prints as shown: its titles, the rows in the grid's order, the figures as
    // the grid has them; a class longer than a page goes on over more pages, titles repeated.
    void classTablePrintout_data() {
        QTest::addColumn<int>("extraStudents");
        QTest::addRow("two students") << 0;
        QTest::addRow("more than a page") << ClassPrint::rowsPerPage() + 3;
    }
    void classTablePrintout() {
        QFETCH(int, extraStudents);
        Rig rig;
        for (int i = 0; i < extraStudents; ++i) {
            Fixtures::StudentData data;
            data.name = QStringLiteral("Ученик %1").arg(i, 3, 10, QLatin1Char('0'));
            Fixtures::addStudent(rig.store, Today, data);
        }
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        rig.enter(dialog);
        auto& sorted = const_cast<QSortFilterProxyModel&>(dialog.grid());
        sorted.sort(8, Qt::DescendingOrder); // the best speed: Борис (150) before Анна (140)
        const QString path = rig.dir.filePath(QStringLiteral("класс.pdf"));
        QCOMPARE(ClassPrint::savePdf(dialog.grid(), dialog.printTitle(), path), QString());
        READ_PDF(pdf, path);
        const int students = 2 + extraStudents;
        const int pages = (students + ClassPrint::rowsPerPage() - 1) / ClassPrint::rowsPerPage();
        QCOMPARE(pdf->pages, pages);
        const QString text = squeezed(pdf->text);
        QCOMPARE(int(text.count(QStringLiteral("Ученик Упражнение Сдано"))), pages);
        QVERIFY(text.contains(QStringLiteral("Класс на %1").arg(Format::shortDate(Today))));
        QVERIFY(text.contains(QStringLiteral("Страница %1 из %1").arg(pages)));
        // Борис typed 20 days ago: nothing this week.
        const qsizetype boris = text.indexOf(QStringLiteral("Борис 1 из 93 1 0 1 00:00:00"));
        const qsizetype anna = text.indexOf(QStringLiteral("Анна Ёлкина 1 из 93"));
        QVERIFY2(boris >= 0 && anna > boris, qPrintable(text.left(2000)));
        QVERIFY2(text.contains(QStringLiteral("Анна Ёлкина 1 из 93 16 6 20 00:09:00")),
                 qPrintable(text.left(2000)));
        QVERIFY(text.contains(QStringLiteral(" 140 140 0,00 25,00 ш")));
        if (extraStudents > 0)
            QVERIFY(
                text.contains(QStringLiteral("Ученик %1").arg(extraStudents - 1, 3, 10, QLatin1Char('0'))));
    }
};

QTEST_MAIN(TestReportCard)
#include "tst_reportcard.moc"
