#pragma once

#include <QObject>
#include <QSet>

class Trainer;
class QWidget;

// The key filter of the typing field: every key the field receives goes to the trainer (key-down,
// then the character unless the key-down was consumed; key-up), and the field itself never
// edits. Whether a lesson is running, and so whether a key counts, the lesson engine decides.
// Releases of auto-repeat are dropped: a held key is a row of presses and one release.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(Trainer& trainer, QObject* parent = nullptr);
    // Filters the typing field, once its page is made; until then no key is the lesson's.
    void setTypingField(QWidget* typingField);

    static int keyCode(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Trainer& m_trainer;
    QWidget* m_re = nullptr;
    QSet<quint32> m_setAside; // keys pressed in the Latin layout: their releases are dropped too
};
