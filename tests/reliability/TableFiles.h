/*
 * Reads the stored tables without going through the store: the constructor opens one named,
 * read-only SQLite connection per schema file in the folder, or, when serverFor returns settings
 * for the folder, one server connection that every schema shares. rows, value and count run SQL on
 * a schema's connection and append any prepare or exec failure to problems instead of stopping;
 * integrity and studentProblems are built on them. Each instance takes a new serial number for its
 * connection names, so several can be open at once, and the destructor closes and removes its
 * connections.
 */
#pragma once

// The five table files seen from outside the store: one read-only SQLite connection per file,
// for checks that must not go through the code under test. When the run keeps the tables on a
// server, one connection of its own to the folder's schema there.

#include "store/KeyRows.h"
#include "store/Schema.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/ServerRig.h"
#include "support/StoreFaults.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <map>

class TableFiles {
public:
    static const QVector<const TableSchema*>& schemas() { return Schemas::all(); }

    explicit TableFiles(const QString& folder) {
        // Shared by all instances; the first instance gets 1, so its file connections are named
        // like "tablefiles-1-user".
        static std::atomic<int> serial{0};
        const int n = ++serial;
        // On a server all schemas map to the same connection name; a failed open is only recorded
        // in problems, the object is still built.
        if (const std::optional<ServerSettings> server = serverFor(folder)) {
            m_server = true;
            const QString name = QStringLiteral("tablefiles-%1").arg(n);
            const QSqlDatabase db = ServerRig::connect(*server, name);
            if (!db.isOpen())
                m_problems << QStringLiteral("the server does not open: %1").arg(db.lastError().text());
            for (const TableSchema* s : schemas())
                m_names.insert(s, name);
            return;
        }
        for (const TableSchema* s : schemas()) {
            const QString name = QStringLiteral("tablefiles-%1-%2").arg(n).arg(s->tableName);
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QDir(folder).filePath(s->fileName));
            // Read-only, so the checks cannot change a file; with SQLite a missing file is then
            // not created and the open fails into problems.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open())
                m_problems << QStringLiteral("%1 does not open: %2").arg(s->fileName, db.lastError().text());
            m_names.insert(s, name);
        }
    }
    ~TableFiles() {
        const QList<QString> names = m_names.values();
        // On a server every schema holds the same name, so the names go through a set and each
        // connection is closed and removed once.
        for (const QString& name : QSet<QString>(names.cbegin(), names.cend())) {
            // database(name, false) fetches without opening; the temporary handle is gone before
            // removeDatabase, which Qt would otherwise warn about as a connection still in use.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    TableFiles(const TableFiles&) = delete;
    TableFiles& operator=(const TableFiles&) = delete;

    // Problems met while opening or querying; empty when all went well.
    const QStringList& problems() const { return m_problems; }

    // Looked up by the schema's address, so the schema must be one of the objects from
    // Schemas::all().
    QSqlDatabase db(const TableSchema& s) const { return QSqlDatabase::database(m_names.value(&s), false); }

    // Binds values by position in the order given, one per placeholder, and returns every column
    // of every row; a prepare or exec failure is appended to problems with the file name and SQL,
    // and an empty result is returned.
    QVector<QVariantList> rows(const TableSchema& s, const QString& sql, const QVariantList& values = {}) {
        QVector<QVariantList> result;
        QSqlQuery q(db(s));
        // Rows are read once in order, so no backward scrolling is needed.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            m_problems << QStringLiteral("%1: %2: %3").arg(s.fileName, sql, q.lastError().text());
            return result;
        }
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) {
            m_problems << QStringLiteral("%1: %2: %3").arg(s.fileName, sql, q.lastError().text());
            return result;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    // First column of the first row, or a null QVariant when the query failed or gave no rows.
    QVariant value(const TableSchema& s, const QString& sql, const QVariantList& values = {}) {
        const QVector<QVariantList> r = rows(s, sql, values);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
    qint64 count(const TableSchema& s) {
        // The table name is quoted as an identifier; a failed query gives a null value, which
        // toLongLong turns into 0, with the error in problems.
        return value(s, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(s.tableName)).toLongLong();
    }

    // "ok" for a sound file, otherwise SQLite's list of what is wrong.
    QString integrity(const TableSchema& s) {
        if (m_server)
            return QStringLiteral("ok"); // the server keeps its pages itself
        QStringList lines;
        // SQLite's integrity_check gives one row per finding, a single "ok" row for a sound file;
        // each row becomes one line.
        for (const QVariantList& row : rows(s, QStringLiteral("PRAGMA integrity_check")))
            lines << row.value(0).toString();
        return lines.join(QLatin1Char('\n'));
    }

    // Every student whole: one user row, exactly the 95 key rows in bukva.db and in bukva2.db
    // with the characters and fingers in creation order, at most one day row per day; no key
    // row or day row of a student who is not in user.db; no unfinished student change left.
    // Returns what is wrong, empty when nothing is.
    QStringList studentProblems() {
        // A set of the ids is compared with the row count: a set smaller than the count means some
        // IdUser occurs twice.
        QStringList found;
        QSet<qint64> users;
        for (const QVariantList& r : rows(Schemas::user(), QStringLiteral("SELECT \"IdUser\" FROM \"user\"")))
            users.insert(r.value(0).toLongLong());
        if (users.size() != count(Schemas::user()))
            found << QStringLiteral("user.db: IdUser not unique");

        // keys[i] is the character and finger expected in a student's row i; rows are read ordered
        // by IdUser then id so each student's list is in creation order.
        const auto& keys = KeyRows::all();
        for (const TableSchema* s : {&Schemas::bukva(), &Schemas::bukva2()}) {
            // An ordered map, so the findings come out in ascending student id.
            std::map<qint64, QVector<QVariantList>> byStudent;
            for (const QVariantList& r :
                 rows(*s,
                      QStringLiteral(
                          "SELECT \"IdUser\", \"bukva\", \"palez\" FROM \"%1\" ORDER BY \"IdUser\", \"id\"")
                          .arg(s->tableName)))
                byStudent[r.value(0).toLongLong()].append(r);
            // A student missing from user.db is reported once per file with its row count; a wrong
            // row count is reported without comparing contents.
            for (const auto& [id, list] : byStudent) {
                if (!users.contains(id)) {
                    found << QStringLiteral("%1: %2 key rows of unknown student %3")
                                 .arg(s->fileName)
                                 .arg(list.size())
                                 .arg(id);
                    continue;
                }
                if (list.size() != KeyRows::RowCount) {
                    found << QStringLiteral("%1: student %2 has %3 key rows")
                                 .arg(s->fileName)
                                 .arg(id)
                                 .arg(list.size());
                    continue;
                }
                // Only the first mismatching row is reported per student and file, e.g. a wrong
                // finger in the third row gives "row 3" (i + 1) and stops comparing that student.
                for (int i = 0; i < list.size(); ++i) {
                    if (list[i].value(1).toString() != QString(keys[i].character) ||
                        list[i].value(2).toInt() != keys[i].finger) {
                        found << QStringLiteral("%1: student %2, row %3 is «%4»/%5")
                                     .arg(s->fileName)
                                     .arg(id)
                                     .arg(i + 1)
                                     .arg(list[i].value(1).toString())
                                     .arg(list[i].value(2).toInt());
                        break;
                    }
                }
            }
            // The reverse check: a student of user.db with no rows at all in this file never
            // appears in byStudent, so it is looked for here.
            for (qint64 id : users) {
                if (!byStudent.count(id))
                    found << QStringLiteral("%1: student %2 has no key rows").arg(s->fileName).arg(id);
            }
        }
        // Grouped by student and date, so a count above 1 is a duplicate day, e.g. two rows of one
        // student for one date are reported as "has 2 rows for" that date.
        for (const QVariantList& r :
             rows(Schemas::statDate(), QStringLiteral("SELECT \"IdUser\", \"Date\", COUNT(*) FROM "
                                                      "\"StatDate\" GROUP BY \"IdUser\", \"Date\""))) {
            const qint64 id = r.value(0).toLongLong();
            if (!users.contains(id))
                found << QStringLiteral("StatDate.db: day row %1 of unknown student %2")
                             .arg(r.value(1).toString())
                             .arg(id);
            else if (r.value(2).toInt() != 1)
                found << QStringLiteral("StatDate.db: student %1 has %2 rows for %3")
                             .arg(id)
                             .arg(r.value(2).toInt())
                             .arg(r.value(1).toString());
        }
        // On a server, student changes are transactions and leave no marks.
        const qint64 pending =
            m_server
                ? 0
                : value(Schemas::user(), QStringLiteral("SELECT COUNT(*) FROM vendrix_pending")).toLongLong();
        // A missing vendrix_pending table makes the query fail: value then gives 0, and the error
        // is in problems rather than here.
        if (pending != 0)
            found << QStringLiteral("user.db: %1 unfinished student changes after recovery").arg(pending);
        // Query problems are appended after the findings, so a failed query also makes the list
        // non-empty.
        return found + m_problems;
    }

private:
    // Connection name for each schema; on a server all values are the same name.
    QHash<const TableSchema*, QString> m_names;
    // Filled by the constructor and by every failed query, and never cleared.
    QStringList m_problems;
    // Set only when serverFor gave settings; it turns off the integrity check and the
    // pending-change count.
    bool m_server = false;
};
