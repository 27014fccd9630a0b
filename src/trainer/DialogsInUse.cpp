/*
 * Each dialog is passed on to the window's own `m_shown` inside whileOpen, which raises `m_open`
 * for the call and lowers it when the call returns or throws. So open() is true exactly while a
 * box is up, even for nested boxes.
 */
#include "DialogsInUse.h"

void DialogsInUse::information(const QString& text) {
    whileOpen([&] { m_shown.information(text); });
}

void DialogsInUse::warning(const QString& text) {
    whileOpen([&] { m_shown.warning(text); });
}

void DialogsInUse::error(const QString& text) {
    whileOpen([&] { m_shown.error(text); });
}

// The answer of the shown box comes back unchanged through whileOpen.
bool DialogsInUse::askYesNo(const QString& title, const QString& text) {
    return whileOpen([&] { return m_shown.askYesNo(title, text); });
}

QString DialogsInUse::askNewPassword(const QString& title, const QString& text) {
    return whileOpen([&] { return m_shown.askNewPassword(title, text); });
}

QString DialogsInUse::openFileName(const QString& filter) {
    return whileOpen([&] { return m_shown.openFileName(filter); });
}

QString DialogsInUse::saveFileName(const QString& filter) {
    return whileOpen([&] { return m_shown.saveFileName(filter); });
}
