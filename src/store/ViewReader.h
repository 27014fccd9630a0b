#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// Reads the rows of a view, and writes a changed row, straight through SQLite's own interface,
// over the connection's handle. The Qt driver converts every value to UTF-16 inside SQLite and
// then copies it twice; reading the list of a thousand students that way was the largest part
// of start-up, and its binding was a good part of a keystroke's post. The values come out as
// the driver gives them: integers as qlonglong, reals as double, text as QString, a null as a
// null QString; they are bound as the driver binds them.
class ViewReader {
public:
    ViewReader() = default;
    ~ViewReader();
    ViewReader(const ViewReader&) = delete;
    ViewReader& operator=(const ViewReader&) = delete;

    // Runs `sql` with the values bound in order and appends every row (of `columns` values).
    // Returns false with `error` set when SQLite refuses.
    bool read(QSqlDatabase& db, const QString& sql, const QVector<QVariant>& values, int columns,
              QVector<QVector<QVariant>>& rows, QString* error);
    // Runs `sql`, a statement that returns no rows, with the values bound in order; `changes` is
    // then the number of rows it changed. Returns false with `error` set when SQLite refuses.
    bool write(QSqlDatabase& db, const QString& sql, const QVector<QVariant>& values, int* changes,
               QString* error);
    // The SQLite connection under a Qt one; null when it is not open or not SQLite.
    static sqlite3* handleOf(const QSqlDatabase& db);
    // Finalizes the statements: before their connection closes.
    void clear();

private:
    // The prepared statement of `sql` with the values bound; null with `error` set on failure (also
    // when `handle` is null: no connection).
    sqlite3_stmt* statement(sqlite3* handle, const QString& sql, const QVector<QVariant>& values,
                            QString* error);

    QHash<QString, sqlite3_stmt*> m_statements;
};
