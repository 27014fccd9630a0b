#pragma once

#include "trainer/Trainer.h"

#include <functional>

class FormModel;
class TableStore;
class WeakSpots;

// What a statistics page needs from the trainer: the model of the controls, the tables its
// grids show, and the click handlers of its buttons (the page runs them itself).
struct StatsServices {
    FormModel& form;
    TableStore& store;
    std::function<bool(ControlName)> click;
    WeakSpots* weak = nullptr; // the confusions and slow pairs, where the page shows them

    static StatsServices of(Trainer& trainer) {
        return {trainer.form(), trainer.store(), [&trainer](ControlName name) { return trainer.click(name); },
                &trainer.weakSpots()};
    }
};
