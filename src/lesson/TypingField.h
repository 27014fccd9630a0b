#pragma once

#include <QObject>
#include <QString>
#include <QVector>

// The typing field `re` as the lesson sees it: characters inserted with the current mark, a
// Backspace that erases the character before the caret, new lines. The lesson never reads it
// back; the window mirrors every change and gives each mark its look.
class TypingField : public QObject {
    Q_OBJECT
public:
    // What a typed character is: typed as expected, a wrong one waiting for its Backspace, or
    // typed blind (not to be seen).
    enum class Mark { Normal, Wrong, Hidden };
    struct Run {
        QChar character; // '\n' for a line break
        Mark mark;
    };

    Mark insertionMark() const { return m_mark; }
    void setInsertionMark(Mark mark) { m_mark = mark; }

    void insert(QChar character);
    void newLine();
    void erase(); // the character before the caret
    void clear();

    const QVector<Run>& content() const { return m_content; }
    QString text() const;

signals:
    void inserted(QChar character, TypingField::Mark mark);
    void erased();
    void cleared();

private:
    QVector<Run> m_content;
    Mark m_mark = Mark::Normal;
};
