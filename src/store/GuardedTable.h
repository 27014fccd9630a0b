#pragma once

#include "Schema.h"
#include "TableBackend.h"

#include <memory>

class ServerLink;
class ServerTable;

// A student's table on a guarded server (see ServerSetup): its rows are read and written over the
// signed-in student's own login, which the server's policies let see only his rows. Before anyone
// has signed in, the table shows no rows and refuses writes. The student list (the user table) is
// read over the machines' login from the view without the passwords, whoever is signed in; its
// changes (a pass, the norms) go over the student's login as well.
class GuardedTable : public TableBackend {
public:
    // `machines`: the machines' login the student list is read over; none for the other tables.
    GuardedTable(const TableSchema& schema, std::shared_ptr<ServerLink> machines);
    ~GuardedTable() override;

    // The signed-in student's login from now on; none: nobody is signed in.
    void setStudent(std::shared_ptr<ServerLink> student);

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
    // The rows kept by the cursor were read over another login when the student changed.
    bool unchangedSince(unsigned int& version) override;
    void close() override;

private:
    // Where the rows are read: the list's view over the machines' login, or the student's own.
    TableBackend* reader() const;
    ServerTable& writer() const;
    // A statement of the cursor on the user table, made one on the view of the student list.
    static QString onList(QString sql);

    const TableSchema& m_schema;
    std::unique_ptr<ServerTable> m_list;    // the student list, over the machines' login
    std::unique_ptr<ServerTable> m_student; // over the signed-in student's login
    unsigned int m_logins = 0;              // counts the changes of the signed-in student
};
