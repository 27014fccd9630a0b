/*
 * Appends each typed character or line break as a run carrying the current mark, and signals every
 * change so the window can mirror it.
 */
#include "TypingField.h"

void TypingField::insert(QChar character) {
    m_content.append({character, m_mark});
    emit inserted(character, m_mark);
}

void TypingField::newLine() {
    m_content.append({QLatin1Char('\n'), m_mark});
    emit inserted(QLatin1Char('\n'), m_mark);
}

void TypingField::erase() {
    // Erasing an empty field does nothing and emits no signal.
    if (m_content.isEmpty())
        return;
    m_content.removeLast();
    emit erased();
}

void TypingField::clear() {
    m_content.clear();
    emit cleared();
}

QString TypingField::text() const {
    QString t;
    t.reserve(m_content.size());
    for (const Run& r : m_content)
        t.append(r.character);
    return t;
}
