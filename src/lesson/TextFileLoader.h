#pragma once

#include "TextFile.h"

#include <QObject>

class QThread;

// Loads a text file on a worker thread, so that a big file does not hold up the window; the
// result comes back to the loader's thread by a queued signal. One load at a time: starting
// another drops the result of the one before.
class TextFileLoader : public QObject {
    Q_OBJECT
public:
    explicit TextFileLoader(QObject* parent = nullptr);
    ~TextFileLoader() override; // waits for a load still running

    void start(const QString& path);
    bool busy() const { return m_thread != nullptr; }

signals:
    void loaded(const TextFile::Result& result);

private:
    QThread* m_thread = nullptr;
};
