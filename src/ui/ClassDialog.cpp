/*
 * Builds the teacher's class window as two stacked pages. The first is a login page that checks
 * the teacher's password through TeacherRoom; the second is a class page with a sortable grid of
 * one row per student and a row of actions under it. enter() switches to the class page once the
 * room opens. showClass() then fills a QStandardItemModel from TeacherRoom::classTable, seen
 * through a QSortFilterProxyModel that sorts by a separate role. A change of row calls
 * showSelected(), which enables the actions and loads the student's norms; every action runs
 * through changeStudent(), which shows errors, reloads the grid and emits studentsChanged().
 * done() closes the room whichever way the window is left.
 */
#include "ClassDialog.h"

#include "ClassPrint.h"
#include "RangeSpinBox.h"
#include "StudentCardDialog.h"
#include "TableExport.h"
#include "WidgetState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Tone.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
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
// The student of a row, on its first cell.
constexpr int StudentRole = Qt::UserRole + 2;
// The group box's title while no row is selected; showSelected() appends ": " and the student's
// name to it.
const QString SelectedTitle = QStringLiteral("Выбранный ученик");

// A mark is coloured as the lesson panel colours a result against its norm.
QColor markColor(ClassTable::Mark mark) {
    // Mark::None yields an invalid QColor, which items() reads as "keep the cell's default text
    // colour".
    switch (mark) {
    case ClassTable::Mark::Meets:
        return WidgetState::toneColor(Tone::Good);
    case ClassTable::Mark::Misses:
        return WidgetState::toneColor(Tone::Bad);
    case ClassTable::Mark::None:
        break;
    }
    return QColor();
}

// Turns one class-table row into grid cells: cell i shows the i-th text of ClassTable::cells() and
// sorts by the i-th value of sortBy, so both lists must keep the same column order; a text beyond
// sortBy's end gets an empty QVariant from value().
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
    // Only the first cell carries the student's id; selectedStudent() and showClass()'s match()
    // both read it from column 0 of the sorted model, whichever column the teacher clicked.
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

// The room is built first, because buildLogin() asks it whether a login name is needed and why it
// may be closed; page 0 is the login and page 1 the class, the index enter() switches to.
ClassDialog::ClassDialog(TableStore& store, Dialogs& dialogs, Clock& clock, PasswordHash passwords,
                         const QString& teacherFile, QWidget* parent)
    : QDialog(parent), m_room(store, passwords, teacherFile), m_store(store), m_dialogs(dialogs),
      m_clock(clock) {
    setObjectName(QStringLiteral("classDialog"));
    setWindowTitle(QStringLiteral("Класс"));
    resize(1000, 600);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildLogin());
    m_pages->addWidget(buildClass());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

QWidget* ClassDialog::buildLogin() {
    auto* page = new QWidget;
    // asksLogin() means a login name is checked as well as the password; a non-empty closedWhy()
    // means no password can be entered, and its text replaces the prompt.
    const bool login = m_room.asksLogin();
    const QString closed = m_room.closedWhy();
    m_loginText =
        new QLabel(login              ? QStringLiteral("Введите логин учителя на сервере лаборатории и его пароль.")
                   : closed.isEmpty() ? QStringLiteral("Введите пароль учителя.")
                                      : closed,
                   page);
    m_loginText->setObjectName(QStringLiteral("teacherLoginText"));
    m_loginText->setWordWrap(true);
    m_loginText->setTextInteractionFlags(Qt::TextSelectableByMouse); // the command can be copied
    m_login = new QLineEdit(page);
    m_login->setObjectName(QStringLiteral("teacherLogin"));
    m_login->setPlaceholderText(QStringLiteral("Логин учителя"));
    // The login field appears only when the room asks for a login name.
    m_login->setVisible(login);
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("teacherPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Пароль"));
    // With the room closed, the password field and the enter button are hidden and a close button
    // is added in their place.
    m_password->setVisible(closed.isEmpty());
    m_enter = new QPushButton(QStringLiteral("Войти"), page);
    m_enter->setObjectName(QStringLiteral("teacherEnter"));
    m_enter->setDefault(true);
    m_enter->setVisible(closed.isEmpty());
    connect(m_enter, &QPushButton::clicked, this, &ClassDialog::enter);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_loginText);
    layout->addWidget(m_login);
    layout->addWidget(m_password);
    layout->addWidget(m_enter);
    if (!closed.isEmpty()) {
        auto* close = new QPushButton(QStringLiteral("Закрыть"), page);
        close->setObjectName(QStringLiteral("teacherClose"));
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        layout->addWidget(close, 0, Qt::AlignLeft);
    }
    // The note shows only on the plain-password page, neither with a login name asked nor with the
    // room closed.
    if (!login && closed.isEmpty()) {
        // Where the password lives: a warning while a student could replace it.
        auto* note = new QLabel(m_room.passwordNote(), page);
        note->setObjectName(QStringLiteral("teacherLoginNote"));
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(note);
    }
    layout->addStretch();
    return page;
}

