#pragma once

#include "lesson/LessonProgress.h"
#include "platform/ControlName.h"

#include <QHash>
#include <QObject>
#include <functional>

class FormModel;
class LessonEngine;

// The lesson's controls: what the lesson tells (its progress and heading) is put onto the form
// model, and the lesson tab's clicks and edits become calls of the lesson. Only mapping: the
// lesson decides.
class LessonForm : public QObject {
    Q_OBJECT
public:
    LessonForm(FormModel& form, LessonEngine& engine);

    // The start values of the lesson's controls, and the engine's start state onto them.
    void initControls();
    // The click handlers of the lesson tab's check boxes, radio buttons and "Пауза".
    void addClicks(QHash<ControlName, std::function<void()>>& clicks);

private:
    void show(const LessonProgress& p);
    void showFigures(const LessonProgress& p);
    void showOptions(const LessonProgress& p);
    void showHeading(const LessonHeading& h);
    void showExercise();
    void follow(ControlName name, int property);

    FormModel& m_form;
    LessonEngine& m_engine;
    LessonProgress m_shown; // what the controls show, to write only what changed
    bool m_fresh = true;    // nothing shown yet: everything is written
};
