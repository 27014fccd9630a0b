/*
 * Maps characters to the lesson keyboard's keys, fingers and Shift keys through the per-key rows
 * of KeyRows: the lower layer first, then the shifted layer, with the space bar in the last row.
 * The static helpers only read those rows. follow, flash and setLabelsShown keep the hint, the
 * flashed key and the label switch. Each of them emits changed with just the keys whose look
 * moved, so the window repaints only those.
 */
#include "LessonKeyboard.h"

#include "lesson/LessonState.h"
#include "store/KeyRows.h"

namespace {
// A capital or shifted sign is typed with the Shift of the other hand.
int shiftFor(int finger) {
    // Fingers 1..4 are the left hand, so a character under finger 2 gets RightShift.
    return finger <= 4 ? LessonKeyboard::RightShift : LessonKeyboard::LeftShift;
}
} // namespace

int LessonKeyboard::keyOf(QChar character) {
    const int row = KeyRows::rowOf(character);
    if (row < 0)
        return 0;
    // The last row of KeyRows is the space bar, which has no layer.
    if (row == KeyRows::RowCount - 1)
        return Space;
    // Both layers fold onto one key: row KeyCount + 2 of the shifted layer gives key 3, as row 2
    // does.
    return row % KeyRows::KeyCount + 1;
}

LessonKeyboard::Hint LessonKeyboard::hintFor(QChar expected) {
    const int row = KeyRows::rowOf(expected);
    if (row < 0)
        return {};
    const int finger = KeyRows::all()[row].finger;
    // Only rows of the shifted layer need a Shift; the space bar in the last row never does.
    const bool upper = row >= KeyRows::KeyCount && row < KeyRows::RowCount - 1;
    return {keyOf(expected), finger, upper ? shiftFor(finger) : 0};
}

LessonKeyboard::Hint LessonKeyboard::enterHint() {
    return {Enter, 8, 0};
}

int LessonKeyboard::fingerOf(int key) {
    if (key >= 1 && key <= KeyRows::KeyCount)
        return KeyRows::all()[key - 1].finger;
    switch (key) {
    case Space:
        // The space bar takes finger 9, the thumb in fingerName's table.
        return 9;
    case LeftShift:
        return 1;
    case RightShift:
    case Enter:
        return 8;
    default:
        return 0;
    }
}

QString LessonKeyboard::fingerName(int finger) {
    static const QString names[] = {
        QString(),
        QStringLiteral("левый мизинец"),
        QStringLiteral("левый безымянный"),
        QStringLiteral("левый средний"),
        QStringLiteral("левый указательный"),
        QStringLiteral("правый указательный"),
        QStringLiteral("правый средний"),
        QStringLiteral("правый безымянный"),
        QStringLiteral("правый мизинец"),
        QStringLiteral("большой палец"),
    };
    // Entry 0 is empty so that finger numbers index the table directly; any number outside 1..9
    // also gives an empty name.
    return finger >= 1 && finger <= 9 ? names[finger] : QString();
}

QString LessonKeyboard::lowerLabel(int key) {
    if (key >= 1 && key <= KeyRows::KeyCount)
        return QString(KeyRows::all()[key - 1].character);
    if (key == LeftShift || key == RightShift)
        return QStringLiteral("Shift");
    if (key == Enter)
        return QStringLiteral("Enter");
    return QString();
}

QString LessonKeyboard::upperLabel(int key) {
    if (key >= 1 && key <= KeyRows::KeyCount)
        return QString(KeyRows::all()[KeyRows::KeyCount + key - 1].character);
    return QString();
}

bool LessonKeyboard::isHomeKey(int key) {
    return key == 30 || key == 33; // а and о
}

void LessonKeyboard::follow(const LessonState& s) {
    Hint next;
    // Column is 1-based; outside the line the hint stays default, key 0, meaning nothing is
    // awaited.
    if (s.AwaitingEnter)
        next = enterHint();
    else if (s.Column >= 1 && s.Column <= s.CurrentLine.size())
        next = hintFor(s.CurrentLine.at(s.Column - 1));
    if (next == m_hint)
        return;
    // Old and new key and Shift are all listed, so the old highlight is cleared while the new one
    // is painted; the caption is added only when the finger changed.
    QList<int> keys{m_hint.key, m_hint.shift, next.key, next.shift};
    if (next.finger != m_hint.finger)
        keys << FingerCaption;
    m_hint = next;
    emit changed(keys);
}

void LessonKeyboard::flash(int key) {
    if (key == m_flashed)
        return;
    // The previous key goes out with the new one so that its flash is painted away.
    const int was = m_flashed;
    m_flashed = key;
    emit changed({was, key});
}

void LessonKeyboard::setLabelsShown(bool shown) {
    if (shown == m_labelsShown)
        return;
    m_labelsShown = shown;
    QList<int> all;
    // Every label changes, so all keys 1..LastKey are listed; FingerCaption is not, since the
    // finger name stays.
    for (int key = 1; key <= LastKey; ++key)
        all << key;
    emit changed(all);
}