// Builds page 1. The range starts at today minus 30 days up to today, taken from the injected
// Clock, but it narrows the table only while m_period is checked.
QWidget* ClassDialog::buildClass() {
    auto* page = new QWidget;
    m_period = new QCheckBox(QStringLiteral("Только уроки с"), page);
    m_period->setObjectName(QStringLiteral("classPeriod"));
    const QDate today = m_clock.today();
    m_from = new QDateEdit(today.addDays(-30), page);
    m_from->setObjectName(QStringLiteral("classFrom"));
    m_to = new QDateEdit(today, page);
    m_to->setObjectName(QStringLiteral("classTo"));
    // The dates read as the rest of the window reads them, whatever the system's language.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setLocale(russian);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    auto* save = new QPushButton(QStringLiteral("Сохранить в CSV…"), page);
    save->setObjectName(QStringLiteral("classSave"));
    connect(save, &QPushButton::clicked, this, &ClassDialog::saveCsv);
    auto* print = new QPushButton(QStringLiteral("Печать…"), page);
    print->setObjectName(QStringLiteral("classPrint"));
    connect(print, &QPushButton::clicked, this, &ClassDialog::printClass);
    auto* student = new QPushButton(QStringLiteral("Ученик…"), page);
    student->setObjectName(QStringLiteral("classStudent"));
    connect(student, &QPushButton::clicked, this, &ClassDialog::openStudent);
    // A date change reloads only while the range is in use; toggling the checkbox always reloads,
    // so unchecking it widens the table again.
    for (QDateEdit* edit : {m_from, m_to})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (m_period->isChecked())
                showClass();
        });
    connect(m_period, &QCheckBox::toggled, this, &ClassDialog::showClass);

    m_model = new QStandardItemModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // The proxy compares the raw values of SortRole, so speeds 95 and 120 sort as numbers, with 95
    // first, where their texts would put "120" first.
    m_sorted->setSortRole(SortRole);
    m_view = new QTableView(page);
    m_view->setObjectName(QStringLiteral("classGrid"));
    m_view->setModel(m_sorted);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder); // by name until the teacher picks a column
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    // Any change of current row, by mouse, keyboard or showClass()'s setCurrentIndex(), refreshes
    // the action boxes.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ClassDialog::showSelected);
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
    layout->addWidget(m_view, 1); // the grid takes the height the rows below leave
    layout->addWidget(buildActions());
    return page;
}

// Checks closedWhy() again, then tries to open the room; on a refusal or a VendrixError the login
// page stays. A refused password is cleared so it is not resent; the login name is kept until
// success.
void ClassDialog::enter() {
    try {
        // The administrator's file may have gone bad since the window opened.
        const QString closed = m_room.closedWhy();
        if (!closed.isEmpty()) {
            m_password->clear();
            m_dialogs.warning(closed);
            return;
        }
        if (!m_room.open(m_login->text(), m_password->text())) {
            m_password->clear();
            m_dialogs.warning(m_room.asksLogin() ? QStringLiteral("Неправильный логин или пароль учителя")
                                                 : QStringLiteral("Неправильный пароль учителя"));
            return;
        }
    } catch (const VendrixError& e) {
        m_dialogs.error(e.message());
        return;
    }
    m_login->clear();
    m_password->clear();
    // showClass() does nothing until the room is open, so it is called only after open()
    // succeeded.
    m_pages->setCurrentIndex(1);
    showClass();
}

// Overriding done() covers accept, reject, Escape and the close button alike; the room's error is
// swallowed so the dialog always closes.
void ClassDialog::done(int result) {
    try {
        m_room.close();
    } catch (const VendrixError&) {
        // A lost server closed the teacher's connection already.
    }
    QDialog::done(result);
}

// Without the checkbox the range is today with null from/to dates, which printTitle() reads as "no
// range"; with it, both dates are taken as the boxes show them.
ClassTable::Range ClassDialog::range() const {
    const QDate today = m_clock.today();
    if (!m_period->isChecked())
        return {today, {}, {}};
    return {today, m_from->date(), m_to->date()};
}

