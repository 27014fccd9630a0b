/*
 * Routes a table's reads and writes between two server connections. A list connection, when
 * present, serves every read with the password hidden; writes and transactions always go over the
 * signed-in student's connection. With neither connection, reads return no rows and writes go to
 * failFile. setStudent swaps the student connection and counts each swap.
 */
#include "GuardedTable.h"

#include "ServerLink.h"
#include "ServerTable.h"
#include "StoreError.h"
#include "TablePrivate.h"

using namespace TableDetail;

GuardedTable::GuardedTable(const TableSchema& schema, std::shared_ptr<ServerLink> machines)
    : m_schema(schema) {
    if (machines)
        m_list = std::make_unique<ServerTable>(schema, std::move(machines));
}

GuardedTable::~GuardedTable() {
    close();
}

void GuardedTable::setStudent(std::shared_ptr<ServerLink> student) {
    m_student.reset();
    if (student)
        m_student = std::make_unique<ServerTable>(m_schema, std::move(student));
    // Counted even when the new login is none, so signing out also makes kept rows stale.
    ++m_logins;
}

QString GuardedTable::where(const BoundFilter& filter) const {
    return ServerTable::serverWhere(filter);
}

QString GuardedTable::nullsOrder(bool descending) const {
    return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
}

// Plain text replacement of every FROM "user" and every "psw", so the cursor's query reads the
// view with NULL passwords.
QString GuardedTable::onList(QString sql) {
    // The view has every field of the list but the password, which no login here may read.
    return sql.replace(QStringLiteral("FROM \"user\""), QStringLiteral("FROM \"vendrix_students\""))
        .replace(QStringLiteral("\"psw\""), QStringLiteral("NULL"));
}

TableBackend* GuardedTable::reader() const {
    if (m_list)
        return m_list.get();
    return m_student.get();
}

// Writes need the student's login; without it failFile is called with the file name.
ServerTable& GuardedTable::writer() const {
    if (!m_student)
        failFile(m_schema.fileName,
                 QStringLiteral("изменять строки ученика можно только после входа с его паролем"));
    return *m_student;
}

void GuardedTable::readView(const QString& sql, const QVector<QVariant>& values,
                            QVector<QVector<QVariant>>& rows) {
    if (m_list)
        m_list->readView(onList(sql), values, rows);
    else if (m_student)
        m_student->readView(sql, values, rows);
}

int GuardedTable::update(const QString& sql, const QVector<QVariant>& values) {
    return writer().update(sql, values);
}

qint64 GuardedTable::insert(const QString& sql, const QVector<QVariant>& values) {
    return writer().insert(sql, values);
}

void GuardedTable::exec(const QString& sql, const QVector<QVariant>& values) {
    writer().exec(sql, values);
}

QVector<QVariantList> GuardedTable::select(const QString& sql, const QVector<QVariant>& values) {
    if (m_list)
        return m_list->select(onList(sql), values);
    if (m_student)
        return m_student->select(sql, values);
    // Nobody signed in and no list connection: no rows, and no error.
    return {};
}

void GuardedTable::begin() {
    if (m_student)
        m_student->begin();
}

void GuardedTable::commit() {
    if (m_student)
        m_student->commit();
}

void GuardedTable::rollback() {
    if (m_student)
        m_student->rollback();
}

bool GuardedTable::inSharedTransaction() const {
    return m_student && m_student->inSharedTransaction();
}

// Without either connection the read runs directly and drop is never called.
void GuardedTable::readCommitted(const std::function<void()>& read, const std::function<void()>& drop) {
    if (TableBackend* from = reader())
        from->readCommitted(read, drop);
    else
        read();
}

// Example: a cursor holding 0 after one login sees 1, gets false, and stores 1, so its next call
// returns true.
bool GuardedTable::unchangedSince(unsigned int& version) {
    if (version == m_logins)
        return true;
    version = m_logins;
    return false;
}

void GuardedTable::close() {
    m_student.reset();
    m_list.reset();
}
