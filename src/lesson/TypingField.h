#pragma once

#include "platform/Color.h"

#include <QObject>
#include <QString>
#include <QVector>

// The typing field `re` as the lesson sees it: characters inserted in the current insertion
// colour, a Backspace that erases the character before the caret, new lines. The lesson never
// reads it back; the window mirrors every change.
class TypingField : public QObject {
    Q_OBJECT
public:
    struct Run {
        QChar character; // '\n' for a line break
        Color color;
    };

    Color insertionColor() const { return m_color; }
    void setInsertionColor(Color color) { m_color = color; }

    void insert(QChar character);
    void newLine();
    void erase(); // the character before the caret
    void clear();

    const QVector<Run>& content() const { return m_content; }
    QString text() const;

signals:
    void inserted(QChar character, Color color);
    void erased();
    void cleared();

private:
    QVector<Run> m_content;
    Color m_color = Colors::Black;
};
