#include "StudentJournal.h"

#include "StoreBackend.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString PendingKindRegistration = QStringLiteral("registration");
const QString PendingKindDeletion = QStringLiteral("deletion");
// The pass mark lives in bukva.db's own key-value table, beside the rows it is written with.
const QString PassMarkPrefix = QStringLiteral("pass:");

QString passMark(qint64 idUser) {
    return PassMarkPrefix + QString::number(idUser);
}
// The lesson mark lives in StatDate.db's key-value table, written with the day's totals.
const QString LessonMarkPrefix = QStringLiteral("lesson:");

QString lessonMark(qint64 idUser) {
    return LessonMarkPrefix + QString::number(idUser);
}
const QString KeptKey = QStringLiteral("kept");
const QString RowKey = QStringLiteral("row");
} // namespace

void StudentJournal::begin(qint64 idUser, TableStore::StudentChange kind) {
    m_store.tbluser.exec(
        QStringLiteral("INSERT OR REPLACE INTO \"vendrix_pending\" (\"IdUser\", \"kind\") VALUES (?, ?)"),
        {idUser,
         kind == TableStore::StudentChange::Registration ? PendingKindRegistration : PendingKindDeletion});
}

void StudentJournal::end(qint64 idUser) {
    m_store.tbluser.exec(QStringLiteral("DELETE FROM \"vendrix_pending\" WHERE \"IdUser\" = ?"), {idUser});
}

void StudentJournal::purge(qint64 idUser) {
    StoreBackend::deleteStudentRows(m_store, idUser);
    StoreBackend::readBackStudentTables(m_store);
}

void StudentJournal::undoUnmarkedRegistration() {
    // A registration marks itself once its user row has a key; a kill between that post and
    // the mark leaves the newest student without any other row. Nothing else can make such a
    // student (a deletion removes the user row last), so it is undone like a marked one.
    TableStore& s = m_store;
    const QVector<QVariantList> newest =
        s.tbluser.select(QStringLiteral("SELECT MAX(\"IdUser\") FROM \"user\""));
    if (newest.isEmpty() || newest[0].value(0).isNull())
        return;
    const qint64 id = newest[0].value(0).toLongLong();
    bool hasRows = false;
    for (Table* t : s.studentTables()) {
        hasRows = hasRows || !t->select(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"IdUser\" = ? LIMIT 1")
                                            .arg(t->schema().tableName),
                                        {id})
                                  .isEmpty();
    }
    // A table built just now has lost its rows: that says nothing about the registration.
    if (!hasRows && !s.tblbukva.wasBuilt() && !s.tblbukva2.wasBuilt() && !s.tblStatDate.wasBuilt())
        purge(id);
}

void StudentJournal::recover() {
    TableStore& s = m_store;
    undoUnmarkedRegistration();

    // A pass whose summary is in but whose exercise number was not raised yet; with a file that
    // cannot be written, the mark waits for a start where both can.
    if (!s.tbluser.isReadOnly() && !s.tblbukva.isReadOnly()) {
        const QVector<QVariantList> passes = s.tblbukva.select(
            QStringLiteral("SELECT \"key\" FROM \"vendrix_meta\" WHERE substr(\"key\", 1, ?) = ?"),
            {PassMarkPrefix.size(), PassMarkPrefix});
        for (const QVariantList& row : passes)
            finishPass(row.value(0).toString().mid(PassMarkPrefix.size()).toLongLong());
    }

    // A lesson whose day totals are in but whose kept row may not be.
    if (!s.tblStatDate.isReadOnly() && !s.tbllessons.isReadOnly()) {
        const QVector<QVariantList> lessons = s.tblStatDate.select(
            QStringLiteral("SELECT \"key\" FROM \"vendrix_meta\" WHERE substr(\"key\", 1, ?) = ?"),
            {LessonMarkPrefix.size(), LessonMarkPrefix});
        for (const QVariantList& row : lessons)
            finishLesson(row.value(0).toString().mid(LessonMarkPrefix.size()).toLongLong());
    }

    // An unfinished registration is undone and an unfinished deletion finished: both end with
    // no row of that student left.
    const QVector<QVariantList> pending =
        s.tbluser.select(QStringLiteral("SELECT \"IdUser\", \"kind\" FROM \"vendrix_pending\""));
    for (const QVariantList& row : pending) {
        const qint64 id = row.value(0).toLongLong();
        purge(id);
        end(id);
    }
}

void StudentJournal::markPass(qint64 idUser, int nextExercise) {
    m_store.tblbukva.exec(
        QStringLiteral("INSERT OR REPLACE INTO \"vendrix_meta\" (\"key\", \"value\") VALUES (?, ?)"),
        {passMark(idUser), QString::number(nextExercise)});
}

void StudentJournal::finishPass(qint64 idUser) {
    TableStore& s = m_store;
    const QVector<QVariantList> mark = s.tblbukva.select(
        QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?"), {passMark(idUser)});
    if (mark.isEmpty())
        return;
    s.tbluser.requireWritable();
    // Raising to the marked number, never past it, may be repeated after a crash.
    const int next = mark[0].value(0).toInt();
    s.tbluser.exec(QStringLiteral("UPDATE \"user\" SET \"urokN\" = ? WHERE \"IdUser\" = ? AND (\"urokN\" IS "
                                  "NULL OR \"urokN\" < ?)"),
                   {next, idUser, next});
    s.tbluser.refresh();
    s.tblbukva.exec(QStringLiteral("DELETE FROM \"vendrix_meta\" WHERE \"key\" = ?"), {passMark(idUser)});
}

void StudentJournal::markLesson(const LessonRows::Row& row) {
    // The number of the student's rows before this one tells, after a crash, whether it was added.
    const QJsonObject mark{{KeptKey, LessonRows::count(m_store, row.idUser)},
                           {RowKey, LessonRows::toText(row)}};
    m_store.tblStatDate.exec(
        QStringLiteral("INSERT OR REPLACE INTO \"vendrix_meta\" (\"key\", \"value\") VALUES (?, ?)"),
        {lessonMark(row.idUser), QString::fromUtf8(QJsonDocument(mark).toJson(QJsonDocument::Compact))});
}

void StudentJournal::finishLesson(qint64 idUser) {
    TableStore& s = m_store;
    const QVector<QVariantList> found = s.tblStatDate.select(
        QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?"), {lessonMark(idUser)});
    if (found.isEmpty())
        return;
    const QJsonObject mark = QJsonDocument::fromJson(found[0].value(0).toString().toUtf8()).object();
    const LessonRows::Row row = LessonRows::fromText(mark.value(RowKey).toString());
    // Added once: a crash after the row and before the mark was cleared leaves one more row. A
    // student deleted since keeps nothing.
    const bool student =
        !s.tbluser.select(QStringLiteral("SELECT 1 FROM \"user\" WHERE \"IdUser\" = ?"), {idUser}).isEmpty();
    if (student && row.idUser == idUser && LessonRows::count(s, idUser) <= mark.value(KeptKey).toInt())
        LessonRows::append(s, row);
    s.tblStatDate.exec(QStringLiteral("DELETE FROM \"vendrix_meta\" WHERE \"key\" = ?"),
                       {lessonMark(idUser)});
}
