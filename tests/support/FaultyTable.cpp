/*
 * Keeps the fault switches in process-wide variables and applies them through FaultyTable, which
 * wraps each table's backend. Each requireWritable call counts down the failAfter budget. A write
 * that loses the server may mark it away, and reads then throw ServerLost until
 * serverStaysAwayAfterLoss is called again. faultyOptions copies the protection and held-check
 * switches when it is called, so a change reaches only backends built afterwards.
 */
#include "FaultyTable.h"

#include "StoreFaults.h"
#include "store/StoreError.h"

#include <atomic>

namespace {
std::atomic<int> g_failAfter{0};
std::atomic<bool> g_holdChecks{false};
std::atomic<StoreFaults::Protection> g_protection{StoreFaults::Protection::None};
std::function<void()> g_afterNextCommit;
std::atomic<bool> g_stayAway{false};
std::atomic<bool> g_away{false};
} // namespace

namespace StoreFaults {
void failAfter(int operations) {
    // A negative count is taken as 0, which switches the fault off.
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
void serverStaysAwayAfterLoss(bool on) {
    g_stayAway = on;
    // Clears any outage already marked, whether the switch goes on or off.
    g_away = false;
}
} // namespace StoreFaults

namespace {
void readAfterLoss() {
    if (g_away)
        throw ServerLost(QStringLiteral("Нет связи с сервером (тест: сервер всё ещё недоступен)"));
}
} // namespace

template <typename F> auto FaultyTable::writing(F&& write) -> decltype(write()) {
    try {
        return write();
    } catch (const ServerLost&) {
        if (g_stayAway)
            g_away = true;
        throw;
    }
}

void FaultyTable::readView(const QString& sql, const QVector<QVariant>& values,
                           QVector<QVector<QVariant>>& rows) {
    readAfterLoss();
    m_inner->readView(sql, values, rows);
}

QVector<QVariantList> FaultyTable::select(const QString& sql, const QVector<QVariant>& values) {
    readAfterLoss();
    return m_inner->select(sql, values);
}

int FaultyTable::update(const QString& sql, const QVector<QVariant>& values) {
    return writing([&] { return m_inner->update(sql, values); });
}

qint64 FaultyTable::insert(const QString& sql, const QVector<QVariant>& values) {
    return writing([&] { return m_inner->insert(sql, values); });
}

void FaultyTable::exec(const QString& sql, const QVector<QVariant>& values) {
    writing([&] { m_inner->exec(sql, values); });
}

namespace StoreFaults {} // namespace StoreFaults

void FaultyTable::requireWritable() {
    // Counts calls, not rows. After failAfter(2) the first call drops the count to 1 and goes on.
    // The second drops it to 0 and throws without reaching the inner table. Later calls see 0 and
    // pass.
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
            // Files leaves folders as writable as they really are and marks every file read-only;
            // Folder marks everything read-only.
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
