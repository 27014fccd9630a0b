#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// The student signed in at this machine: opened when his password is accepted, closed when the
// student tab comes back, when another student is picked, when he signs out, and when the
// machine has stood idle for IdleMinutes. Every action on a student's rows asks it whose rows
// they are; the status bar names him.
class Session : public QObject {
    Q_OBJECT
public:
    // Long enough for a pause in a lesson or a look at the tables without touching anything;
    // short enough that a machine left as it is does not wait for the next class with the
    // student's lessons and statistics open.
    static constexpr int IdleMinutes = 10;

    bool isOpen() const { return m_student > 0; }
    // The signed-in student's IdUser, 0 when nobody is.
    qint64 student() const { return m_student; }
    const QString& name() const { return m_name; }

    void open(qint64 student, const QString& name, const QDateTime& now);
    void close();
    // Something was done at the machine (a key, a click): the idle time starts again.
    void touch(const QDateTime& now) { m_lastActivity = now; }
    // The session is open and nothing was done at the machine for IdleMinutes.
    bool idle(const QDateTime& now) const;

signals:
    void changed();

private:
    qint64 m_student = 0;
    QString m_name;
    QDateTime m_lastActivity;
};
