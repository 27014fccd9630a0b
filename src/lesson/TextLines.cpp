#include "TextLines.h"

QStringList TextLines::wrap(const QString& text) {
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList result;
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Walked by position: a paragraph of a big file may be millions of characters long.
        qsizetype from = 0;
        while (paragraph.size() - from > Width) {
            // Break after the last space that still fits on the line (a space in column 73
            // stays at the end of the line too); with no space the word is cut.
            const qsizetype space = QStringView(paragraph).mid(from, Width + 1).lastIndexOf(QLatin1Char(' '));
            const qsizetype cut = space < 0 ? Width : space + 1;
            result.append(paragraph.mid(from, cut));
            from += cut;
        }
        // A break after a space in column 73 can use up the paragraph: no empty line then,
        // which would read as the end of the text.
        if (from < paragraph.size() || paragraph.isEmpty())
            result.append(paragraph.mid(from));
    }
    return result;
}

void TextLines::addText(const QString& text) {
    m_lines.append(wrap(text));
    emit changed();
}

void TextLines::addLines(const QStringList& lines) {
    if (m_lines.isEmpty())
        m_lines = lines; // shared, not copied: a big file's lines are megabytes
    else
        m_lines.append(lines);
    emit changed();
}

void TextLines::deleteFirst() {
    if (!m_lines.isEmpty())
        m_lines.removeFirst();
    emit changed();
}

void TextLines::clear() {
    m_lines.clear();
    emit changed();
}
