#pragma once

#include "platform/Dialogs.h"

// The trainer's dialogs: the window's own, and whether one of them is up now. Keys that come
// while a box is up are no part of the lesson.
class DialogsInUse final : public Dialogs {
public:
    explicit DialogsInUse(Dialogs& shown) : m_shown(shown) {}
    bool open() const { return m_open > 0; }

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString askNewPassword(const QString& title, const QString& text) override;
    QString openFileName(const QString& filter) override;
    QString saveFileName(const QString& filter) override;

private:
    template <typename Step> auto whileOpen(Step step) {
        struct Open {
            int& count;
            ~Open() { --count; }
        } open{++m_open};
        return step();
    }

    Dialogs& m_shown;
    int m_open = 0;
};
