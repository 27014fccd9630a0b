#pragma once

#include "store/StoreBackend.h"
#include "store/TableBackend.h"

#include <memory>

// A table's backend that fails on the write StoreFaults::failAfter names, fails reads after a
// lost write while StoreFaults::serverStaysAwayAfterLoss is on, and otherwise does what the
// backend it wraps does.
class FaultyTable : public TableBackend {
public:
    FaultyTable(std::unique_ptr<TableBackend> inner, const QString& file)
        : m_inner(std::move(inner)), m_file(file) {}

    QString where(const BoundFilter& filter) const override { return m_inner->where(filter); }
    QString nullsOrder(bool descending) const override { return m_inner->nullsOrder(descending); }
    void readView(const QString& sql, const QVector<QVariant>& values,
                  QVector<QVector<QVariant>>& rows) override;
    int update(const QString& sql, const QVector<QVariant>& values) override;
    qint64 insert(const QString& sql, const QVector<QVariant>& values) override;
    void exec(const QString& sql, const QVector<QVariant>& values) override;
    QVector<QVariantList> select(const QString& sql, const QVector<QVariant>& values) override;
    void begin() override { m_inner->begin(); }
    void commit() override { m_inner->commit(); }
    void rollback() override { m_inner->rollback(); }
    bool inSharedTransaction() const override { return m_inner->inSharedTransaction(); }
    void readCommitted(const std::function<void()>& read, const std::function<void()>& drop) override {
        m_inner->readCommitted(read, drop);
    }
    bool unchangedSince(unsigned int& version) override { return m_inner->unchangedSince(version); }
    bool readOnly() const override { return m_inner->readOnly(); }
    void requireWritable() override;
    void close() override { m_inner->close(); }

private:
    template <typename F> auto writing(F&& write) -> decltype(write());

    std::unique_ptr<TableBackend> m_inner;
    QString m_file;
};

// The options that put the faults of StoreFaults into a store's backend.
BackendOptions faultyOptions();
