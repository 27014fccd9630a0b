#pragma once

#include "stats/ReportCard.h"
#include "trainer/TeacherRoom.h"

#include <QDialog>
#include <functional>

class Clock;
class Dialogs;
class QCheckBox;
class QGroupBox;
class RangeSpinBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class TableStore;

// «Класс»: the teacher's room. It first asks for the teacher's password (or says why the room
// stays closed: none set by the computer's administrator); then it shows the class table,
// sortable by any column, narrowed to a date range, and saves it as CSV or prints it. Below the
// grid, the teacher acts on the selected student (norms, next exercise, a temporary password,
// deletion), and is told who changes the teacher's password; a student's row opens the teacher's
// view of him (classStudent, or a double click).
class ClassDialog : public QDialog {
    Q_OBJECT
public:
    // `teacherFile`: the administrator's file of the teacher's password (see TeacherRoom).
    ClassDialog(TableStore& store, Dialogs& dialogs, Clock& clock, PasswordHash passwords = PasswordHash(),
                const QString& teacherFile = QString(), QWidget* parent = nullptr);

    // Reads the class table again (after a change of the range).
    void showClass();
    const QSortFilterProxyModel& grid() const { return *m_sorted; }
    // The student of the grid's current row: his card in the teacher's view (modal).
    void openStudent();
    // The class table as shown, on a printer chosen in the system's print dialog.
    void printClass();
    // The title printed over the class table: the date and the range counted.
    QString printTitle() const;
    // Closing the window closes the room (and the teacher's login on the server).
    void done(int result) override;

signals:
    // A student was changed or deleted: the student list of the main window is shown anew.
    void studentsChanged();

private:
    QWidget* buildLogin();
    QWidget* buildClass();
    void enter();
    void saveCsv();
    ClassTable::Range range() const;
    // The card of the student in the grid's current row, from the open room; nothing (and said
    // why) otherwise.
    std::optional<ReportCard::Data> selectedCard();

    // The row of actions under the grid, for the selected student and for the teacher.
    QWidget* buildActions();
    // Who changes the teacher's password.
    QWidget* buildTeacherPassword();
    // The student of the grid's current row (0: none), and his name.
    qint64 selectedStudent() const;
    QString selectedName() const;
    // The selected student's norms and exercise are put into the boxes.
    void showSelected();
    // Runs a change of the selected student, shows its error, reads the class again and keeps
    // the student selected.
    void changeStudent(const std::function<void(qint64)>& change);
    void changeNorms();
    void changeExercise();
    void resetPassword();
    void deleteStudent();

    TeacherRoom m_room;
    TableStore& m_store;
    Dialogs& m_dialogs;
    Clock& m_clock;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_loginText = nullptr;
    QLineEdit* m_login = nullptr; // the teacher's login name, where the server checks it
    QLineEdit* m_password = nullptr;
    QPushButton* m_enter = nullptr;
    QCheckBox* m_period = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* m_view = nullptr;
    QGroupBox* m_selectedBox = nullptr; // titled with the selected student's name
    RangeSpinBox* m_speedNorm = nullptr;
    RangeSpinBox* m_rhythmNorm = nullptr;
    RangeSpinBox* m_errorNorm = nullptr;
    RangeSpinBox* m_exercise = nullptr;
    QLineEdit* m_temporary = nullptr;
    QLineEdit* m_temporaryAgain = nullptr;
    QList<QWidget*> m_studentActions; // enabled only with a student selected
};
