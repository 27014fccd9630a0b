#pragma once

#include <QString>

// What one entry of the keyboard map shows: a key's character and its three figures (clicks,
// errors, reaction time, or their shares), and whether the key went untyped in the exercise.
// The space bar has no character and is never marked untyped.
struct KeyFigures {
    QString character;
    QString clicks;
    QString errors;
    QString time;
    bool untyped = false;
    friend bool operator==(const KeyFigures&, const KeyFigures&) = default;
};

// The keyboard of the statistics map: 47 character keys, then the space bar, and the rule that
// ties a key to its rows in bukva.db / bukva2.db.
class KeyboardMap {
public:
    static constexpr int KeyCount = 47;
    // The map's entries: the 47 keys in key order, the space bar last.
    static constexpr int EntryCount = KeyCount + 1;
    static constexpr int SpaceEntry = KeyCount; // index of the space bar among the entries

    // The finger (1..8) that presses key k (1..47); both layers of a key share it.
    static int finger(int k);

    // 1-based row, in creation order, of the student's per-key rows that key k shows;
    // the space bar always shows the last row.
    static int tableRow(int k, bool shiftLayer) { return shiftLayer ? KeyCount + k : k; }
    static constexpr int SpaceTableRow = 95;
};
