#pragma once

#include "store/Table.h"

// Runs `read`, which may filter `table` as it needs, and gives the table its filter back
// afterwards, whatever happens: the window's views stay as they were.
template <typename F> auto keepingView(Table& table, F read) {
    const QString shown = table.filter();
    try {
        auto result = read();
        table.setFilter(shown);
        return result;
    } catch (...) {
        table.setFilter(shown);
        throw;
    }
}
