/*
 * Copies every student of the SQLite tables in a folder to the server's tables, opening a local
 * and a server TableStore on the same folder. For each local user row it skips students already
 * recorded in vendrix_copies for this machine and folder, and skips names the server already has.
 * Otherwise it inserts the user row, copies every IdUser table's rows under the server's new id,
 * and records the mapping, all in one change. On a guarded server only the owner of the "user"
 * table may copy, and one-time passwords are asked for after the loop.
 */
#include "ServerCopy.h"

#include "ServerSetup.h"
#include "StoreError.h"
#include "TableStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>

namespace {

// One row per copied student, keyed by (source, local_id), so a rerun finds what an earlier run
// already copied.
const QString CopiesTable = QStringLiteral("vendrix_copies");

// The tables a copy comes from: this machine and this folder.
QString sourceOf(const QString& folder) {
    // The machine id and the folder's canonical path are joined by '|' and hashed with SHA-1,
    // giving 40 hex characters; the canonical path makes two spellings of one folder count as one
    // source.
    const QByteArray where = QSysInfo::machineUniqueId() + '|' + QDir(folder).canonicalPath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex());
}

void copyField(const Table& from, int row, Table& to, int pos) {
    const QVariant v = from.value(row, pos);
    // A null value is not set at all, so that field keeps whatever insert() gave the new row.
    if (v.isNull())
        return;
    switch (from.schema().fields[pos].type) {
    case FieldType::Integer:
        to.setInt(pos, v.toLongLong());
        break;
    case FieldType::Duration:
        to.setDuration(pos, v.toLongLong());
        break;
    case FieldType::Float:
        to.setFloat(pos, v.toDouble());
        break;
    case FieldType::Date:
        // The value is read as text and parsed as an ISO yyyy-MM-dd date; text that does not parse
        // gives an invalid QDate.
        to.setDate(pos, QDate::fromString(v.toString(), Qt::ISODate));
        break;
    case FieldType::Text:
        to.setText(pos, v.toString());
        break;
    }
}

// Copies the rows of `from`'s current view, in its order, giving them the student's new id.
void copyRows(const Table& from, Table& to, qint64 newId) {
    const TableSchema& schema = from.schema();
    const int idPos = schema.fieldIndex(QStringLiteral("IdUser"));
    for (int row = 0; row < from.recordCount(); ++row) {
        to.insert();
        for (int pos = 0; pos < schema.fields.size(); ++pos) {
            // Row keys are skipped, so the server side assigns its own.
            if (schema.fields[pos].rowKey)
                continue;
            // The IdUser field gets the new server id instead of the local one, tying the copied
            // rows to the copied student.
            if (pos == idPos)
                to.setInt(pos, newId);
            else
                copyField(from, row, to, pos);
        }
        to.post();
    }
}

// The tables that hold rows of each student besides user.db: every table with an IdUser field.
QList<QPair<Table*, Table*>> studentTables(TableStore& local, TableStore& server) {
    QList<QPair<Table*, Table*>> pairs;
    const QList<Table*> mine = local.tables();
    const QList<Table*> theirs = server.tables();
    // Tables are paired by position, so both stores must list the same schemas in the same order.
    for (int i = 0; i < mine.size(); ++i) {
        const TableSchema& schema = mine[i]->schema();
        // The user table is left out by comparing schema addresses, because copy() copies it first
        // to obtain the new id.
        if (&schema != &Schemas::user() && schema.fieldIndex(QStringLiteral("IdUser")) >= 0)
            pairs.append(qMakePair(mine[i], theirs[i]));
    }
    return pairs;
}

} // namespace

