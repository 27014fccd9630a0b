#pragma once

#include <functional>

class TableStore;
class FormModel;
class Clock;
class Sound;
class Dialogs;
class Navigation;
class Session;
struct LessonState;

// What every part of the trainer's logic works with: the tables, the model of the controls,
// the shared lesson record, navigation among the tabs, the narrow platform services, and the
// student signed in at the machine.
// The trainer owns all of them; tests build one with fakes.
struct Context {
    TableStore& store;
    FormModel& form;
    LessonState& lesson;
    Navigation& nav;
    Clock& clock;
    Sound& sound;
    Dialogs& dialogs;
    Session& session;

    // Steps that one part calls in another; the trainer fills them when it wires the parts.
    struct Hooks {
        std::function<void()> showExerciseMap; // draw the keyboard map from StatSource
        std::function<void()> judgeExercise;   // judge the finished exercise
        // Add the current exercise to the summary; above 0, also move the student on to that
        // exercise in the same change.
        std::function<void(int nextExercise)> addToSummary;
        std::function<void()> clearProgress; // blank the lesson-progress panel
    } hooks;
};
