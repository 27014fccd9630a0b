#include "KeyboardMap.h"

#include "store/KeyRows.h"

int KeyboardMap::finger(int k) {
    // The lower layer's row tells it.
    return KeyRows::all()[k - 1].finger;
}
