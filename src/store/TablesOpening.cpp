#include "TablesOpening.h"

#include "TableStore.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <exception>

TablesOpening::TablesOpening(const QString& folder, const Handover& handover)
{
    QThread* owner = QThread::currentThread();
    auto job = [this, folder, owner] { prepare(folder, owner); };
    // Building missing files waits mostly on the disk: that starts at once on a worker of its
    // own rather than after the other thread's first job.
    bool allThere = true;
    for (const TableSchema* schema : Schemas::all())
        allThere = allThere && QFileInfo::exists(QDir(folder).filePath(schema->fileName));
    if (allThere && handover && handover(job))
        return;
    // Idle priority: the worker takes a processor only when the start-up leaves one free, so
    // it never slows down the thread that builds the window.
    m_worker.start(job);
}

TablesOpening::~TablesOpening()
{
    // The work must be over before its result goes, wherever it runs.
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_done; });
}

void TablesOpening::prepare(const QString& folder, QThread* owner)
{
    PreparedTables result;
    try {
        result = TableStore::prepare(folder, TableStore::DeepCheck::InBackground, owner);
    } catch (const std::exception& e) {
        // Out of memory and the like: opening reports it as the first table's error.
        result = PreparedTables{folder, {}};
        result.files.emplace_back();
        result.files.back().error =
            QStringLiteral("Не удаётся подготовить таблицы к открытию: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    std::lock_guard lock(m_mutex);
    m_result = std::move(result);
    m_done = true;
    m_finished.notify_all();
}

PreparedTables TablesOpening::take()
{
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_done; });
    return std::move(m_result);
}
