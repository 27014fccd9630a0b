#pragma once

#include <QString>

// Modal message boxes and the file dialog. The window shows real ones; tests answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    // The application's general error box, for store and conversion errors.
    virtual void error(const QString& text) = 0;
    // Yes/No question with a warning icon; true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    // A new password, typed twice (masked) and the same both times; an empty result means
    // cancelled. The dialog itself refuses an empty password and two that differ.
    virtual QString askNewPassword(const QString& title, const QString& text) = 0;
    // File-open dialog; an empty result means cancelled.
    virtual QString openFileName(const QString& filter) = 0;
    // File-save dialog ("name (*.ext)" entries joined by ";;"); an empty result means cancelled.
    virtual QString saveFileName(const QString& filter) = 0;
};