namespace ServerCopy {

QString Report::text() const {
    QStringList lines;
    // With two students A and B copied the line ends in "2 (A, B)"; with none it ends in "0" and
    // has no parentheses.
    lines << QStringLiteral("Скопировано учеников: %1%2")
                 .arg(copied.size())
                 .arg(copied.isEmpty() ? QString()
                                       : QStringLiteral(" (%1)").arg(copied.join(QStringLiteral(", "))));
    if (!copiedBefore.isEmpty())
        lines
            << QStringLiteral("Уже были скопированы раньше: %1").arg(copiedBefore.join(QStringLiteral(", ")));
    if (!oneTimePasswords.isEmpty()) {
        lines << QStringLiteral("Разовые пароли (ученик входит с ним в первый раз и сразу задаёт свой):");
        for (const auto& [name, password] : oneTimePasswords)
            lines << QStringLiteral("  %1: %2").arg(name, password);
    }
    if (!nameTaken.isEmpty())
        lines << QStringLiteral(
                     "Не скопированы, потому что на сервере уже есть ученики с такими именами: %1. "
                     "Если это другие люди, переименуйте их на этом компьютере и запустите "
                     "копирование снова.")
                     .arg(nameTaken.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

Report copy(const QString& folder, const ServerSettings& server) {
    TableStore local;
    local.open(folder);
    TableStore remote;
    remote.setServer(server);
    remote.open(folder);
    // On a guarded server no machine's login may write students' rows: only the owner copies.
    const QVector<QVariantList> guard =
        remote.serverQuery(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"vendrix_meta\" WHERE \"key\" = "
                                          "'guard'), (SELECT c.relowner = (SELECT oid "
                                          "FROM pg_roles WHERE rolname = current_user) FROM pg_class c WHERE "
                                          "c.oid = CAST('\"user\"' AS regclass))"));
    // Column 0: vendrix_meta has a 'guard' key; column 1: current_user owns the "user" table.
    const bool guarded = guard.value(0).value(0).toBool();
    if (guarded && !guard.value(0).value(1).toBool())
        throw StoreError(QStringLiteral("Сервер (%1) защищён: учеников на него копирует администратор под "
                                        "учётной записью владельца базы: vendrix --copy-to-server --server "
                                        "postgresql://владелец@сервер/база")
                             .arg(server.shown()));
    // IF NOT EXISTS lets every run issue this, including the first one on a fresh server.
    remote.serverQuery(
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (\"source\" TEXT NOT NULL, \"local_id\" BIGINT NOT "
                       "NULL, \"server_id\" BIGINT NOT NULL, PRIMARY KEY (\"source\", \"local_id\"))")
            .arg(CopiesTable));
    const QString source = sourceOf(folder);

    Report report;
    Table& students = local.tbluser;
    // An empty filter makes every local student visible to the loop.
    students.setFilter(QString());
    for (int row = 0; row < students.recordCount(); ++row) {
        const qint64 localId = students.value(row, UserField::IdUser).toLongLong();
        const QString name = students.value(row, UserField::User).toString();
        if (!remote
                 .serverQuery(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"source\" = ? AND \"local_id\" = ?")
                                  .arg(CopiesTable),
                              {source, localId})
                 .isEmpty()) {
            report.copiedBefore << name;
            continue;
        }
        // The same name for the server's rule: in any case, with any spaces around it.
        if (!remote
                 .serverQuery(QStringLiteral("SELECT 1 FROM \"user\" WHERE lower(btrim(\"user\")) = "
                                             "lower(btrim(CAST(? AS text)))"),
                              {name})
                 .isEmpty()) {
            report.nameTaken << name;
            continue;
        }
        // One change per student: any exception rolls back this student's rows and rethrows, so
        // students committed earlier stay and later ones are not tried.
        remote.beginChange();
        try {
            remote.tbluser.insert();
            for (int pos = 0; pos < Schemas::user().fields.size(); ++pos) {
                if (!Schemas::user().fields[pos].rowKey)
                    copyField(students, row, remote.tbluser, pos);
            }
            remote.tbluser.post();
            // The server-assigned IdUser is read back after post(), before any dependent row is
            // written.
            const qint64 newId = remote.tbluser.asInt(UserField::IdUser);
            for (const auto& [mine, theirs] : studentTables(local, remote)) {
                // Each local table is narrowed to this student's rows, e.g. IdUser='7', and
                // copyRows walks that view.
                mine->setFilter(QStringLiteral("(IdUser='%1')").arg(localId));
                copyRows(*mine, *theirs, newId);
            }
            // The mapping is written inside the same transaction, so it exists exactly when the
            // student's rows were committed.
            remote.serverQuery(
                QStringLiteral(
                    "INSERT INTO \"%1\" (\"source\", \"local_id\", \"server_id\") VALUES (?, ?, ?)")
                    .arg(CopiesTable),
                {source, localId, newId});
            remote.commitChange();
        } catch (...) {
            remote.rollbackChange();
            throw;
        }
        report.copied << name;
    }
    // Asked for once after the loop, and only on a guarded server.
    if (guarded)
        report.oneTimePasswords = ServerSetup::giveOneTimePasswords(server);
    return report;
}

} // namespace ServerCopy
