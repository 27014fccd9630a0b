/*
 * Holds the behaviour every kind of store shares: each table's backend can be wrapped as it opens,
 * work can run as one change that is either committed or rolled back, raw queries are refused away
 * from a server, and a student's rows can be deleted or read again across the store's tables.
 */
#include "StoreBackend.h"

#include "StoreError.h"

std::unique_ptr<TableBackend> StoreBackend::wrapped(std::unique_ptr<TableBackend> table,
                                                    const TableSchema& schema) const {
    return m_options.wrapTable ? m_options.wrapTable(std::move(table), schema) : std::move(table);
}

void StoreBackend::inOneChange(const std::function<void()>& work) {
    beginChange();
    try {
        work();
        // A commit that throws is rolled back as well, so a failed commit never leaves the change
        // open.
        commitChange();
    } catch (...) {
        try {
            rollbackChange();
        } catch (...) {
            // The first error is the one the user sees.
        }
        throw;
    }
}

QVector<QVariantList> StoreBackend::query(const QString&, const QVector<QVariant>&) {
    throw StoreError(QStringLiteral("Таблицы не на сервере"));
}

void StoreBackend::deleteStudentRows(TableStore& s, qint64 idUser) {
    for (Table* t : s.studentTables())
        t->exec(QStringLiteral("DELETE FROM \"%1\" WHERE \"IdUser\" = ?").arg(t->schema().tableName),
                {idUser});
    s.tbluser.exec(QStringLiteral("DELETE FROM \"user\" WHERE \"IdUser\" = ?"), {idUser});
}

void StoreBackend::readBackStudentTables(TableStore& s) {
    // tbluser is added to the student tables, so the user rows are read again along with them.
    for (Table* t : s.studentTables() + QList<Table*>{&s.tbluser})
        t->refreshCommitted();
}
