#include "ClassDialog.h"

#include "ClassPrint.h"
#include "StudentCardDialog.h"
#include "TableExport.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The value a column sorts by: numbers as numbers, dates as dates, not as their texts.
constexpr int SortRole = Qt::UserRole + 1;
// The student a row belongs to, on its first cell.
constexpr int StudentRole = Qt::UserRole + 2;

QColor markColor(ClassTable::Mark mark) {
    switch (mark) {
    case ClassTable::Mark::Meets:
        return QColor(0, 128, 0);
    case ClassTable::Mark::Misses:
        return QColor(192, 0, 0);
    case ClassTable::Mark::None:
        break;
    }
    return QColor();
}

QList<QStandardItem*> items(const ClassTable::Row& row) {
    const QStringList texts = ClassTable::cells(row);
    const QVariantList sortBy{row.name,       row.exercise,   row.passed,     row.lessonsWeek,
                              row.lessonsAll, row.timeWeek,   row.lastDate,   row.lastSpeed,
                              row.bestSpeed,  row.errorShare, row.arrhythmia, row.confusion};
    QList<QStandardItem*> cells;
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QStandardItem(texts[i]);
        item->setData(sortBy.value(i), SortRole);
        item->setEditable(false);
        cells << item;
    }
    cells[0]->setData(row.idUser, StudentRole);
    // The last lesson's figures, green or red against the student's own norms.
    const struct {
        int column;
        ClassTable::Mark mark;
    } marks[] = {{7, row.speedMark}, {9, row.errorMark}, {10, row.rhythmMark}};
    for (const auto& m : marks) {
        const QColor color = markColor(m.mark);
        if (color.isValid())
            cells[m.column]->setForeground(color);
    }
    return cells;
}
} // namespace

ClassDialog::ClassDialog(TableStore& store, Dialogs& dialogs, PasswordHash passwords, QWidget* parent)
    : QDialog(parent), m_room(store, passwords), m_store(store), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("classDialog"));
    setWindowTitle(QStringLiteral("Класс"));
    resize(1000, 520);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildLogin());
    m_pages->addWidget(buildClass());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

QWidget* ClassDialog::buildLogin() {
    auto* page = new QWidget;
    const bool first = !m_room.passwordSet();
    m_loginText =
        new QLabel(first ? QStringLiteral("Пароль учителя ещё не задан. Придумайте его и введите дважды: "
                                          "без него кабинет учителя не откроется.")
                         : QStringLiteral("Введите пароль учителя."),
                   page);
    m_loginText->setWordWrap(true);
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("teacherPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_again = new QLineEdit(page);
    m_again->setObjectName(QStringLiteral("teacherPasswordAgain"));
    m_again->setEchoMode(QLineEdit::Password);
    m_again->setPlaceholderText(QStringLiteral("Ещё раз"));
    m_again->setVisible(first);
    m_enter = new QPushButton(first ? QStringLiteral("Задать пароль") : QStringLiteral("Войти"), page);
    m_enter->setObjectName(QStringLiteral("teacherEnter"));
    m_enter->setDefault(true);
    connect(m_enter, &QPushButton::clicked, this, &ClassDialog::enter);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_loginText);
    layout->addWidget(m_password);
    layout->addWidget(m_again);
    layout->addWidget(m_enter);
    layout->addStretch();
    return page;
}

QWidget* ClassDialog::buildClass() {
    auto* page = new QWidget;
    m_period = new QCheckBox(QStringLiteral("Только уроки с"), page);
    m_period->setObjectName(QStringLiteral("classPeriod"));
    m_from = new QDateEdit(QDate::currentDate().addDays(-30), page);
    m_from->setObjectName(QStringLiteral("classFrom"));
    m_from->setCalendarPopup(true);
    m_to = new QDateEdit(QDate::currentDate(), page);
    m_to->setObjectName(QStringLiteral("classTo"));
    m_to->setCalendarPopup(true);
    auto* save = new QPushButton(QStringLiteral("Сохранить в CSV…"), page);
    save->setObjectName(QStringLiteral("classSave"));
    connect(save, &QPushButton::clicked, this, &ClassDialog::saveCsv);
    auto* print = new QPushButton(QStringLiteral("Печать…"), page);
    print->setObjectName(QStringLiteral("classPrint"));
    connect(print, &QPushButton::clicked, this, &ClassDialog::printClass);
    auto* student = new QPushButton(QStringLiteral("Ученик…"), page);
    student->setObjectName(QStringLiteral("classStudent"));
    connect(student, &QPushButton::clicked, this, &ClassDialog::openStudent);
    for (QDateEdit* edit : {m_from, m_to})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (m_period->isChecked())
                showClass();
        });
    connect(m_period, &QCheckBox::toggled, this, &ClassDialog::showClass);

    m_model = new QStandardItemModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(SortRole);
    m_view = new QTableView(page);
    m_view->setObjectName(QStringLiteral("classGrid"));
    m_view->setModel(m_sorted);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder); // by name until the teacher picks a column
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();
    connect(m_view, &QTableView::doubleClicked, this, &ClassDialog::openStudent);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_period);
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("по"), page));
    bar->addWidget(m_to);
    bar->addStretch();
    bar->addWidget(student);
    bar->addWidget(save);
    bar->addWidget(print);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(m_view);
    return page;
}

