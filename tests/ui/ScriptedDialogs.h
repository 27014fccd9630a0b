#pragma once

#include "platform/Dialogs.h"
#include "ui/MessageBoxes.h"

#include <QMessageBox>
#include <QQueue>
#include <QStringList>

// The window's message boxes and file dialogs for tests: every box is recorded as the user
// would read it ("warning: text", "question: title | text", "password: title | text",
// "file: filter", "save: filter") and answered without a click, from a queue of answers, new
// passwords and file names, or else with Ok, No, cancel or no file. With `realBoxes` on, a box without a
// queued answer is shown for real (over the window).
class ScriptedDialogs final : public Dialogs {
public:
    void information(const QString& text) override { box("information", QString(), text); }
    void warning(const QString& text) override { box("warning", QString(), text); }
    void error(const QString& text) override { box("error", QString(), text); }
    bool askYesNo(const QString& title, const QString& text) override {
        return box("question", title, text) == QMessageBox::Yes;
    }
    QString askNewPassword(const QString& title, const QString& text) override {
        m_shown << QStringLiteral("password: ") + title + QStringLiteral(" | ") + text;
        if (!m_newPasswords.isEmpty())
            return m_newPasswords.dequeue();
        return realBoxes ? real.askNewPassword(title, text) : QString();
    }
    QString openFileName(const QString& filter) override { return file("file", filter, false); }
    QString saveFileName(const QString& filter) override { return file("save", filter, true); }

    // The next box is not shown and returns this button (Ok for the one-button boxes).
    void setNextAnswer(QMessageBox::StandardButton button) { m_answers.enqueue(button); }
    // The next new-password dialog returns this password (empty: cancelled).
    void setNextNewPassword(const QString& password) { m_newPasswords.enqueue(password); }
    // The next file dialog returns this name (empty: cancelled).
    void setNextFileName(const QString& fileName) { m_fileNames.enqueue(fileName); }
    const QStringList& shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }

    bool realBoxes = false;
    MessageBoxes real;

private:
    QMessageBox::StandardButton box(const char* kind, const QString& title, const QString& text) {
        const bool question = !title.isEmpty();
        m_shown << QString::fromLatin1(kind) + QStringLiteral(": ") +
                       (question ? title + QStringLiteral(" | ") : QString()) + text;
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        if (!realBoxes)
            return question ? QMessageBox::No : QMessageBox::Ok;
        if (question)
            return real.askYesNo(title, text) ? QMessageBox::Yes : QMessageBox::No;
        if (qstrcmp(kind, "error") == 0)
            real.error(text);
        else if (qstrcmp(kind, "warning") == 0)
            real.warning(text);
        else
            real.information(text);
        return QMessageBox::Ok;
    }
    QString file(const char* kind, const QString& filter, bool save) {
        m_shown << QString::fromLatin1(kind) + QStringLiteral(": ") + filter;
        if (!m_fileNames.isEmpty())
            return m_fileNames.dequeue();
        if (!realBoxes)
            return QString();
        return save ? real.saveFileName(filter) : real.openFileName(filter);
    }

    QQueue<QMessageBox::StandardButton> m_answers;
    QQueue<QString> m_fileNames;
    QQueue<QString> m_newPasswords;
    QStringList m_shown;
};
