#pragma once

#include "platform/ControlName.h"

#include <QHash>
#include <functional>

class Trainer;
class FormModel;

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
};
