#pragma once

#include <QObject>

class Trainer;
class QWidget;

// The application-wide key hook. While the typing field has the focus during a lesson, every
// key goes to the trainer (key-down, then the character unless the key-down was consumed;
// key-up) and the field itself never edits. Everywhere else keys work as usual.
// Releases of auto-repeat are dropped: a held key is a row of presses and one release.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(Trainer& trainer, QObject* parent = nullptr);
    // The typing field, once its page is made; until then no key is the lesson's.
    void setTypingField(QWidget* typingField) { m_re = typingField; }

    static int keyCode(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool lessonRunning() const;
    Trainer& m_trainer;
    QWidget* m_re = nullptr;
};
