#pragma once

#include <QtGlobal>

// What a control's text means to the reader; the window gives each tone its colour.
enum class Tone : quint8 {
    Normal,  // as the window made the control
    Good,    // a result within its norm, a passed exercise
    Bad,     // a result outside its norm, a failed exercise
    Warning, // an exercise that was not finished
};
