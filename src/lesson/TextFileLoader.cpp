#include "TextFileLoader.h"

#include <QThread>
#include <memory>

TextFileLoader::TextFileLoader(QObject* parent) : QObject(parent) {}

TextFileLoader::~TextFileLoader() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void TextFileLoader::start(const QString& path) {
    if (m_thread) {
        // The earlier load's result is not wanted any more; its thread cleans up after itself.
        disconnect(m_thread, nullptr, this, nullptr);
        if (m_thread->isFinished())
            delete m_thread;
        else
            connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread = nullptr;
    }
    auto result = std::make_shared<TextFile::Result>();
    QThread* thread = QThread::create([path, result] { *result = TextFile::load(path); });
    m_thread = thread;
    // `finished` comes from the worker; with this loader as context it is queued to its thread.
    connect(thread, &QThread::finished, this, [this, thread, result] {
        if (m_thread != thread)
            return;
        m_thread = nullptr;
        thread->deleteLater();
        emit loaded(*result);
    });
    thread->start();
}