// Refills the grid in place: it keeps the selected student's id and the header's sort column and
// order, clears only the rows, relabels the header, appends the new rows, sorts again and
// reselects.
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
    // Read before removeRows() empties the selection; 0 when no row was current.
    const qint64 selected = selectedStudent();
    // The teacher's sort stays: the rows are replaced, the columns and their header kept.
    const int sortColumn = m_view->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = m_view->horizontalHeader()->sortIndicatorOrder();
    m_model->removeRows(0, m_model->rowCount());
    QStringList titles = ClassTable::titles();
    // The confusions are kept without dates: a range does not narrow them, and the title says so.
    if (m_period->isChecked())
        titles[ClassTable::ConfusionColumn] += QStringLiteral(" (за всё время)");
    m_model->setHorizontalHeaderLabels(titles);
    for (const ClassTable::Row& row : rows)
        m_model->appendRow(items(row));
    // Reapplies the saved sort indicator, so the teacher's column and direction hold across
    // reloads.
    m_view->sortByColumn(sortColumn, order);
    m_view->resizeColumnsToContents();
    // The student selected before stays selected; else the first row.
    const QModelIndexList found =
        m_sorted->match(m_sorted->index(0, 0), StudentRole, selected, 1, Qt::MatchExactly);
    const QModelIndex current = !found.isEmpty() ? found.first() : m_sorted->index(0, 0);
    m_view->setCurrentIndex(current);
    // Called directly because setCurrentIndex() may emit no row change, for instance with an empty
    // table, and the actions must still follow the new state.
    showSelected();
}

