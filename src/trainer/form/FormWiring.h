#pragma once

#include "platform/ControlName.h"

#include <QHash>
#include <QString>
#include <functional>

class Trainer;
class FormModel;
class Navigation;

// The window's controls wired to the trainer's parts: the handler that a click on a control
// runs, the steps that run when a tab is shown or left, and the start state of the controls
// that belong to the whole window.
class FormWiring {
public:
    using Clicks = QHash<ControlName, std::function<void()>>;

    // Sets the tabs' show and leave steps of `trainer` and returns its click handlers by name.
    static Clicks wire(Trainer& trainer);
    // Only the student tab visible, the lesson panel and the status panels blank.
    static void initControls(FormModel& form);
    // The status panel's line about the lab's server (blank when there is nothing to say).
    static void showServerState(FormModel& form, const QString& text);

    // The tabs by what they hold.
    static bool isStudentTab(ControlName tab);
    static bool studentTabShown(const Navigation& nav);
    static bool lessonTabShown(const Navigation& nav);
    static void showStudentTabOnly(Navigation& nav);
};
