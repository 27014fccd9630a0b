#include "TableStore.h"

#include "Filter.h"
#include "KeyRows.h"
#include "ServerLink.h"
#include "ServerSchema.h"
#include "StoreError.h"
#include "platform/Format.h"

#include <QDir>
#include <algorithm>

namespace {
const QString PendingKindRegistration = QStringLiteral("registration");
const QString PendingKindDeletion = QStringLiteral("deletion");
// The pass mark lives in bukva.db's own key-value table, beside the rows it is written with.
const QString PassMarkPrefix = QStringLiteral("pass:");

QString passMark(qint64 idUser) {
    return PassMarkPrefix + QString::number(idUser);
}
} // namespace

TableStore::TableStore()
    : tbluser(Schemas::user()), tblurok(Schemas::urok()), tblbukva(Schemas::bukva()),
      tblbukva2(Schemas::bukva2()), tblStatDate(Schemas::statDate()), tblconfusion(Schemas::confusion()),
      tblpairs(Schemas::pairs()), tbllessons(Schemas::lessons()) {}

TableStore::~TableStore() = default;

QList<Table*> TableStore::tables() {
    return {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons};
}

const ServerSettings& TableStore::serverSettings() const {
    Q_ASSERT(m_server);
    return m_server->settings();
}

QVector<QVariantList> TableStore::serverQuery(const QString& sql, const QVector<QVariant>& values) {
    if (!m_server)
        throw StoreError(QStringLiteral("Таблицы не на сервере"));
    return m_server->query(sql, values);
}

void TableStore::openOnServer(const ServerSettings& server) {
    auto link = std::make_shared<ServerLink>(server);
    ServerSchema::prepare(*link, true);
    m_server = link;
    for (Table* t : tables())
        t->openOnServer(link);
    // Registration, deletion and a pass are transactions there: no marks to recover, and the
    // ids come from the server's own counters.
    m_notes.clear();
}

