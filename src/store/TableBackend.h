#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

struct BoundFilter;

// Where one table's rows are kept and how they are read and written: a SQLite file
// (SqliteTable) or the lab's PostgreSQL database (ServerTable). The cursor (Table) keeps the
// view, the current row and the editing; it reaches its rows only through this.
class TableBackend {
public:
    virtual ~TableBackend() = default;

    // The filter's condition, and the order of nulls under an index, in this database's words.
    virtual QString where(const BoundFilter& filter) const = 0;
    virtual QString nullsOrder(bool descending) const = 0;

    // The rows of a view, each of every field of the table.
    virtual void readView(const QString& sql, const QVector<QVariant>& values,
                          QVector<QVector<QVariant>>& rows) = 0;
    // An update of one row by its key; returns how many rows it changed.
    virtual int update(const QString& sql, const QVector<QVariant>& values) = 0;
    // An insert of a new row; returns the key given to it.
    virtual qint64 insert(const QString& sql, const QVector<QVariant>& values) = 0;
    // Statements of the store's own bookkeeping.
    virtual void exec(const QString& sql, const QVector<QVariant>& values) = 0;
    virtual QVector<QVariantList> select(const QString& sql, const QVector<QVariant>& values) = 0;

    // A transaction of this table's posts.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // A transaction of several tables is open around this one's posts: new rows are shown when
    // it is committed.
    virtual bool inSharedTransaction() const { return false; }
    // Reads the view back after a change that was committed: `read` reads it, `drop` forgets
    // what was kept of it when reading it is not worth trying.
    virtual void readCommitted(const std::function<void()>& read, const std::function<void()>& drop) {
        Q_UNUSED(drop);
        read();
    }

    // Nothing but this cursor has written the table since `version` was taken; `version` is
    // brought up to date.
    virtual bool unchangedSince(unsigned int& version) {
        Q_UNUSED(version);
        return true;
    }
    // The table could only be opened for reading.
    virtual bool readOnly() const { return false; }
    // Asked before every post and delete: throws StoreError when the write cannot be made.
    virtual void requireWritable() {}
    // Lets go of the connection (statements first).
    virtual void close() = 0;
};
