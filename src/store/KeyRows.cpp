/*
 * Builds the table of per-key rows once and answers lookups on it. all() hands out the array.
 * rowOf maps a character to its position through a hash built from that array on first use. hasRow
 * rests on rowOf, and shown names only the space.
 */
#include "KeyRows.h"

#include <QHash>

namespace KeyRows {

namespace {
struct Key {
    char16_t lower, upper;
    int finger;
};
// Each entry gives one key's two characters and the finger that types both; its position k fixes
// both of its rows, k and KeyCount + k.
constexpr Key keys[KeyCount] = {
    {u'ё', u'Ё', 1}, {u'1', u'!', 1},  {u'2', u'"', 1}, {u'3', u'№', 2}, {u'4', u';', 3}, {u'5', u'%', 4},
    {u'6', u':', 4}, {u'7', u'?', 5},  {u'8', u'*', 5}, {u'9', u'(', 6}, {u'0', u')', 7}, {u'-', u'_', 8},
    {u'=', u'+', 8}, {u'\\', u'/', 8}, {u'й', u'Й', 1}, {u'ц', u'Ц', 2}, {u'у', u'У', 3}, {u'к', u'К', 4},
    {u'е', u'Е', 4}, {u'н', u'Н', 5},  {u'г', u'Г', 5}, {u'ш', u'Ш', 6}, {u'щ', u'Щ', 7}, {u'з', u'З', 8},
    {u'х', u'Х', 8}, {u'ъ', u'Ъ', 8},  {u'ф', u'Ф', 1}, {u'ы', u'Ы', 2}, {u'в', u'В', 3}, {u'а', u'А', 4},
    {u'п', u'П', 4}, {u'р', u'Р', 5},  {u'о', u'О', 5}, {u'л', u'Л', 6}, {u'д', u'Д', 7}, {u'ж', u'Ж', 8},
    {u'э', u'Э', 8}, {u'я', u'Я', 1},  {u'ч', u'Ч', 2}, {u'с', u'С', 3}, {u'м', u'М', 4}, {u'и', u'И', 4},
    {u'т', u'Т', 5}, {u'ь', u'Ь', 5},  {u'б', u'Б', 6}, {u'ю', u'Ю', 7}, {u'.', u',', 8},
};

std::array<KeyRow, RowCount> build() {
    std::array<KeyRow, RowCount> rows{};
    for (int k = 0; k < KeyCount; ++k) {
        rows[k] = {QChar(keys[k].lower), keys[k].finger};
        rows[KeyCount + k] = {QChar(keys[k].upper), keys[k].finger};
    }
    // The last row, 94, is the space, typed with the thumbs; for example '1' at k = 1 gets row 1
    // and '!' gets row 48.
    rows[RowCount - 1] = {QChar(u' '), 9};
    return rows;
}
} // namespace

const std::array<KeyRow, RowCount>& all() {
    static const std::array<KeyRow, RowCount> rows = build();
    return rows;
}

int rowOf(QChar character) {
    // Built on first call from all(), so the hash and the array always agree; a character with no
    // key gives -1.
    static const QHash<QChar, int> index = [] {
        QHash<QChar, int> h;
        for (int i = 0; i < RowCount; ++i)
            h.insert(all()[i].character, i);
        return h;
    }();
    return index.value(character, -1);
}

bool hasRow(QChar character) {
    return rowOf(character) >= 0;
}

QString shown(QChar character) {
    return character == QLatin1Char(' ') ? QStringLiteral("пробел") : QString(character);
}

} // namespace KeyRows