void TableStore::open(const QString& folder, DeepCheck deepCheck, std::function<void()> checkFinished) {
    if (const std::optional<ServerSettings> server =
            m_serverSettings ? m_serverSettings : StoreFaults::serverFor(folder)) {
        close();
        m_folder = folder;
        openOnServer(*server);
        return;
    }
    if (folder.isEmpty() || !QDir(folder).exists())
        throw StoreError(
            QStringLiteral("Папка с таблицами не найдена: %1").arg(QDir::toNativeSeparators(folder)));
    close();
    m_folder = folder;
    QVector<FileCheck::File> deferred;
    try {
        for (Table* t :
             {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons})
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
        for (Table* t :
             {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons})
            t->setFileCheck(m_check);
    }
    m_notes.clear();
    if (!writable()) {
        QStringList names;
        for (const Table* t :
             {&tbluser, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
            if (t->isReadOnly())
                names << t->name();
        }
        m_notes << QStringLiteral(
                       "Таблицы %1 открыты только для чтения: нет права записи в эти файлы или в папку %2. "
                       "Результаты уроков сохраняться не будут, регистрация и удаление учеников невозможны.")
                       .arg(names.join(QStringLiteral(", ")), QDir::toNativeSeparators(folder));
        return; // nothing can be recovered or mended until they can be written
    }
    recover(); // writes only after a crash, and then takes the check over
    reconcile();
}

void TableStore::close() {
    m_claimed.reset(); // the server lets go of the lock with the connection
    for (Table* t :
         {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons})
        t->close();
    m_server.reset();
    m_check.reset(); // waits for a running check
}

bool TableStore::fileCheckFinished() const {
    return !m_check || m_check->finished();
}

void TableStore::awaitFileCheck() {
    if (!m_check)
        return;
    try {
        m_check->require();
    } catch (const StoreError&) {
        close();
        throw;
    }
    for (Table* t :
         {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons})
        t->setFileCheck(nullptr);
    m_check.reset();
}

void TableStore::checkpoint() {
    if (m_server)
        return;
    tbluser.awaitFileCheck();
    for (Table* t :
         {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
        // Copying a log into its file is a write: a file that cannot be written keeps its log.
        if (t->isOpen() && !t->isReadOnly())
            t->select(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    }
}

void TableStore::clearExerciseKeys() {
    tblbukva2.exec(QStringLiteral("UPDATE \"bukva2\" SET \"summa\" = 0, \"error\" = 0, \"time\" = 0 WHERE "
                                  "\"IdUser\" = ?"),
                   {currentUserId().toLongLong()});
    tblbukva2.refresh();
}

void TableStore::userTbl(const QDate& today) {
    const QString id = currentUserId();
    tblbukva.setFilter(QStringLiteral("IdUser='%1'").arg(id));
    tblbukva2.setFilter(QStringLiteral("IdUser='%1'").arg(id));
    tblStatDate.setFilter(
        QStringLiteral("(IdUser='%1')and(Date=%2)").arg(id, Filter::quote(Format::shortDate(today))));
    tblbukva2.first();
    tblbukva.first();
    tblStatDate.first();
}

QString TableStore::currentUserId() const {
    if (m_viewStudent)
        return QString::number(*m_viewStudent);
    if (!tbluser.isOpen() || tbluser.isNull(UserField::IdUser))
        return QString();
    return QString::number(tbluser.asInt(UserField::IdUser));
}

void TableStore::beginStudentChange(qint64 idUser, StudentChange kind) {
    if (m_server)
        return;
    tbluser.exec(
        QStringLiteral("INSERT OR REPLACE INTO \"vendrix_pending\" (\"IdUser\", \"kind\") VALUES (?, ?)"),
        {idUser, kind == StudentChange::Registration ? PendingKindRegistration : PendingKindDeletion});
}

void TableStore::endStudentChange(qint64 idUser) {
    if (m_server)
        return;
    tbluser.exec(QStringLiteral("DELETE FROM \"vendrix_pending\" WHERE \"IdUser\" = ?"), {idUser});
}

void TableStore::recover() {
    // A registration marks itself once its user row has a key; a kill between that post and
    // the mark leaves the newest student without any other row. Nothing else can make such a
    // student (a deletion removes the user row last), so it is undone like a marked one.
    const QVector<QVariantList> newest =
        tbluser.select(QStringLiteral("SELECT MAX(\"IdUser\") FROM \"user\""));
    if (!newest.isEmpty() && !newest[0].value(0).isNull()) {
        const qint64 id = newest[0].value(0).toLongLong();
        bool hasRows = false;
        for (Table* t : {&tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
            hasRows =
                hasRows || !t->select(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"IdUser\" = ? LIMIT 1")
                                          .arg(t->schema().tableName),
                                      {id})
                                .isEmpty();
        }
        // A table built just now has lost its rows: that says nothing about the registration.
        if (!hasRows && !tblbukva.wasBuilt() && !tblbukva2.wasBuilt() && !tblStatDate.wasBuilt())
            purgeStudent(id);
    }

    // A pass whose summary is in but whose exercise number was not raised yet; with a file that
    // cannot be written, the mark waits for a start where both can.
    if (!tbluser.isReadOnly() && !tblbukva.isReadOnly()) {
        const QVector<QVariantList> passes = tblbukva.select(
            QStringLiteral("SELECT \"key\" FROM \"vendrix_meta\" WHERE substr(\"key\", 1, ?) = ?"),
            {PassMarkPrefix.size(), PassMarkPrefix});
        for (const QVariantList& row : passes)
            finishPass(row.value(0).toString().mid(PassMarkPrefix.size()).toLongLong());
    }

    const QVector<QVariantList> pending =
        tbluser.select(QStringLiteral("SELECT \"IdUser\", \"kind\" FROM \"vendrix_pending\""));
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

void TableStore::purgeStudent(qint64 idUser) {
    if (m_server)
        m_server->begin();
    try {
        for (Table* t : {&tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons})
            t->exec(QStringLiteral("DELETE FROM \"%1\" WHERE \"IdUser\" = ?").arg(t->schema().tableName),
                    {idUser});
        tbluser.exec(QStringLiteral("DELETE FROM \"user\" WHERE \"IdUser\" = ?"), {idUser});
        if (m_server)
            m_server->commit();
    } catch (...) {
        if (m_server)
            m_server->rollback();
        throw;
    }
    for (Table* t : {&tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons, &tbluser})
        t->refreshCommitted();
}

void TableStore::beginChange() {
    if (m_server)
        m_server->begin();
}

void TableStore::commitChange() {
    if (!m_server)
        return;
    m_server->commit();
    for (Table* t : tables())
        t->refreshCommitted();
}

void TableStore::rollbackChange() {
    if (!m_server)
        return;
    m_server->rollback();
    for (Table* t : tables())
        t->rolledBack();
}

bool TableStore::claimStudent(qint64 idUser) {
    if (!m_server)
        return true;
    if (m_claimed == idUser)
        return true;
    if (!m_server->tryLockStudent(idUser))
        return false;
    releaseStudent();
    m_claimed = idUser;
    return true;
}

void TableStore::readStudentsAgain() {
    if (m_server)
        tbluser.refresh();
}

void TableStore::releaseStudent() {
    if (m_server && m_claimed)
        m_server->unlockStudent(*m_claimed);
    m_claimed.reset();
}

void TableStore::beginBulk() {
    for (Table* t :
         {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
        if (t->isOpen())
            t->beginBulk();
    }
}

void TableStore::commitBulk() {
    for (Table* t :
         {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
        if (t->isOpen())
            t->commitBulk();
    }
}

void TableStore::markPass(qint64 idUser, int nextExercise) {
    if (m_server) {
        // The summary's transaction raises the exercise number itself: one change, no mark.
        tbluser.exec(QStringLiteral("UPDATE \"user\" SET \"urokN\" = ? WHERE \"IdUser\" = ? AND "
                                    "(\"urokN\" IS NULL OR \"urokN\" < ?)"),
                     {nextExercise, idUser, nextExercise});
        return;
    }
    tblbukva.exec(
        QStringLiteral("INSERT OR REPLACE INTO \"vendrix_meta\" (\"key\", \"value\") VALUES (?, ?)"),
        {passMark(idUser), QString::number(nextExercise)});
}

void TableStore::finishPass(qint64 idUser) {
    if (m_server) {
        tbluser.refreshCommitted();
        return;
    }
    const QVector<QVariantList> mark = tblbukva.select(
        QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?"), {passMark(idUser)});
    if (mark.isEmpty())
        return;
    tbluser.failIfFaulted();
    // Raising to the marked number, never past it, may be repeated after a crash.
    const int next = mark[0].value(0).toInt();
    tbluser.exec(QStringLiteral("UPDATE \"user\" SET \"urokN\" = ? WHERE \"IdUser\" = ? AND (\"urokN\" IS "
                                "NULL OR \"urokN\" < ?)"),
                 {next, idUser, next});
    tbluser.refresh();
    tblbukva.exec(QStringLiteral("DELETE FROM \"vendrix_meta\" WHERE \"key\" = ?"), {passMark(idUser)});
}

bool TableStore::writable() const {
    for (const Table* t :
         {&tbluser, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
        if (!t->isOpen() || t->isReadOnly())
            return false;
    }
    return true;
}

void TableStore::requireWritable() const {
    for (const Table* t :
         {&tbluser, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
        if (!t->isOpen() || t->isReadOnly())
            throw StoreError(QStringLiteral("Таблица %1: файл открыт только для чтения").arg(t->name()));
    }
}

QSet<qint64> TableStore::studentsIn(Table& table) {
    QSet<qint64> ids;
    for (const QVariantList& row :
         table.select(QStringLiteral("SELECT DISTINCT \"IdUser\" FROM \"%1\"").arg(table.schema().tableName)))
        ids.insert(row.value(0).toLongLong());
    return ids;
}

void TableStore::reconcile() {
    // The largest id in use, from each table's index: reading the ids themselves would read
    // every key row of every student at each start.
    qint64 highest = 0;
    for (Table* t : {&tbluser, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons}) {
        const QVector<QVariantList> max =
            t->select(QStringLiteral("SELECT MAX(\"IdUser\") FROM \"%1\"").arg(t->schema().tableName));
        if (!max.isEmpty())
            highest = qMax(highest, max[0].value(0).toLongLong());
    }
    keepIdsAbove(highest);

    if (tbluser.wasBuilt()) {
        // The students are gone with the old file; their rows in the other tables belong to no one.
        QSet<qint64> orphans;
        for (Table* t : {&tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons})
            orphans.unite(studentsIn(*t));
        if (!orphans.isEmpty()) {
            m_notes << QStringLiteral(
                           "Файл учеников user.db отсутствовал или был пуст и создан заново, а в таблицах "
                           "статистики остались данные учеников, которых в нём нет (%1). Эти данные "
                           "сохранены, но ни одному ученику не принадлежат; новые ученики получат другие "
                           "номера и начнут с пустой статистики. Если сохранилась копия user.db, закройте "
                           "программу и верните её на место.")
                           .arg(orphans.size());
        }
        return;
    }
    struct Lost {
        Table* table;
        const char* what;
    };
    for (const Lost& lost :
         {Lost{&tblbukva, "сводная статистика учеников потеряна, строки клавиш созданы заново с нулями"},
          Lost{&tblbukva2, "статистика текущего упражнения потеряна, строки клавиш созданы заново с нулями"},
          Lost{&tblStatDate, "статистика по дням потеряна"}}) {
        if (lost.table->wasBuilt() && tbluser.recordCount() > 0)
            m_notes << QStringLiteral("Таблица %1 отсутствовала или была пуста и создана заново: %2.")
                           .arg(lost.table->name(), QString::fromUtf8(lost.what));
    }
    // The weak-spots tables and the lessons are missing in a folder of an older version, which is
    // no loss; a file that was there and held no table lost what it had.
    for (const Lost& lost : {Lost{&tblconfusion, "частые ошибки учеников потеряны"},
                             Lost{&tblpairs, "медленные переходы учеников потеряны"},
                             Lost{&tbllessons, "уроки учеников потеряны"}}) {
        if (lost.table->replacedFile() && tbluser.recordCount() > 0)
            m_notes << QStringLiteral("Таблица %1 была пуста и создана заново: %2.")
                           .arg(lost.table->name(), QString::fromUtf8(lost.what));
    }
    // Every student needs both sets of key rows, or no exercise could be added to the summary.
    // Only a table built anew at this start can lack them: registration and deletion change
    // all the tables as one (see recover).
    for (Table* keys : {&tblbukva, &tblbukva2}) {
        if (keys->wasBuilt())
            addMissingKeyRows(*keys, studentsIn(tbluser));
    }
}

void TableStore::keepIdsAbove(qint64 highest) {
    // The student table's own counter never hands out an id that rows of the other tables
    // still carry: a new student would inherit them.
    const QVector<QVariantList> counter =
        tbluser.select(QStringLiteral("SELECT \"seq\" FROM \"sqlite_sequence\" WHERE \"name\" = 'user'"));
    if (!counter.isEmpty() && counter[0].value(0).toLongLong() >= highest)
        return;
    if (counter.isEmpty() && highest == 0)
        return;
    if (counter.isEmpty())
        tbluser.exec(QStringLiteral("INSERT INTO \"sqlite_sequence\" (\"name\", \"seq\") VALUES ('user', ?)"),
                     {highest});
    else
        tbluser.exec(QStringLiteral("UPDATE \"sqlite_sequence\" SET \"seq\" = ? WHERE \"name\" = 'user'"),
                     {highest});
}

void TableStore::addMissingKeyRows(Table& keys, const QSet<qint64>& students) {
    const QSet<qint64> missing = students - studentsIn(keys);
    if (missing.isEmpty())
        return;
    const QString insert =
        QStringLiteral("INSERT INTO \"%1\" (\"IdUser\", \"bukva\", \"summa\", \"error\", \"time\", "
                       "\"palez\") VALUES (?, ?, 0, 0, 0, ?)")
            .arg(keys.schema().tableName);
    QList<qint64> ids(missing.cbegin(), missing.cend());
    std::sort(ids.begin(), ids.end());
    keys.beginBulk();
    try {
        for (qint64 id : ids) {
            for (const KeyRow& key : KeyRows::all())
                keys.exec(insert, {id, QString(key.character), key.finger});
        }
        keys.commitBulk();
    } catch (...) {
        keys.rollbackBulk();
        throw;
    }
}
