#include "FaultyTable.h"

#include "StoreFaults.h"
#include "store/StoreError.h"

#include <atomic>

namespace {
std::atomic<int> g_failAfter{0};
std::atomic<bool> g_holdChecks{false};
std::atomic<StoreFaults::Protection> g_protection{StoreFaults::Protection::None};
std::function<void()> g_afterNextCommit;
} // namespace

namespace StoreFaults {
void failAfter(int operations) {
    g_failAfter = qMax(0, operations);
}
void holdFileChecks(bool hold) {
    g_holdChecks = hold;
}
void protectTables(Protection protection) {
    g_protection = protection;
}
void afterNextCommit(std::function<void()> hook) {
    g_afterNextCommit = std::move(hook);
}
} // namespace StoreFaults

void FaultyTable::requireWritable() {
    if (g_failAfter > 0 && --g_failAfter == 0)
        throw StoreError(QStringLiteral("Таблица %1: сбой записи").arg(m_file));
    m_inner->requireWritable();
}

BackendOptions faultyOptions() {
    BackendOptions options;
    options.wrapTable = [](std::unique_ptr<TableBackend> table,
                           const TableSchema& schema) -> std::unique_ptr<TableBackend> {
        return std::make_unique<FaultyTable>(std::move(table), schema.fileName);
    };
    const StoreFaults::Protection protection = g_protection;
    if (protection != StoreFaults::Protection::None) {
        options.writable = [protection](const QFileInfo& what) {
            if (protection == StoreFaults::Protection::Files && what.isDir())
                return what.isWritable();
            return false;
        };
    }
    options.checkWhenNeeded = g_holdChecks;
    options.afterCommit = [] {
        if (g_afterNextCommit)
            std::exchange(g_afterNextCommit, {})();
    };
    return options;
}
