/*
 * Tracks the signed-in student and his last action, signalling changed only on a real change of
 * student or name.
 */
#include "Session.h"

void Session::open(qint64 student, const QString& name, const QDateTime& now) {
    m_lastActivity = now;
    if (student == m_student && name == m_name)
        return;
    m_student = student;
    m_name = name;
    emit changed();
}

void Session::close() {
    if (!isOpen())
        return;
    m_student = 0;
    m_name.clear();
    emit changed();
}

bool Session::idle(const QDateTime& now) const {
    // Exactly 600000 ms since the last action already counts as idle.
    return isOpen() && m_lastActivity.isValid() &&
           m_lastActivity.msecsTo(now) >= qint64(IdleMinutes) * 60 * 1000;
}
