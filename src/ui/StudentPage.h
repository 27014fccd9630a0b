#pragma once

#include "platform/ControlName.h"

#include <QWidget>

class QLineEdit;
class StudentList;

// The student tab tbsh3: the student list with its navigator, the password box, the four
// action buttons and the registration group. Only builds the widgets; the window binds them.
class StudentPage : public QWidget {
    Q_OBJECT
public:
    explicit StudentPage(QWidget* parent = nullptr);
    StudentList* list() const { return m_list; }

    static constexpr int PasswordLimit = 10;
    // Keeps a password box to PasswordLimit characters and says so beside it when more are typed.
    static void limitPassword(QLineEdit* edit);

signals:
    // "DBNavigator2.First", ".Prior", ".Next", ".Last".
    void navigatorClicked(ControlName name);
    // A norm typed outside its range or not a whole number was refused; the window shows why.
    void inputRefused(const QString& message);

private:
    void buildNavigator();
    void buildAccess();
    void buildRegistration();

    StudentList* m_list;
};
