#include "TextLines.h"

QStringList TextLines::wrap(const QString& text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList result;
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QString rest = paragraph;
        while (rest.size() > Width) {
            // Break after the last space that still fits on the line (a space in column 73
            // stays at the end of the line too); with no space the word is cut.
            int cut = rest.lastIndexOf(QLatin1Char(' '), Width);
            cut = cut < 0 ? Width : cut + 1;
            result.append(rest.left(cut));
            rest = rest.mid(cut);
        }
        // A break after a space in column 73 can use up the paragraph: no empty line then,
        // which would read as the end of the text.
        if (!rest.isEmpty() || paragraph.isEmpty())
            result.append(rest);
    }
    return result;
}

void TextLines::addText(const QString& text)
{
    m_lines.append(wrap(text));
    emit changed();
}

void TextLines::deleteFirst()
{
    if (!m_lines.isEmpty())
        m_lines.removeFirst();
    emit changed();
}

void TextLines::clear()
{
    m_lines.clear();
    emit changed();
}
