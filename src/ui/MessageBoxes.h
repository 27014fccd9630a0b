/*
 * Declares MessageBoxes, which answers the program's Dialogs calls with Qt dialogs shown
 * application-modal over an owner widget.
 */
#pragma once

#include "platform/Dialogs.h"

#include <QMessageBox>
#include <functional>

class QWidget;

// The trainer's message boxes, the new-password dialog and the file dialog, shown modally over the main
// window.
class MessageBoxes final : public Dialogs {
public:
    explicit MessageBoxes(QWidget* owner = nullptr) : m_owner(owner) {}
    // The owner may be set after construction; while it is null, each dialog takes the window
    // active at its call.
    void setOwner(QWidget* owner) { m_owner = owner; }

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString askNewPassword(const QString& title, const QString& text) override;
    QString openFileName(const QString& filter) override;
    QString saveFileName(const QString& filter) override;

    // Title of the error boxes; information and warning carry the program's title instead.
    static const QString ErrorTitle;

private:
    QString askFileName(const QString& filter,
                        const std::function<QString(QWidget*, const QString&)>& dialog);
    QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons);
    QWidget* m_owner;
};
