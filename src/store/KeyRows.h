#pragma once

#include <QChar>
#include <QString>
#include <array>

// The 95 per-key rows every student has in bukva.db and bukva2.db, in creation order:
// the 47 character keys in their lower layer, the same keys in their upper layer, then the space.
struct KeyRow {
    QChar character;
    int finger; // 1-4 left hand little to index, 5-8 right hand index to little, 9 thumbs
};

namespace KeyRows {
inline constexpr int KeyCount = 47;
inline constexpr int RowCount = 95;
const std::array<KeyRow, RowCount>& all();
// 0-based row of a character, or -1 when no key types it.
int rowOf(QChar character);
bool hasRow(QChar character);
// A key as a text names it: the space by its name, which shows where a blank would not.
QString shown(QChar character);
} // namespace KeyRows
