#pragma once

#include "stats/ReportCard.h"
#include "trainer/TeacherRoom.h"

#include <QDialog>

class Dialogs;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class TableStore;

// «Класс»: the teacher's room. It first asks for the teacher's password (a new one, twice, at
// the first opening); then it shows the class table, sortable by any column, narrowed to a
// date range, and saves it as CSV or prints it. A student's row opens the teacher's view of him
// (classStudent, or a double click).
class ClassDialog : public QDialog {
    Q_OBJECT
public:
    ClassDialog(TableStore& store, Dialogs& dialogs, PasswordHash passwords = PasswordHash(),
                QWidget* parent = nullptr);

    // Reads the class table again (after a change of the range).
    void showClass();
    const QSortFilterProxyModel& grid() const { return *m_sorted; }
    // The student of the grid's current row: his card in the teacher's view (modal).
    void openStudent();
    // The class table as shown, on a printer chosen in the system's print dialog.
    void printClass();
    // The title printed over the class table: the date and the range counted.
    QString printTitle() const;

private:
    QWidget* buildLogin();
    QWidget* buildClass();
    void enter();
    void saveCsv();
    ClassTable::Range range() const;
    // The card of the student in the grid's current row, from the open room; nothing (and said
    // why) otherwise.
    std::optional<ReportCard::Data> selectedCard();

    TeacherRoom m_room;
    TableStore& m_store;
    Dialogs& m_dialogs;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_loginText = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_again = nullptr;
    QPushButton* m_enter = nullptr;
    QCheckBox* m_period = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* m_view = nullptr;
};
