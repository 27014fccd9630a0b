#pragma once

#include "platform/Dialogs.h"

#include <QMessageBox>
#include <QStringList>
#include <functional>

class QWidget;

// The trainer's message boxes and file dialog, shown modally over the main window.
// Tests answer them without a click: a queued answer is taken instead of showing the box,
// and every text is recorded.
class MessageBoxes final : public Dialogs {
public:
    explicit MessageBoxes(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString openFileName(const QString& filter) override;
    QString saveFileName(const QString& filter) override;

    // --- Test hooks ---
    // The next box is not shown and returns this button (Ok for the one-button boxes).
    static void setNextAnswer(QMessageBox::StandardButton button);
    // Every box is answered at once (Ok, or No for questions) without showing; off by default.
    static void setAutoAnswer(bool on);
    // The next file dialog is not shown and returns this name (empty: cancelled).
    static void setNextFileName(const QString& fileName);
    // "warning: text" ("question: title | text") for every box shown or answered since the last clear.
    static QStringList shown();
    static void clearShown();

    static const QString ErrorTitle;

private:
    QString askFileName(const QString& kind, const QString& filter,
                        const std::function<QString(QWidget*, const QString&)>& dialog);
    QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton fallback, const char* kind);
    QWidget* m_owner;
};
