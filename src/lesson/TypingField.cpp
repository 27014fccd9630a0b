#include "TypingField.h"

void TypingField::insert(QChar character) {
    m_content.append({character, m_color});
    emit inserted(character, m_color);
}

void TypingField::newLine() {
    m_content.append({QLatin1Char('\n'), m_color});
    emit inserted(QLatin1Char('\n'), m_color);
}

void TypingField::erase() {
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
