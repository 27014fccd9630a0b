#pragma once

// Forked processes in tests. A child never comes back into Qt Test: it would unwind the test
// function (whose temporary folders the parent and the other children still use) and then wait
// for ever for Qt Test's watchdog thread, which a forked child does not have. So every child leaves
// by _exit, and the parent kills whatever it started when it leaves, by failure or otherwise.

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <sys/types.h>

namespace Children {

// The exit codes of a child that did not finish its work.
enum Exit : int {
    Finished = 0,
    Failed = 3,        // the child's own check failed; it said why in its log
    VendrixFault = 10, // an error of the program (VendrixError or one of its kinds) escaped
    StdFault = 11,     // a std::exception escaped
    UnknownFault = 12, // something else was thrown
    ForkFailed = 13,   // not a child's code: fork itself failed
};

// Forks; the child runs body and leaves by _exit(Finished), or by one of the fault codes after
// writing "E <who> <what escaped>" to logFd (standard error when logFd is negative). In the
// parent it returns the child's pid, or -1 when fork failed.
pid_t fork(const QString& who, int logFd, const std::function<void()>& body);

// What a child's status means, for a failure message: "ended with 0", "killed by signal 9",
// "left with 10 (an error of the program escaped)".
QString describe(int status);

// The children a test started; the destructor kills and reaps any still running, so that a test
// that fails early leaves nothing behind.
class Group {
public:
    Group() = default;
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    ~Group() { killAll(); }

    pid_t start(int id, const QString& who, int logFd, const std::function<void()>& body);
    // Reaps one child that has ended, without waiting; 0 when none has.
    pid_t reap(int* status, int* id);
    void kill(pid_t pid); // kills and reaps one
    // Waits up to ms for one child to end: true when it did; else it is killed, and false.
    // Either way it is reaped and its status given.
    bool waitFor(pid_t pid, int ms, int* status);
    void killAll();
    bool empty() const { return m_running.empty(); }
    const std::map<pid_t, int>& running() const { return m_running; }

private:
    std::map<pid_t, int> m_running; // pid, the test's own number for it
};

} // namespace Children
