#include "TablesOpening.h"

#include "TableStore.h"

#include <QThread>
#include <exception>

TablesOpening::TablesOpening(const QString& folder)
{
    // Idle priority: the worker takes a processor only when the start-up leaves one free (while
    // the main thread waits for the fonts, or at the latest when it waits for this worker), so
    // it never slows down the thread that builds the window.
    QThread* owner = QThread::currentThread();
    m_worker.start([this, folder, owner] {
        try {
            m_result = TableStore::prepare(folder, TableStore::DeepCheck::InBackground, owner);
        } catch (const std::exception& e) {
            // Out of memory and the like: opening reports it as the first table's error.
            m_result = PreparedTables{folder, {}};
            m_result.files.emplace_back();
            m_result.files.back().error =
                QStringLiteral("Не удаётся подготовить таблицы к открытию: %1").arg(QString::fromLocal8Bit(e.what()));
        }
    });
}

TablesOpening::~TablesOpening() = default; // joins the worker

PreparedTables TablesOpening::take()
{
    m_worker.join();
    return std::move(m_result);
}
