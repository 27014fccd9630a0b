#pragma once

// What the parts of the table cursor share: the backend, the statements, the rows of the view
// and the row being edited.

#include "FileCheck.h"
#include "Filter.h"
#include "Table.h"
#include "TableBackend.h"
#include "ViewCache.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace TableDetail {

inline constexpr int SchemaVersion = 1;
inline const QString MetaTable = QStringLiteral("vendrix_meta");
inline const QString PendingTable = QStringLiteral("vendrix_pending");

// Identifiers come from our schemas only; quoting keeps names such as "user" or "Date" literal.
inline QString ident(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

[[noreturn]] void failFile(const QString& file, const QString& what);
// A prepared statement per SQL text, kept for the life of the connection.
QSqlQuery& preparedIn(QHash<QString, QSqlQuery>& cache, QSqlDatabase& db, const QString& sql,
                      const QString& file);
void run(QSqlQuery& q, const QVector<QVariant>& values, const QString& file);
// Every row the executed statement returned, and the statement finished.
QVector<QVariantList> takeRows(QSqlQuery& q);
// What went wrong in a statement, for the user: a full disk is named as such.
QString problem(const QSqlError& error, const QSqlDriver* driver);

} // namespace TableDetail

struct Table::Impl {
    // Where the rows are kept (a file, the lab's server); none while the table is closed.
    std::unique_ptr<TableBackend> backend;

    QString selectHead, insertSql, deleteSql;
    QHash<quint64, QString> updateSql; // by the fields an update writes, a bit per position
    BoundFilter filter;
    QString orderSql;
    int keyPos = 0;

    QVector<QVector<QVariant>> rows;
    int cur = -1;
    bool eof = true;
    bool bof = true;

    QVector<QVariant> buffer;   // the row being edited or inserted, or a posted new row outside the view
    QVector<QVariant> original; // the edited row as it was read
    quint64 written = 0;        // a bit for every field given a value since edit or insert
    bool modified = false;
    bool detached = false; // the current row is a new row that the view does not hold
    bool bulk = false;
    // The rows of the view are read when the cursor is first used, not when the table opens:
    // the per-key tables of a thousand students are filtered to one student before any use.
    bool stale = false;
    // The key of the row the cursor stood on when the rows were dropped after a failed read: the
    // next read puts the cursor back on it (on the first row when it is gone).
    QVariant keyBeforeDrop;
    // The fields read on demand of the last row asked for (by its key), until the view is read
    // again or something is written.
    QVariant demandKey;
    QVector<QVariant> demandValues;
    bool hasOnDemand = false;
    ViewCache views;
    unsigned int dataVersion = ~0u;   // the file's count of changes when the views were last checked
    std::shared_ptr<FileCheck> check; // the file's deep check, while it may be running
};
