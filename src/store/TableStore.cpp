/*
 * Holds the trainer's eight table cursors and the store backend they are opened over, either the
 * folder's files or a server. Most account and change calls pass through backend(), which throws
 * StoreError while nothing is open. open builds the backend from the factory or a FileStore and
 * checks the folder before closing anything, so a rejected folder leaves the current store as it
 * was. The per-student views are filtered by currentUserId. close shuts every cursor before the
 * backend.
 */
#include "TableStore.h"

#include "FileStore.h"
#include "Filter.h"
#include "ServerStore.h"
#include "StoreError.h"
#include "platform/Format.h"

TableStore::TableStore()
    : tbluser(Schemas::user()), tblurok(Schemas::urok()), tblbukva(Schemas::bukva()),
      tblbukva2(Schemas::bukva2()), tblStatDate(Schemas::statDate()), tblconfusion(Schemas::confusion()),
      tblpairs(Schemas::pairs()), tbllessons(Schemas::lessons()) {}

TableStore::~TableStore() {
    close();
}

QList<Table*> TableStore::tables() {
    return {&tbluser, &tblurok, &tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons};
}

QList<Table*> TableStore::studentTables() {
    return {&tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons};
}

QList<const Table*> TableStore::studentTables() const {
    return {&tblbukva, &tblbukva2, &tblStatDate, &tblconfusion, &tblpairs, &tbllessons};
}

// Replaces any factory given through setBackendFactory. An empty optional clears it, so open falls
// back to a FileStore.
void TableStore::setServer(const std::optional<ServerSettings>& server) {
    if (!server) {
        m_factory = nullptr;
        return;
    }
    // The settings are copied into the lambda, and the folder argument is ignored, so every folder
    // opens on the same server.
    m_factory = [settings = *server](TableStore& store, const QString&) {
        return std::make_unique<ServerStore>(store, settings);
    };
}

QString TableStore::place() const {
    return m_backend ? m_backend->place(m_folder) : QString();
}

bool TableStore::onServer() const {
    return m_backend && m_backend->server();
}

const ServerSettings& TableStore::serverSettings() const {
    Q_ASSERT(onServer());
    return *m_backend->server();
}

QVector<QVariantList> TableStore::serverQuery(const QString& sql, const QVector<QVariant>& values) {
    if (!m_backend)
        throw StoreError(QStringLiteral("Таблицы не открыты"));
    return m_backend->query(sql, values);
}

void TableStore::open(const QString& folder, DeepCheck deepCheck, std::function<void()> checkFinished) {
    std::unique_ptr<StoreBackend> backend =
        m_factory ? m_factory(*this, folder) : std::make_unique<FileStore>(*this);
    // The check runs before close(), so a folder that throws here leaves the old tables and
    // backend open.
    backend->checkFolder(folder);
    close();
    m_folder = folder;
    m_notes.clear();
    m_backend = std::move(backend);
    try {
        m_backend->open(folder, deepCheck, std::move(checkFinished), m_notes);
    } catch (...) {
        // Nothing opened: the store stays as closed (what a failed recovery leaves open stays).
        if (!tbluser.isOpen())
            m_backend.reset();
        throw;
    }
}

// Each cursor is closed first, emitting its view reset while its backend still exists, and then
// the backend is closed and dropped.
void TableStore::close() {
    for (Table* t : tables())
        t->close();
    if (m_backend)
        m_backend->close();
    m_backend.reset();
}

bool TableStore::fileCheckFinished() const {
    return !m_backend || m_backend->fileCheckFinished();
}

void TableStore::awaitFileCheck() {
    if (!m_backend)
        return;
    // Only a StoreError closes the store. Any other exception leaves it open and passes through.
    try {
        m_backend->awaitFileCheck();
    } catch (const StoreError&) {
        close();
        throw;
    }
}

void TableStore::checkpoint() {
    if (m_backend)
        m_backend->checkpoint();
}

void TableStore::clearExerciseKeys() {
    // An empty currentUserId converts to 0 through toLongLong, so with no current student the
    // statement targets IdUser 0. The refresh afterwards rereads the exercise view so the cursor
    // sees the zeroed rows.
    tblbukva2.exec(QStringLiteral("UPDATE \"bukva2\" SET \"summa\" = 0, \"error\" = 0, \"time\" = 0 WHERE "
                                  "\"IdUser\" = ?"),
                   {currentUserId().toLongLong()});
    tblbukva2.refresh();
}

void TableStore::userTbl(const QDate& today) {
    const QString id = currentUserId();
    // For student 42, the filters become IdUser='42' on the two letter tables and
    // (IdUser='42')and(Date=…) on StatDate.db, with today's short date quoted by Filter::quote.
    tblbukva.setFilter(QStringLiteral("IdUser='%1'").arg(id));
    tblbukva2.setFilter(QStringLiteral("IdUser='%1'").arg(id));
    tblStatDate.setFilter(
        QStringLiteral("(IdUser='%1')and(Date=%2)").arg(id, Filter::quote(Format::shortDate(today))));
    tblbukva2.first();
    tblbukva.first();
    tblStatDate.first();
}

QString TableStore::currentUserId() const {
    // A view student of 0 still wins over tbluser's row and gives "0".
    if (m_viewStudent)
        return QString::number(*m_viewStudent);
    if (!tbluser.isOpen() || tbluser.isNull(UserField::IdUser))
        return QString();
    return QString::number(tbluser.asInt(UserField::IdUser));
}

StoreBackend& TableStore::backend() const {
    if (!m_backend)
        throw StoreError(QStringLiteral("Таблицы не открыты"));
    return *m_backend;
}

void TableStore::beginStudentChange(qint64 idUser, StudentChange kind) {
    backend().beginStudentChange(idUser, kind);
}

