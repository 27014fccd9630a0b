/*
 * Records a given password as a key-value row keyed by the student's id, holding the very hash it
 * marks, and tests or clears marks against the stored psw. settle turns passwords of the older
 * prefixed form into hash and mark, then deletes marks that no longer match.
 */
#include "GivenPasswords.h"

#include "TableStore.h"

namespace {

const QString MarkPrefix = QStringLiteral("given:");

QString markKey(qint64 idUser) {
    return MarkPrefix + QString::number(idUser);
}

} // namespace

// An upsert: giving a password again replaces the value of the student's one mark.
void GivenPasswords::writeMark(Table& users, qint64 idUser, const QString& hash) {
    users.exec(QStringLiteral("INSERT INTO \"vendrix_meta\" (\"key\", \"value\") VALUES (?, ?) ON CONFLICT "
                              "(\"key\") DO UPDATE SET \"value\" = excluded.\"value\""),
               {markKey(idUser), hash});
}

bool GivenPasswords::isOldForm(const QString& psw) {
    return psw.startsWith(OldMark);
}

QString GivenPasswords::hashIn(const QString& psw) {
    return isOldForm(psw) ? psw.mid(OldMark.size()) : psw;
}

void GivenPasswords::give(TableStore& store, qint64 idUser, const QString& hash) {
    writeMark(store.tbluser, idUser, hash);
    store.changeStudent(idUser, {{UserField::Psw, hash}});
}

bool GivenPasswords::isGiven(TableStore& store, qint64 idUser, const QString& psw) {
    // A password still in the prefixed form counts as given without reading any mark.
    if (isOldForm(psw))
        return true;
    if (psw.isEmpty())
        return false;
    const QVector<QVariantList> mark = store.tbluser.select(
        QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?"), {markKey(idUser)});
    return !mark.isEmpty() && mark[0].value(0).toString() == psw;
}

void GivenPasswords::settle(TableStore& store) {
    // Read first, written only when there is something to mend: a write at every opening would
    // wait for the check of the files.
    Table& users = store.tbluser;
    // Compares the first OldMark-length characters, so only passwords starting with the prefix are
    // rewritten.
    const QVector<QVariantList> old = users.select(
        QStringLiteral("SELECT \"IdUser\", \"psw\" FROM \"user\" WHERE substr(\"psw\", 1, ?) = ?"),
        {OldMark.size(), QString(OldMark)});
    for (const QVariantList& row : old) {
        const qint64 idUser = row.value(0).toLongLong();
        const QString psw = row.value(1).toString();
        // Marked first and rewritten only if unchanged: repeated after a crash, it ends the same.
        writeMark(users, idUser, hashIn(psw));
        // The psw condition leaves a password changed since the select untouched; its mark then
        // matches nothing and is dropped below.
        users.exec(QStringLiteral("UPDATE \"user\" SET \"psw\" = ? WHERE \"IdUser\" = ? AND \"psw\" = ?"),
                   {hashIn(psw), idUser, psw});
    }
    if (!old.isEmpty())
        users.refresh();
    // Marks whose password was replaced since, or whose student is gone.
    const QVector<QVariantList> stale = users.select(
        QStringLiteral(
            "SELECT \"key\" FROM \"vendrix_meta\" AS m WHERE substr(m.\"key\", 1, ?) = ? AND NOT "
            "EXISTS (SELECT 1 FROM \"user\" AS u WHERE ? || u.\"IdUser\" = m.\"key\" AND u.\"psw\" = "
            "m.\"value\")"),
        {MarkPrefix.size(), MarkPrefix, MarkPrefix});
    // A mark is stale when no user row has both the id after the prefix and a psw equal to its
    // value.
    for (const QVariantList& row : stale)
        users.exec(QStringLiteral("DELETE FROM \"vendrix_meta\" WHERE \"key\" = ?"), {row.value(0)});
}
