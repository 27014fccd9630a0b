#pragma once

#include <QString>
#include <QVector>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class FilePeek;
struct sqlite3;

// The deep check of existing table files: every page is read (PRAGMA quick_check). With a
// thousand students that takes longer than building the whole window, so the program runs it
// on a worker thread beside the start-up. Nothing waits for the worker: a write needs the
// verdict first, so nothing is written into a file before it is known to be sound, and a write
// that comes while the worker still reads interrupts it and checks the files that are left
// itself.
class FileCheck {
public:
    struct File {
        QString path;
        // A write-ahead log lay beside the file before the program opened it (a crash): the
        // check must read the file together with its log.
        bool logBeside = false;
    };

    // Starts the worker; an empty list gives a sound verdict at once. `finished` is called on
    // the worker's thread when it has its verdict (not when a write took the check over).
    // With `whenNeeded`, the worker does not read on its own: the check is made when a write
    // needs its verdict.
    explicit FileCheck(const QVector<File>& files, std::function<void()> finished = {},
                       bool whenNeeded = false);
    ~FileCheck();
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;

    bool finished() const;
    // Takes the verdict, finishing the check here if the worker has not; throws the
    // StoreError of the first damaged file.
    void require();

    // The refusal of a file that is not (or no longer) one of our tables.
    static QString refusal(const QString& path, const QString& why);
    // Reads every page of a file; false when one is damaged.
    static bool pagesSound(FilePeek& file);

private:
    enum class Outcome { Sound, Damaged, Stopped };
    // Checks one file. The worker's check lends its connection to stopWorker while it reads,
    // which interrupts it.
    Outcome check(const File& file, QString* why, bool worker);
    void work();
    void stopWorker();

    const QVector<File> m_files;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    sqlite3* m_running = nullptr; // the worker's connection while it reads
    bool m_stop = false;
    bool m_finished = false;
    int m_checked = 0; // files found sound so far, in order
    QString m_verdict; // the refusal of the first damaged file
    std::function<void()> m_notify;
    bool m_whenNeeded = false;
    std::thread m_worker;
};
