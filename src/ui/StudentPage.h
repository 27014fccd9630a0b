#pragma once

#include "platform/ControlName.h"

#include <QWidget>

class StudentList;

// The student tab tbsh3: the student list with its navigator, the password box, the four
// action buttons and the registration group. Only builds the widgets; the window binds them.
class StudentPage : public QWidget {
    Q_OBJECT
public:
    explicit StudentPage(QWidget* parent = nullptr);
    StudentList* list() const { return m_list; }

signals:
    // "DBNavigator2.First", ".Prior", ".Next", ".Last".
    void navigatorClicked(ControlName name);

private:
    void buildNavigator();
    void buildAccess();
    void buildRegistration();

    StudentList* m_list;
};
