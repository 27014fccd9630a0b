/*
 * Shows one student's card: the norms line, the progress chart and a table of the last lessons,
 * with buttons to save the report as PDF, print it or close the card. Both outputs render m_data
 * through ReportPaper and report a failure through the Dialogs interface.
 */
#include "StudentCardDialog.h"

#include "platform/Dialogs.h"
#include "ui/stats/ProgressChart.h"
#include "ui/stats/ReportPaper.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QTableWidget* lessonsTable(const ReportCard::Data& data, QWidget* parent) {
    const QStringList titles = ReportCard::lessonTitles();
    // One row for each lesson in lastLessons and one column for each title.
    auto* table = new QTableWidget(int(data.lastLessons.size()), int(titles.size()), parent);
    table->setObjectName(QStringLiteral("studentLessons"));
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The latest lesson first, as on the card.
    for (int r = 0; r < data.lastLessons.size(); ++r) {
        // Rows run backwards: with three lessons, row 0 shows lastLessons[2] and row 2 shows
        // lastLessons[0].
        const LessonRows::Row& lesson = data.lastLessons[data.lastLessons.size() - 1 - r];
        const QStringList cells = ReportCard::lessonCells(lesson);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // An unfinished lesson is shown greyed, as in the chart: it counts in no figure.
            if (!lesson.finished())
                item->setForeground(QColor(150, 150, 150));
            table->setItem(r, c, item);
        }
    }
    // Sized after all the cells are filled, so each column fits its widest text.
    table->resizeColumnsToContents();
    return table;
}
} // namespace

StudentCardDialog::StudentCardDialog(const ReportCard::Data& data, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_data(data), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("studentCard"));
    setWindowTitle(QStringLiteral("Ученик: %1").arg(data.chart.name));
    resize(820, 640);
    auto* norms = new QLabel(ReportCard::normsLine(data.chart.norms), this);
    norms->setObjectName(QStringLiteral("studentNorms"));
    m_chart = new ProgressChart(this);
    m_chart->setChart(data.chart);
    m_chart->setMinimumHeight(300);

    auto* pdf = new QPushButton(QStringLiteral("Сохранить отчёт в PDF…"), this);
    pdf->setObjectName(QStringLiteral("studentPdf"));
    connect(pdf, &QPushButton::clicked, this, &StudentCardDialog::savePdf);
    auto* print = new QPushButton(QStringLiteral("Печать отчёта…"), this);
    print->setObjectName(QStringLiteral("studentPrint"));
    connect(print, &QPushButton::clicked, this, &StudentCardDialog::print);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pdf);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(norms);
    // The chart takes three parts of the spare height to the table's two.
    layout->addWidget(m_chart, 3);
    layout->addWidget(new QLabel(QStringLiteral("Последние уроки"), this));
    layout->addWidget(lessonsTable(data, this), 2);
    layout->addLayout(buttons);
}

void StudentCardDialog::savePdf() {
    QString path = m_dialogs.saveFileName(QStringLiteral("Документ PDF (*.pdf)"));
    // Empty when the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // Case is ignored, so "card.PDF" is kept as it is and "card" becomes "card.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // An empty string means the file was written; any other text is the reason shown to the user.
    const QString failure = ReportPaper::savePdf(m_data, path);
    if (!failure.isEmpty())
        m_dialogs.error(failure);
}

void StudentCardDialog::print() {
    // High resolution, A4 portrait, and named by the report's title for the print queue.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(ReportCard::title(m_data));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    // A cancelled print dialog prints nothing and shows nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!ReportPaper::render(printer, m_data))
        m_dialogs.error(QStringLiteral("Не удалось напечатать отчёт."));
}
