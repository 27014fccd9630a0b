/*
 * Opens a SQLite file read-only through the C interface and returns the first column of a query's
 * rows as strings. Every failure is thrown as a QString made from the connection's error message.
 */
#include "FilePeek.h"

#include <QByteArray>
#include <QUrl>
#include <sqlite3.h>

FilePeek::FilePeek(const QString& path, bool logBeside) {
    QByteArray name;
    int flags = SQLITE_OPEN_READONLY;
    if (logBeside) {
        name = path.toUtf8();
    } else {
        // Without a log beside it, the path becomes a file URI carrying immutable=1, which SQLite
        // honours only because SQLITE_OPEN_URI is added to the flags.
        QUrl url = QUrl::fromLocalFile(path);
        url.setQuery(QStringLiteral("immutable=1"));
        name = url.toString(QUrl::FullyEncoded).toUtf8();
        flags |= SQLITE_OPEN_URI;
    }
    if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK)
        throw QStringLiteral("не открывается: %1").arg(error());
}

FilePeek::~FilePeek() {
    sqlite3_close_v2(m_db);
}

QString FilePeek::error() const {
    return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
}

QStringList FilePeek::column(const QString& sql, const QString& value) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw error();
    const QByteArray bound = value.toUtf8();
    if (!value.isNull())
        sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_STATIC);
    QStringList result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        result.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw error();
    return result;
}
