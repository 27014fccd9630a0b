#include "LayoutGuard.h"

#include "store/KeyRows.h"

const QString LayoutGuard::WarningText = QStringLiteral(
    "Включена латинская раскладка — переключитесь на русскую (обычно Alt+Shift или Ctrl+Shift)");

namespace {
bool isLatinLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// A printable ASCII sign other than the space: what a key of the Latin layout types.
bool isLatinSign(QChar c) {
    return c.unicode() > 0x20 && c.unicode() < 0x7f;
}

bool isCyrillic(QChar c) {
    return c.script() == QChar::Script_Cyrillic;
}
} // namespace

int LayoutGuard::physicalKey(quint32 scanCode) {
    // X11 keycodes of the evdev driver: the digit row 10..21 with the key left of 1 at 49 and
    // the backslash at 51, the three letter rows 24..35, 38..48 and 52..61, the space 65.
    if (scanCode == 49)
        return 1;
    if (scanCode >= 10 && scanCode <= 21)
        return int(scanCode) - 10 + 2;
    if (scanCode == 51)
        return 14;
    if (scanCode >= 24 && scanCode <= 35)
        return int(scanCode) - 24 + 15;
    if (scanCode >= 38 && scanCode <= 48)
        return int(scanCode) - 38 + 27;
    if (scanCode >= 52 && scanCode <= 61)
        return int(scanCode) - 52 + 38;
    if (scanCode == 65)
        return SpaceKey;
    return 0;
}

bool LayoutGuard::check(quint32 scanCode, const QString& text, QChar expected) {
    if (text.size() != 1)
        return false;
    const QChar typed = text.at(0);
    if (isCyrillic(typed)) {
        setWarning(false);
        return false;
    }
    const int key = physicalKey(scanCode);
    if (key < 1 || key > KeyRows::KeyCount)
        return false;
    const auto& rows = KeyRows::all();
    const QChar lower = rows[key - 1].character;
    const QChar upper = rows[KeyRows::KeyCount + key - 1].character;
    if (typed == lower || typed == upper) {
        // The key typed its Russian character (a digit, a sign both layouts share): the layout
        // is Russian, or cannot be told from this key.
        if (!isLatinSign(typed))
            setWarning(false);
        return false;
    }
    // A text with Latin letters is typed in the Latin layout: those keys count as ever.
    if (expected.isNull() || typed == expected || isLatinLetter(expected) || !isLatinSign(typed))
        return false;
    ++m_setAside;
    setWarning(true);
    return true;
}

void LayoutGuard::reset() {
    m_setAside = 0;
    setWarning(false);
}

void LayoutGuard::setWarning(bool shown) {
    if (m_warning == shown)
        return;
    m_warning = shown;
    emit warningChanged(shown);
}