void TableStore::endStudentChange(qint64 idUser) {
    backend().endStudentChange(idUser);
}

void TableStore::abandonStudentChange(qint64 idUser) {
    backend().abandonStudentChange(idUser);
}

void TableStore::purgeStudent(qint64 idUser) {
    backend().purgeStudent(idUser);
}

void TableStore::beginChange() {
    backend().beginChange();
}

void TableStore::commitChange() {
    backend().commitChange();
}

bool TableStore::rollbackChange() {
    // With nothing open there is nothing to take back, so the result is false. claimStudent below
    // returns true in the same case.
    return m_backend && m_backend->rollbackChange();
}

bool TableStore::claimStudent(qint64 idUser) {
    return !m_backend || m_backend->claimStudent(idUser);
}

void TableStore::releaseStudent() {
    if (m_backend)
        m_backend->releaseStudent();
}

void TableStore::readStudentsAgain() {
    if (m_backend)
        m_backend->readStudentsAgain();
}

void TableStore::markPass(qint64 idUser, int nextExercise) {
    backend().markPass(idUser, nextExercise);
}

void TableStore::endLesson(const std::function<void()>& writeDay, const LessonRows::Row* lesson) {
    backend().endLesson(writeDay, lesson);
}

void TableStore::finishPass(qint64 idUser) {
    backend().finishPass(idUser);
}

bool TableStore::logIn(qint64 idUser, const QString& password,
                       const std::function<bool(const QString&)>& checkHash) {
    return backend().logIn(idUser, password, checkHash);
}

qint64 TableStore::registerStudent(const StudentAccount& student, const std::function<qint64()>& writeRows) {
    return backend().registerStudent(student, writeRows);
}

void TableStore::deleteStudent(qint64 idUser, const std::function<void()>& deleteRows) {
    backend().deleteStudent(idUser, deleteRows);
}

void TableStore::changePassword(qint64 idUser, const QString& password,
                                const std::function<void()>& writeHash) {
    backend().changePassword(idUser, password, writeHash);
}

bool TableStore::mustChangePassword(qint64 idUser, const std::function<bool()>& hashIsTemporary) {
    return backend().mustChangePassword(idUser, hashIsTemporary);
}

bool TableStore::teachersLogIn() const {
    return m_backend && m_backend->teachersLogIn();
}

bool TableStore::teacherLogIn(const QString& login, const QString& password,
                              const std::function<bool(const QString&)>& checkPassword) {
    // With no tables open, the caller's own password still decides (the room then reads nothing).
    if (!m_backend)
        return checkPassword(password);
    return m_backend->teacherLogIn(login, password, checkPassword);
}

void TableStore::teacherLogOut() {
    if (m_backend)
        m_backend->teacherLogOut();
}

void TableStore::resetPassword(qint64 idUser, const QString& password,
                               const std::function<void()>& writeHash) {
    backend().resetPassword(idUser, password, writeHash);
}

bool TableStore::removeStudent(qint64 idUser, const std::function<bool()>& deleteRows) {
    return backend().removeStudent(idUser, deleteRows);
}

void TableStore::beginBulk() {
    for (Table* t : tables()) {
        if (t->isOpen())
            t->beginBulk();
    }
}

void TableStore::commitBulk() {
    for (Table* t : tables()) {
        if (t->isOpen())
            t->commitBulk();
    }
}

bool TableStore::writable() const {
    // user.db and the six student tables are checked, and uprtekst.db (tblurok) is not, so a
    // read-only tblurok still counts as writable.
    for (const Table* t : QList<const Table*>{&tbluser} + studentTables()) {
        if (!t->isOpen() || t->isReadOnly())
            return false;
    }
    return true;
}

void TableStore::requireWritable() const {
    for (const Table* t : QList<const Table*>{&tbluser} + studentTables()) {
        if (!t->isOpen() || t->isReadOnly())
            throw StoreError(QStringLiteral("Таблица %1: файл открыт только для чтения").arg(t->name()));
    }
}

QVariantList TableStore::userRow(qint64 idUser) {
    QStringList names;
    for (const FieldDef& f : tbluser.schema().fields)
        names << QStringLiteral("\"%1\"").arg(f.name);
    // The fields are quoted and selected in schema order, so the values line up with UserField
    // positions. value(0) gives an empty list when no row matches.
    return tbluser
        .select(QStringLiteral("SELECT %1 FROM \"user\" WHERE \"IdUser\" = ?")
                    .arg(names.join(QStringLiteral(", "))),
                {idUser})
        .value(0);
}

qint64 TableStore::studentRowCount(Table& table, qint64 idUser) {
    // An empty result turns into 0 through the chained value() defaults.
    return table
        .select(
            QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"IdUser\" = ?").arg(table.schema().tableName),
            {idUser})
        .value(0)
        .value(0)
        .toLongLong();
}

void TableStore::changeStudent(qint64 idUser, const QList<QPair<int, QVariant>>& fields) {
    QStringList assignments;
    QVariantList values;
    // For fields {(2, "x"), (5, 3)}, this builds two "= ?" assignments and the values ["x", 3].
    // IdUser is appended last to match the WHERE placeholder. at() requires each position to be
    // within the user schema.
    for (const auto& [field, value] : fields) {
        assignments << QStringLiteral("\"%1\" = ?").arg(tbluser.schema().fields.at(field).name);
        values << value;
    }
    values << idUser;
    backend().inOneChange([&] {
        tbluser.exec(QStringLiteral("UPDATE \"user\" SET %1 WHERE \"IdUser\" = ?")
                         .arg(assignments.join(QStringLiteral(", "))),
                     values);
    });
    // The refresh comes after the change has completed, so the student list is reread only once
    // the update is in.
    tbluser.refresh();
}
