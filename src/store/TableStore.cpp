#include "TableStore.h"

#include "Filter.h"
#include "StoreError.h"
#include "platform/Format.h"

#include <QDir>

namespace {
const QString PendingKindRegistration = QStringLiteral("registration");
const QString PendingKindDeletion = QStringLiteral("deletion");
} // namespace

TableStore::TableStore()
    : tbluser(Schemas::user()), tblurok(Schemas::urok()), tblbukva(Schemas::bukva()), tblbukva2(Schemas::bukva2()),
      tblStatDate(Schemas::statDate())
{
}

TableStore::~TableStore() = default;

void TableStore::open(const QString& folder, DeepCheck deepCheck, std::function<void()> checkFinished)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        throw StoreError(QStringLiteral("Папка с таблицами не найдена: %1").arg(QDir::toNativeSeparators(folder)));
    close();
    m_folder = folder;
    QVector<FileCheck::File> deferred;
    try {
        for (Table* t : {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate})
            t->open(folder, true, deepCheck == DeepCheck::InBackground ? &deferred : nullptr);
        // A lesson posts one page per keystroke; 20,000 pages are far more than a lesson writes.
        tblbukva2.exec(QStringLiteral("PRAGMA wal_autocheckpoint=20000"));
    } catch (const StoreError&) {
        // With one table missing, a registration or a lesson would write only part of its rows
        // (a student without key rows that no recovery can finish): none stays open.
        close();
        throw;
    }
    if (!deferred.isEmpty()) {
        m_check = std::make_shared<FileCheck>(deferred, std::move(checkFinished));
        for (Table* t : {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate})
            t->setFileCheck(m_check);
    }
    recover(); // writes only after a crash, and then takes the check over
}

void TableStore::close()
{
    for (Table* t : {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate})
        t->close();
    m_check.reset(); // waits for a running check
}

bool TableStore::fileCheckFinished() const { return !m_check || m_check->finished(); }

void TableStore::awaitFileCheck()
{
    if (!m_check)
        return;
    try {
        m_check->require();
    } catch (const StoreError&) {
        close();
        throw;
    }
    for (Table* t : {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate})
        t->setFileCheck(nullptr);
    m_check.reset();
}

void TableStore::checkpoint()
{
    tbluser.awaitFileCheck();
    for (Table* t : {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate}) {
        if (t->isOpen())
            t->select(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    }
}

void TableStore::userTbl(const QDate& today)
{
    const QString id = currentUserId();
    tblbukva.setFilter(QStringLiteral("IdUser='%1'").arg(id));
    tblbukva2.setFilter(QStringLiteral("IdUser='%1'").arg(id));
    tblStatDate.setFilter(QStringLiteral("(IdUser='%1')and(Date=%2)").arg(id, Filter::quote(Format::shortDate(today))));
    tblbukva2.first();
    tblbukva.first();
    tblStatDate.first();
}

QString TableStore::currentUserId() const
{
    if (!tbluser.isOpen() || tbluser.isNull(UserField::IdUser))
        return QString();
    return QString::number(tbluser.asInt(UserField::IdUser));
}

void TableStore::beginStudentChange(qint64 idUser, StudentChange kind)
{
    tbluser.exec(QStringLiteral("INSERT OR REPLACE INTO \"vendrix_pending\" (\"IdUser\", \"kind\") VALUES (?, ?)"),
                 {idUser, kind == StudentChange::Registration ? PendingKindRegistration : PendingKindDeletion});
}

void TableStore::endStudentChange(qint64 idUser)
{
    tbluser.exec(QStringLiteral("DELETE FROM \"vendrix_pending\" WHERE \"IdUser\" = ?"), {idUser});
}

void TableStore::recover()
{
    // A registration marks itself once its user row has a key; a kill between that post and
    // the mark leaves the newest student without any other row. Nothing else can make such a
    // student (a deletion removes the user row last), so it is undone like a marked one.
    const QVector<QVariantList> newest = tbluser.select(QStringLiteral("SELECT MAX(\"IdUser\") FROM \"user\""));
    if (!newest.isEmpty() && !newest[0].value(0).isNull()) {
        const qint64 id = newest[0].value(0).toLongLong();
        bool hasRows = false;
        for (Table* t : {&tblbukva, &tblbukva2, &tblStatDate}) {
            hasRows = hasRows
                || !t->select(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"IdUser\" = ? LIMIT 1").arg(t->schema().tableName), {id})
                        .isEmpty();
        }
        if (!hasRows)
            purgeStudent(id);
    }

    const QVector<QVariantList> pending = tbluser.select(QStringLiteral("SELECT \"IdUser\", \"kind\" FROM \"vendrix_pending\""));
    if (pending.isEmpty())
        return;
    // An unfinished registration is undone and an unfinished deletion finished: both end with
    // no row of that student left.
    for (const QVariantList& row : pending) {
        const qint64 id = row.value(0).toLongLong();
        purgeStudent(id);
        endStudentChange(id);
    }
}

void TableStore::purgeStudent(qint64 idUser)
{
    for (Table* t : {&tblbukva, &tblbukva2, &tblStatDate}) {
        t->exec(QStringLiteral("DELETE FROM \"%1\" WHERE \"IdUser\" = ?").arg(t->schema().tableName), {idUser});
        t->refresh();
    }
    tbluser.exec(QStringLiteral("DELETE FROM \"user\" WHERE \"IdUser\" = ?"), {idUser});
    tbluser.refresh();
}

void TableStore::beginBulk()
{
    for (Table* t : {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate}) {
        if (t->isOpen())
            t->beginBulk();
    }
}

void TableStore::commitBulk()
{
    for (Table* t : {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate}) {
        if (t->isOpen())
            t->commitBulk();
    }
}
