/*
 * Runs test code in forked children and keeps track of them. fork runs a body in the child and
 * always ends it by _exit, turning an escaped exception into its own exit code plus one line in
 * the log; describe turns a wait status back into words. Group maps each child it started to the
 * test's number for it, and every path that reaps a child also erases it, so the map holds only
 * children not yet waited for.
 */
#include "support/Children.h"

#include "platform/Error.h"

#include <exception>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Children {

namespace {

// Newlines are flattened so the message stays on one log line; the write's result is ignored
// because the process exits right after.
[[noreturn]] void leave(const QString& who, int logFd, int code, const QString& what) {
    const QByteArray line =
        (QStringLiteral("E %1 %2\n").arg(who, QString(what).replace(u'\n', u' '))).toUtf8();
    const ssize_t written = ::write(logFd >= 0 ? logFd : 2, line.constData(), size_t(line.size()));
    (void)written;
    ::_exit(code);
}

} // namespace

pid_t fork(const QString& who, int logFd, const std::function<void()>& body) {
    const pid_t pid = ::fork();
    // Zero means this is the child; the parent gets the child's pid, or -1 when fork failed,
    // unchanged.
    if (pid != 0)
        return pid;
    try {
        body();
    } catch (const VendrixError& e) {
        leave(who, logFd, VendrixFault, QStringLiteral("escaped: ") + e.message());
    } catch (const std::exception& e) {
        leave(who, logFd, StdFault, QStringLiteral("escaped: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        leave(who, logFd, UnknownFault, QStringLiteral("escaped: an exception of unknown type"));
    }
    ::_exit(Finished);
}

QString describe(int status) {
    if (WIFSIGNALED(status))
        return QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    if (!WIFEXITED(status))
        return QStringLiteral("status %1").arg(status);
    const int code = WEXITSTATUS(status);
    switch (code) {
    case VendrixFault:
        return QStringLiteral("left with %1 (an error of the program escaped)").arg(code);
    case StdFault:
        return QStringLiteral("left with %1 (a std::exception escaped)").arg(code);
    case UnknownFault:
        return QStringLiteral("left with %1 (an unknown exception escaped)").arg(code);
    default:
        return QStringLiteral("ended with %1").arg(code);
    }
}

pid_t Group::start(int id, const QString& who, int logFd, const std::function<void()>& body) {
    const pid_t pid = Children::fork(who, logFd, body);
    if (pid > 0)
        m_running[pid] = id;
    return pid;
}

pid_t Group::reap(int* status, int* id) {
    // Erasing and returning at once keeps the loop from using the erased iterator; one call reaps
    // at most one child.
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        const pid_t done = ::waitpid(it->first, status, WNOHANG);
        if (done == it->first) {
            *id = it->second;
            m_running.erase(it);
            return done;
        }
    }
    return 0;
}

void Group::kill(pid_t pid) {
    // A pid this group does not hold (already reaped, or never started) is not signalled.
    if (m_running.erase(pid) == 0)
        return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

bool Group::waitFor(pid_t pid, int ms, int* status) {
    // Polls in 1 ms sleeps, so ms=500 allows about 500 checks before SIGKILL.
    for (int waited = 0; waited < ms; ++waited) {
        if (::waitpid(pid, status, WNOHANG) == pid) {
            m_running.erase(pid);
            return true;
        }
        ::usleep(1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, status, 0);
    m_running.erase(pid);
    return false;
}

void Group::killAll() {
    // All are signalled before any is waited on, so one slow child does not delay killing the
    // rest.
    for (const auto& [pid, id] : m_running)
        ::kill(pid, SIGKILL);
    for (const auto& [pid, id] : m_running) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    m_running.clear();
}

} // namespace Children
