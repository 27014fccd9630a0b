#pragma once

#include <QString>
#include <QVector>
#include <future>

// The deep check of existing table files: every page is read (PRAGMA quick_check). With a
// thousand students that takes longer than building the whole window, so the program runs it
// on a worker thread beside the start-up; writes wait for its verdict, so nothing is written
// into a file before it is known to be sound.
class FileCheck {
public:
    struct File {
        QString path;
        // A write-ahead log lay beside the file before the program opened it (a crash): the
        // check must read the file together with its log.
        bool logBeside = false;
    };

    // Starts the worker; an empty list gives a sound verdict at once.
    explicit FileCheck(const QVector<File>& files);
    ~FileCheck();
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;

    bool finished() const;
    // Waits for the verdict; throws the StoreError of the first damaged file.
    void require() const;

    // Checks one file here and now; empty when it is sound, else what is wrong with it.
    static QString problemIn(const File& file);
    // The refusal of a file that is not (or no longer) one of our tables.
    static QString refusal(const QString& path, const QString& why);

private:
    std::shared_future<QString> m_verdict;
};