// Writes the sorted proxy, so the CSV rows follow the grid's order. A name without the extension
// in any letter case gets it: "class" becomes "class.csv", "CLASS.CSV" stays; writeCsv() returns
// an empty text on success.
void ClassDialog::saveCsv() {
    QString path = m_dialogs.saveFileName(QStringLiteral("Таблица CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    const QString failure = TableExport::writeCsv(*m_sorted, path);
    if (!failure.isEmpty())
        m_dialogs.error(failure);
}

// ---- The teacher's actions -------------------------------------------------------------

QWidget* ClassDialog::buildActions() {
    // Kept so showSelected() can retitle the box with the selected student's name.
    auto* box = new QGroupBox(SelectedTitle);
    box->setObjectName(QStringLiteral("classSelected"));
    m_selectedBox = box;
    // A number out of its box's range is refused with the range named, as on the registration.
    const auto spin = [this, box](const char* name, const QString& caption, int minimum, int maximum) {
        auto* s = new RangeSpinBox(caption, minimum, maximum, box);
        s->setObjectName(QString::fromLatin1(name));
        connect(s, &RangeSpinBox::refused, this,
                [this](const QString& message) { m_dialogs.warning(message); });
        return s;
    };
    // Ranges: speed 20–500, arrhythmia 0–50, error share 0–20, exercise 1 to
    // TeacherRoom::LastExercise.
    m_speedNorm = spin("classSpeedNorm", QStringLiteral("Скорость"), 20, 500);
    m_rhythmNorm = spin("classRhythmNorm", QStringLiteral("Аритмия"), 0, 50);
    m_errorNorm = spin("classErrorNorm", QStringLiteral("% ошибок"), 0, 20);
    m_exercise =
        spin("classExerciseNumber", QStringLiteral("Следующее упражнение"), 1, TeacherRoom::LastExercise);
    m_temporary = new QLineEdit(box);
    m_temporary->setObjectName(QStringLiteral("classTemporaryPassword"));
    m_temporaryAgain = new QLineEdit(box);
    m_temporaryAgain->setObjectName(QStringLiteral("classTemporaryPasswordAgain"));
    for (QLineEdit* edit : {m_temporary, m_temporaryAgain})
        edit->setEchoMode(QLineEdit::Password);
    m_temporary->setPlaceholderText(QStringLiteral("Временный пароль"));
    m_temporaryAgain->setPlaceholderText(QStringLiteral("Ещё раз"));

    // A click leaves the focus in the box it acts on: the box's number is checked by the action
    // itself, with one message if it is refused.
    const auto button = [box](const char* name, const QString& text) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(QString::fromLatin1(name));
        // Tab focus only, so a mouse click leaves the focus in the box being edited.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    QPushButton* norms = button("classNorms", QStringLiteral("Изменить нормативы"));
    QPushButton* exercise = button("classExercise", QStringLiteral("Назначить упражнение"));
    QPushButton* reset = button("classResetPassword", QStringLiteral("Сбросить пароль"));
    QPushButton* remove = button("classDelete", QStringLiteral("Удалить ученика…"));
    connect(norms, &QPushButton::clicked, this, &ClassDialog::changeNorms);
    connect(exercise, &QPushButton::clicked, this, &ClassDialog::changeExercise);
    connect(reset, &QPushButton::clicked, this, &ClassDialog::resetPassword);
    connect(remove, &QPushButton::clicked, this, &ClassDialog::deleteStudent);

    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Скорость, зн/мин"), box), 0, 0);
    grid->addWidget(m_speedNorm, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Аритмия, %"), box), 0, 2);
    grid->addWidget(m_rhythmNorm, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ошибки, %"), box), 0, 4);
    grid->addWidget(m_errorNorm, 0, 5);
    grid->addWidget(norms, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("Следующее упражнение"), box), 1, 0, 1, 2);
    grid->addWidget(m_exercise, 1, 2);
    grid->addWidget(exercise, 1, 3, 1, 2);
    grid->addWidget(remove, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Забытый пароль"), box), 2, 0, 1, 2);
    grid->addWidget(m_temporary, 2, 2, 1, 2);
    grid->addWidget(m_temporaryAgain, 2, 4, 1, 2);
    grid->addWidget(reset, 2, 6);
    // The empty column 7 takes the spare width, keeping the controls packed to the left.
    grid->setColumnStretch(7, 1);
    // Every widget that acts on one student, enabled and disabled together by showSelected().
    m_studentActions = {m_speedNorm,      m_rhythmNorm, m_errorNorm, m_exercise, m_temporary,
                        m_temporaryAgain, norms,        exercise,    reset,      remove};

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(buildTeacherPassword());
    return row;
}

QWidget* ClassDialog::buildTeacherPassword() {
    auto* box = new QGroupBox(QStringLiteral("Пароль учителя"));
    // Changed where it is kept, never here: by the computer's administrator, or the server's.
    auto* why = new QLabel(m_room.passwordNote(), box);
    why->setObjectName(QStringLiteral("teacherPasswordWhy"));
    why->setWordWrap(true);
    why->setTextInteractionFlags(Qt::TextSelectableByMouse);
    why->setMinimumWidth(280);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(why);
    layout->addStretch();
    return box;
}

// Reads the id from column 0 of the current row; an invalid index, or a cell without StudentRole,
// gives 0.
qint64 ClassDialog::selectedStudent() const {
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return 0;
    return m_sorted->index(current.row(), 0).data(StudentRole).toLongLong();
}

QString ClassDialog::selectedName() const {
    const QModelIndex current = m_view->currentIndex();
    // The name is column 0's display text; an empty string without a current row.
    return current.isValid() ? m_sorted->index(current.row(), 0).data().toString() : QString();
}

// Enabling the actions and retitling the box come first, so they follow the selection even when
// the room is closed or the read below fails.
void ClassDialog::showSelected() {
    const qint64 student = selectedStudent();
    for (QWidget* w : std::as_const(m_studentActions))
        w->setEnabled(student != 0);
    m_selectedBox->setTitle(student != 0 ? SelectedTitle + QStringLiteral(": ") + selectedName()
                                         : SelectedTitle);
    if (student == 0 || !m_room.isOpen())
        return;
    try {
        // Norms are read from the room on each selection, but the exercise comes from the grid's
        // column 1, clamped to 1..LastExercise for showValue(): a missing or zero value shows as
        // 1.
        const TeacherRoom::Norms norms = m_room.norms(student);
        m_speedNorm->showValue(norms.skorost);
        m_rhythmNorm->showValue(norms.aritm);
        m_errorNorm->showValue(norms.error);
        const QModelIndex current = m_view->currentIndex();
        m_exercise->showValue(
            qBound(1, m_sorted->index(current.row(), 1).data(SortRole).toInt(), TeacherRoom::LastExercise));
    } catch (const VendrixError& e) {
        m_dialogs.error(e.message());
    }
}

// Every student action goes through here. No selection gives a warning and runs nothing; otherwise
// the change runs, a VendrixError is shown, and the table is reloaded and studentsChanged emitted
// even after an error.
void ClassDialog::changeStudent(const std::function<void(qint64)>& change) {
    const qint64 student = selectedStudent();
    if (student == 0) {
        m_dialogs.warning(QStringLiteral("Выберите ученика в таблице"));
        return;
    }
    try {
        change(student);
    } catch (const VendrixError& e) { // a store's error as well
        m_dialogs.error(e.message());
    }
    // The tables as they are now, whether the change was made or refused.
    showClass();
    emit studentsChanged();
}

void ClassDialog::changeNorms() {
    // The boxes are checked in turn and the chain stops at the first refusal, so one message is
    // shown: with the speed refused, the other two are not checked.
    const std::optional<int> speed = m_speedNorm->checkedValue();
    const std::optional<int> rhythm = speed ? m_rhythmNorm->checkedValue() : std::nullopt;
    const std::optional<int> errors = rhythm ? m_errorNorm->checkedValue() : std::nullopt;
    if (!errors)
        return; // refused, and said why
    const QString name = selectedName();
    // The lambda captures locals by reference; it is safe only because changeStudent() runs it at
    // once, before this method returns.
    changeStudent([&](qint64 student) {
        m_room.setNorms(student, {*speed, *rhythm, *errors});
        m_dialogs.information(
            QStringLiteral("Нормативы ученика «%1» сохранены: скорость %2 зн/мин, аритмия %3 %, ошибки %4 %.")
                .arg(name)
                .arg(*speed)
                .arg(*rhythm)
                .arg(*errors));
    });
}

void ClassDialog::changeExercise() {
    const std::optional<int> exercise = m_exercise->checkedValue();
    if (!exercise)
        return;
    const QString name = selectedName();
    changeStudent([&](qint64 student) {
        m_room.setExercise(student, *exercise);
        m_dialogs.information(
            QStringLiteral("Ученику «%1» назначено упражнение %2.").arg(name).arg(*exercise));
    });
}

void ClassDialog::resetPassword() {
    // The fields are checked before the selection, so an empty or mismatched pair is refused even
    // with no row selected.
    if (m_temporary->text().isEmpty()) {
        m_dialogs.warning(QStringLiteral("Введите временный пароль дважды"));
        return;
    }
    if (m_temporary->text() != m_temporaryAgain->text()) {
        m_dialogs.warning(QStringLiteral("Пароли не совпадают"));
        return;
    }
    const QString name = selectedName();
    const QString temporary = m_temporary->text();
    // Both fields are cleared before the change runs, whether it then succeeds or fails; the
    // password is kept only in the local copy.
    m_temporary->clear();
    m_temporaryAgain->clear();
    changeStudent([&](qint64 student) {
        m_room.resetPassword(student, temporary);
        m_dialogs.information(QStringLiteral("Пароль ученика «%1» сброшен. Войдя с временным паролем, он "
                                             "выберет себе новый.")
                                  .arg(name));
    });
}

// The selection is checked before the confirmation so no question is asked about nobody;
// changeStudent() checks it again.
void ClassDialog::deleteStudent() {
    const QString name = selectedName();
    if (selectedStudent() == 0) {
        m_dialogs.warning(QStringLiteral("Выберите ученика в таблице"));
        return;
    }
    if (!m_dialogs.askYesNo(QStringLiteral("Подтверждение удаления пользователя"),
                            QStringLiteral("Действительно хотите удалить ученика «%1» со всей его "
                                           "статистикой?")
                                .arg(name)))
        return;
    changeStudent([&](qint64 student) {
        // False means the student is busy on another computer; the table is reloaded all the same.
        if (!m_room.deleteStudent(student))
            m_dialogs.warning(QStringLiteral("Ученик «%1» сейчас занимается на другом компьютере. Удалить "
                                             "его можно, когда он закончит урок.")
                                  .arg(name));
    });
}

// Nothing is returned with the room closed (silently), with no selection (told), with the student
// gone (warned) or on a VendrixError (shown).
std::optional<ReportCard::Data> ClassDialog::selectedCard() {
    if (!m_room.isOpen())
        return std::nullopt;
    const qint64 id = selectedStudent();
    if (id == 0) {
        m_dialogs.information(QStringLiteral("Выберите ученика в таблице."));
        return std::nullopt;
    }
    try {
        // The card is read from the store by id, as of the Clock's today, not from the grid's row.
        std::optional<ReportCard::Data> card = ReportCard::read(m_store, id, m_clock.today());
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
    // A set bound adds ", уроки с" and both dates to the title; range() sets both bounds or
    // neither.
    QString title = QStringLiteral("Класс на %1").arg(Format::shortDate(r.today));
    if (!r.from.isNull() || !r.to.isNull())
        title += QStringLiteral(", уроки с %1 по %2").arg(Format::shortDate(r.from), Format::shortDate(r.to));
    return title;
}

void ClassDialog::printClass() {
    if (!m_room.isOpen())
        return;
    // The print dialog opens with A4 landscape at high resolution already chosen.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Класс"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать таблицы класса"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Prints the sorted proxy in the grid's order under printTitle(); render() returning false is
    // the only failure reported.
    if (!ClassPrint::render(printer, *m_sorted, printTitle()))
        m_dialogs.error(QStringLiteral("Не удалось напечатать таблицу класса."));
}
