#pragma once

#include "FileCheck.h"
#include "Schema.h"
#include "TableBackend.h"
#include "ViewReader.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

// A table kept in its own SQLite file, <folder>/<file>, in WAL mode, or read-only when the file
// or its folder cannot be written.
class SqliteTable : public TableBackend {
public:
    struct Opened {
        std::unique_ptr<SqliteTable> table;
        bool built = false;    // the file was missing or empty and was built, empty
        bool replaced = false; // built in place of a file that held no table
    };
    // Opens <folder>/<file>. A missing file is created empty (with its schema) only when `create`
    // is true; a file that is not one of our tables is never touched. With `deferredCheck`, an
    // existing file's pages are not read here: the file is added to the list for a FileCheck.
    // `writable` says whether a file or a folder may be written; unset, the file system says.
    static Opened open(const TableSchema& schema, const QString& folder, bool create,
                       QVector<FileCheck::File>* deferredCheck,
                       const std::function<bool(const QFileInfo&)>& writable = {});
    ~SqliteTable() override;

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
    bool unchangedSince(unsigned int& version) override;
    bool readOnly() const override { return m_readOnly; }
    void requireWritable() override;
    void close() override;

private:
    SqliteTable(const TableSchema& schema, const QString& connection, bool readOnly);
    static void buildFile(const TableSchema& schema, const QString& path);
    static void createSchema(const TableSchema& schema, QSqlDatabase& db);
    QSqlQuery& prepared(const QString& sql);

    const TableSchema& m_schema;
    QString m_connection;
    QSqlDatabase m_db;
    bool m_readOnly;
    QHash<QString, QSqlQuery> m_queries;
    ViewReader m_viewReader; // the view's rows, read straight through SQLite
};
