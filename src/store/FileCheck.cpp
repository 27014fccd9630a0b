/*
 * Runs the deep page check of table files on a worker thread and hands the verdict to whoever
 * needs it first. The constructor starts the worker unless the list is empty. work checks the
 * files in order, counts the sound ones in m_checked and stops at the first damaged one. require
 * either takes the worker's finished verdict or stops the worker and checks the remaining files on
 * the calling thread, starting at m_checked. stopWorker interrupts a running read through the
 * connection the worker lent in m_running. All shared state is guarded by m_mutex.
 */
#include "FileCheck.h"

#include "FilePeek.h"
#include "StoreError.h"
#include "TableStore.h"

#include <QDir>
#include <atomic>
#include <sqlite3.h>

FileCheck::FileCheck(const QVector<File>& files, std::function<void()> finished, bool whenNeeded)
    : m_files(files), m_notify(std::move(finished)), m_whenNeeded(whenNeeded) {
    if (m_files.isEmpty()) {
        m_finished = true;
        return;
    }
    m_worker = std::thread([this] { work(); });
}

FileCheck::~FileCheck() {
    stopWorker();
}

void FileCheck::work() {
    if (m_whenNeeded) {
        std::unique_lock lock(m_mutex);
        // In the whenNeeded mode the worker only waits for the stop, so require does every check
        // itself.
        m_wake.wait(lock, [this] { return m_stop; });
        return;
    }
    for (const File& f : m_files) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        QString why;
        const Outcome outcome = check(f, &why, true);
        std::lock_guard lock(m_mutex);
        // Stopped means stopWorker ran during this file, so m_finished stays false and require
        // rechecks from this file on.
        if (outcome == Outcome::Stopped)
            return;
        if (outcome == Outcome::Damaged) {
            // The first damaged file ends the loop; later files are never checked, and the check
            // still counts as finished.
            m_verdict = refusal(f.path, why);
            break;
        }
        ++m_checked;
    }
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    // Called outside the lock on the worker's thread, and only when the loop ran to its end
    // without a stop.
    if (m_notify)
        m_notify();
}

void FileCheck::stopWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        // The handle is interrupted while the mutex is held; check clears m_running under the same
        // mutex, so the connection is still open here.
        if (m_running)
            sqlite3_interrupt(m_running);
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

bool FileCheck::finished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void FileCheck::require() {
    if (!finished()) {
        stopWorker();
        // The worker stopped part-way: the files it had not found sound are checked here.
        std::unique_lock lock(m_mutex);
        // If the worker finished before it was stopped, its verdict stands and nothing is checked
        // again.
        if (!m_finished) {
            for (int i = m_checked; i < m_files.size(); ++i) {
                // The lock is released during each read, so finished() callers are not blocked for
                // the length of a file's check.
                lock.unlock();
                QString why;
                // With worker false, check never returns Stopped, so anything but Sound counts as
                // damaged.
                const bool damaged = check(m_files[i], &why, false) != Outcome::Sound;
                lock.lock();
                if (damaged) {
                    m_verdict = refusal(m_files[i].path, why);
                    break;
                }
                m_checked = i + 1;
            }
            m_finished = true;
        }
    }
    std::lock_guard lock(m_mutex);
    if (!m_verdict.isEmpty())
        throw StoreError(m_verdict);
}

bool FileCheck::pagesSound(FilePeek& file) {
    try {
        // A small page cache (the way down the trees): each page is read once, and the memory
        // stays the program's.
        file.column(QStringLiteral("PRAGMA cache_size=-64"));
        // SQLite's negative cache_size is in KiB, here 64 KiB; quick_check answers a single "ok"
        // row when it finds no problem, otherwise rows describing the problems.
        return file.column(QStringLiteral("PRAGMA quick_check")).value(0) == u"ok";
    } catch (const QString&) {
        return false; // a check that cannot read a page ends in an error rather than a report
    }
}

FileCheck::Outcome FileCheck::check(const File& file, QString* why, bool worker) {
    try {
        FilePeek peek(file.path, file.logBeside);
        if (worker) {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return Outcome::Stopped;
            m_running = peek.handle();
        }
        const bool sound = pagesSound(peek);
        if (worker) {
            std::lock_guard lock(m_mutex);
            m_running = nullptr;
            // The stop may have cut this read short, so its result is not trusted and the file is
            // left for require.
            if (m_stop)
                return Outcome::Stopped; // perhaps interrupted: the verdict is not this one's
        }
        if (!sound)
            *why = QStringLiteral("файл повреждён");
        return sound ? Outcome::Sound : Outcome::Damaged;
    } catch (const QString& problem) {
        *why = problem; // the file does not open
        // A file that cannot be opened is refused the same way as a damaged one.
        return Outcome::Damaged;
    }
}

QString FileCheck::refusal(const QString& path, const QString& why) {
    return QStringLiteral("Файл %1 не является таблицей программы (%2); файл оставлен без изменений.")
        .arg(QDir::toNativeSeparators(path), why);
}
