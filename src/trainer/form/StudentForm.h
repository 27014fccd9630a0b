#pragma once

#include "platform/ControlName.h"
#include "students/Assessment.h"

#include <QList>
#include <QObject>

class FormModel;
class StudentRegistry;

// The student tab and the assessment on the window's controls: their start values, the
// registry's and the assessment's values put onto the controls, and the actions of the tab
// called with what the user typed into its boxes.
class StudentForm : public QObject {
    Q_OBJECT
public:
    StudentForm(FormModel& form, StudentRegistry& registry, Assessment& assessment);

    // The start values of the student tab's controls.
    void initControls();

    void registerStudent();
    void startNextExercise();
    bool acceptFileLesson();
    void showStatistics();
    void deleteStudent();
    void changePassword();
    void passwordTyped();
    // The verdict of the lesson that just ended, on the statistics tab's controls.
    void judgeExercise();

    // btnGo, btnDeleteuser, btnLoad, btnStat, btnChangePassword: the actions that need a student.
    static const QList<ControlName>& actionButtons();

private:
    QString password() const;

    FormModel& m_form;
    StudentRegistry& m_registry;
    Assessment& m_assessment;
};
