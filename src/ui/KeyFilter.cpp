/*
 * Turns the typing field's key events into trainer calls and swallows every key event of that
 * field, so the field never edits itself. keyCode maps Qt's codes for the special keys onto the
 * lesson's own codes and passes all other codes through.
 */
#include "KeyFilter.h"

#include "lesson/LessonEngine.h"
#include "trainer/Trainer.h"

#include <QKeyEvent>
#include <QTextEdit>
#include <QWidget>

KeyFilter::KeyFilter(Trainer& trainer, QObject* parent) : QObject(parent), m_trainer(trainer) {}

int KeyFilter::keyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Shift:
        return Key::Shift;
    case Qt::Key_Escape:
        return Key::Esc;
    case 0:
    case Qt::Key_unknown:
        return Key::Other;
    default:
        // Qt's codes of the other keys never meet the four codes above.
        return qtKey;
    }
}

void KeyFilter::setTypingField(QWidget* typingField) {
    // The filter is moved rather than added, so only one field is watched at a time.
    if (m_re)
        m_re->removeEventFilter(this);
    m_re = typingField;
    if (m_re)
        m_re->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != m_re)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Keep menu shortcuts from taking keys while the student types.
        event->accept();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Pause and F5 stop the lesson and start it again; they type nothing.
    if (key->key() == Qt::Key_Pause || key->key() == Qt::Key_F5) {
        // Only the first, non-repeated press acts; the releases and repeats of these keys are
        // swallowed too.
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            m_trainer.click(Ctl::btnPause);
        return true;
    }
    if (type == QEvent::KeyPress) {
        if (m_trainer.setAsideKey(key->nativeScanCode(), key->text())) {
            m_setAside.insert(key->nativeScanCode());
            return true;
        }
        // The character is sent only when keyDown returns true and the key produced text.
        if (m_trainer.keyDown(keyCode(key->key())) && !key->text().isEmpty())
            m_trainer.keyPress(key->text().at(0));
    } else if (m_setAside.remove(key->nativeScanCode())) {
        return true;
    } else if (!key->isAutoRepeat()) {
        m_trainer.keyUp(keyCode(key->key()));
    }
    return true;
}
