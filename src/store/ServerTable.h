#pragma once

#include "Schema.h"
#include "TableBackend.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

class ServerLink;

// A table in the lab's database, over a connection it shares with the other tables of a store
// (whose schema ServerSchema::prepare has checked), so that a change of several tables is one
// server transaction.
class ServerTable : public TableBackend {
public:
    ServerTable(const TableSchema& schema, std::shared_ptr<ServerLink> link);
    ~ServerTable() override;

    QString where(const BoundFilter& filter) const override;
    QString nullsOrder(bool descending) const override;
    void readView(const QString& sql, const QVector<QVariant>& values,
                  QVector<QVector<QVariant>>& rows) override;
    int update(const QString& sql, const QVector<QVariant>& values) override;
    qint64 insert(const QString& sql, const QVector<QVariant>& values) override;
    void exec(const QString& sql, const QVector<QVariant>& values) override;
    QVector<QVariantList> select(const QString& sql, const QVector<QVariant>& values) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inSharedTransaction() const override;
    void readCommitted(const std::function<void()>& read, const std::function<void()>& drop) override;
    void close() override;

    // The filter's condition in PostgreSQL's words.
    static QString serverWhere(const BoundFilter& filter);

private:
    QSqlQuery& prepared(const QString& sql);
    void run(QSqlQuery& q, const QVector<QVariant>& values);

    const TableSchema& m_schema;
    std::shared_ptr<ServerLink> m_link;
    int m_generation = 0; // the connection the prepared statements belong to
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_queries;
};