void ClassDialog::enter() {
    try {
        if (!m_room.passwordSet()) {
            if (m_password->text() != m_again->text()) {
                m_dialogs.warning(QStringLiteral("Пароли не совпадают"));
                return;
            }
            m_room.setFirstPassword(m_password->text());
        } else if (!m_room.open(m_password->text())) {
            m_password->clear();
            m_dialogs.warning(QStringLiteral("Неправильный пароль учителя"));
            return;
        }
    } catch (const VendrixError& e) {
        m_dialogs.error(e.message());
        return;
    }
    m_password->clear();
    m_again->clear();
    m_pages->setCurrentIndex(1);
    showClass();
}

ClassTable::Range ClassDialog::range() const {
    const QDate today = QDate::currentDate();
    if (!m_period->isChecked())
        return {today, {}, {}};
    return {today, m_from->date(), m_to->date()};
}

void ClassDialog::showClass() {
    if (!m_room.isOpen())
        return;
    QVector<ClassTable::Row> rows;
    try {
        rows = m_room.classTable(range());
    } catch (const VendrixError& e) { // a store's error as well
        m_dialogs.error(e.message());
        return;
    }
    const int sortColumn = m_view->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = m_view->horizontalHeader()->sortIndicatorOrder();
    m_model->clear();
    m_model->setHorizontalHeaderLabels(ClassTable::titles());
    for (const ClassTable::Row& row : rows)
        m_model->appendRow(items(row));
    m_sorted->sort(sortColumn, order);
    m_view->resizeColumnsToContents();
}

void ClassDialog::saveCsv() {
    const QString path = m_dialogs.saveFileName(QStringLiteral("Таблица CSV (*.csv)"));
    if (path.isEmpty())
        return;
    const QString failure = TableExport::writeCsv(*m_sorted, path);
    if (!failure.isEmpty())
        m_dialogs.error(failure);
}

std::optional<ReportCard::Data> ClassDialog::selectedCard() {
    if (!m_room.isOpen())
        return std::nullopt;
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid()) {
        m_dialogs.information(QStringLiteral("Выберите ученика в таблице."));
        return std::nullopt;
    }
    const qint64 id = m_sorted->index(current.row(), 0).data(StudentRole).toLongLong();
    try {
        std::optional<ReportCard::Data> card = ReportCard::read(m_store, id, QDate::currentDate());
        if (!card)
            m_dialogs.warning(QStringLiteral("Этого ученика больше нет в списке."));
        return card;
    } catch (const VendrixError& e) {
        m_dialogs.error(e.message());
        return std::nullopt;
    }
}

void ClassDialog::openStudent() {
    const std::optional<ReportCard::Data> card = selectedCard();
    if (!card)
        return;
    StudentCardDialog view(*card, m_dialogs, this);
    view.exec();
}

QString ClassDialog::printTitle() const {
    const ClassTable::Range r = range();
    QString title = QStringLiteral("Класс на %1").arg(Format::shortDate(r.today));
    if (!r.from.isNull() || !r.to.isNull())
        title += QStringLiteral(", уроки с %1 по %2").arg(Format::shortDate(r.from), Format::shortDate(r.to));
    return title;
}

void ClassDialog::printClass() {
    if (!m_room.isOpen())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Класс"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать таблицы класса"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!ClassPrint::render(printer, *m_sorted, printTitle()))
        m_dialogs.error(QStringLiteral("Не удалось напечатать таблицу класса."));
}
