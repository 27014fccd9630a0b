/*
 * Runs SQL straight on the sqlite3 connection beneath a Qt one, keeping one prepared statement for
 * each SQL text. statement prepares or reuses a statement and binds the values to it. read steps
 * through the rows and converts each column, while write steps once and reports the changed-row
 * count. Both reset the statement and clear its bindings after every run, so the cached statement
 * is ready for the next call. The statements belong to the connection they were prepared on, so
 * clear must run before that connection closes.
 */
#include "ViewReader.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

sqlite3* ViewReader::handleOf(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's handle holds a sqlite3* only for the SQLite driver; checking the type name
    // keeps another driver's handle from being read as one.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // data() points at the stored pointer, so one dereference gives the connection.
    return *static_cast<sqlite3* const*>(h.data());
}

namespace {

// As the Qt driver decides it: a null string, date or byte array binds as NULL.
bool isNullValue(const QVariant& v) {
    if (!v.isValid())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    default:
        return v.isNull();
    }
}

int bind(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (isNullValue(v))
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, qint64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because `bytes` is destroyed when bind
        // returns.
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = v.toString();
        // The length is given in bytes: each UTF-16 unit is two bytes, so 5 characters give 10.
        return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

QVariant column(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        // A NULL column becomes a null QString-typed value, as the Qt driver returns it.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                          sqlite3_column_bytes(stmt, i));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        // The byte count is asked for after sqlite3_column_text, so it is the length of that UTF-8
        // form.
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
    }
    }
}

// Steps through every row; the statement is left to the caller to reset or finalize.
int collect(sqlite3_stmt* stmt, int columns, QVector<QVector<QVariant>>& rows) {
    int rc;
    // The loop ends with rc at SQLITE_DONE when the rows run out, or at an error code that the
    // caller reports.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = column(stmt, i);
        rows.append(std::move(row));
    }
    return rc;
}

} // namespace

ViewReader::~ViewReader() {
    clear();
}

void ViewReader::clear() {
    for (sqlite3_stmt* stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
}

sqlite3_stmt* ViewReader::statement(sqlite3* handle, const QString& sql, const QVector<QVariant>& values,
                                    QString* error) {
    if (!handle) {
        *error = QStringLiteral("нет соединения с файлом");
        return nullptr;
    }
    // Statements are keyed by their exact SQL text, so each distinct text is prepared once, as
    // persistent, and kept until clear.
    sqlite3_stmt* stmt = m_statements.value(sql);
    if (!stmt) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
            // When prepare fails, stmt is null, and finalizing a null statement does nothing.
            sqlite3_finalize(stmt);
            return nullptr;
        }
        m_statements.insert(sql, stmt);
    }
    // SQLite numbers its parameters from 1, so values[0] binds to ?1.
    for (int i = 0; i < values.size(); ++i) {
        if (bind(stmt, i + 1, values[i]) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
            // A failed bind leaves the cached statement reset and with no bindings, so values
            // bound before the failure do not linger for the next call.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return nullptr;
        }
    }
    return stmt;
}

bool ViewReader::read(QSqlDatabase& db, const QString& sql, const QVector<QVariant>& values, int columns,
                      QVector<QVector<QVariant>>& rows, QString* error) {
    sqlite3* h = ViewReader::handleOf(db);
    sqlite3_stmt* stmt = statement(h, sql, values, error);
    if (!stmt)
        return false;
    // Rows are appended to what `rows` already holds.
    const int rc = collect(stmt, columns, rows);
    // Resetting ends the statement's read, so that writers and the log copy are not held up.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    return true;
}

bool ViewReader::write(QSqlDatabase& db, const QString& sql, const QVector<QVariant>& values, int* changes,
                       QString* error) {
    sqlite3* h = ViewReader::handleOf(db);
    sqlite3_stmt* stmt = statement(h, sql, values, error);
    if (!stmt)
        return false;
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(h));
    else
        *changes = sqlite3_changes(h);
    // The reset runs on success and on failure alike, so no cached statement is left partway
    // through a run.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}
