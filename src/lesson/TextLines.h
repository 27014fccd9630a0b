#pragma once

#include <QObject>
#include <QStringList>

// The source view `retext` as the lesson sees it: a list of display lines. A paragraph longer
// than 72 characters is wrapped at the last space that fits (the space stays at the end of its
// line); a word longer than a line is cut. Line breaks are not part of any line.
class TextLines : public QObject {
    Q_OBJECT
public:
    static constexpr int Width = 72;

    // Splits a text (paragraphs separated by "\n", "\r\n" or "\r") into display lines.
    static QStringList wrap(const QString& text);

    int count() const { return m_lines.size(); }
    // A line past the end reads as empty.
    QString line(int i) const { return i >= 0 && i < m_lines.size() ? m_lines.at(i) : QString(); }
    const QStringList& lines() const { return m_lines; }

    void addText(const QString& text);       // appends the display lines of a text
    void addLines(const QStringList& lines); // appends display lines already wrapped
    void deleteFirst();
    void clear();

signals:
    void changed(); // the window redraws the view from lines()

private:
    QStringList m_lines;
};
