#include "FileStore.h"

#include "FileCheck.h"
#include "GivenPasswords.h"
#include "SqliteTable.h"
#include "StoreError.h"

#include <QDir>

void FileStore::checkFolder(const QString& folder) const {
    if (folder.isEmpty() || !QDir(folder).exists())
        throw StoreError(
            QStringLiteral("Папка с таблицами не найдена: %1").arg(QDir::toNativeSeparators(folder)));
}

void FileStore::open(const QString& folder, TableStore::DeepCheck deepCheck,
                     std::function<void()> checkFinished, QStringList& notes) {
    TableStore& s = m_store;
    QVector<FileCheck::File> deferred;
    try {
        for (Table* t : s.tables()) {
            SqliteTable::Opened opened = SqliteTable::open(
                t->schema(), folder, true,
                deepCheck == TableStore::DeepCheck::InBackground ? &deferred : nullptr, m_options.writable);
            t->open(wrapped(std::move(opened.table), t->schema()), opened.built, opened.replaced);
        }
        // A lesson posts one page per keystroke; 20,000 pages are far more than a lesson writes.
        s.tblbukva2.exec(QStringLiteral("PRAGMA wal_autocheckpoint=20000"));
    } catch (const StoreError&) {
        // With one table missing, a registration or a lesson would write only part of its rows
        // (a student without key rows that no recovery can finish): none stays open.
        for (Table* t : s.tables())
            t->close();
        throw;
    }
    if (!deferred.isEmpty()) {
        m_check = std::make_shared<FileCheck>(deferred, std::move(checkFinished), m_options.checkWhenNeeded);
        for (Table* t : s.tables())
            t->setFileCheck(m_check);
    }
    if (!s.writable()) {
        QStringList names;
        for (const Table* t : QList<const Table*>{&s.tbluser} + std::as_const(s).studentTables()) {
            if (t->isReadOnly())
                names << t->name();
        }
        notes << QStringLiteral(
                     "Таблицы %1 открыты только для чтения: нет права записи в эти файлы или в папку %2. "
                     "Результаты уроков сохраняться не будут, регистрация и удаление учеников невозможны.")
                     .arg(names.join(QStringLiteral(", ")), QDir::toNativeSeparators(folder));
        return; // nothing can be recovered or mended until they can be written
    }
    m_journal.recover(); // writes only after a crash, and then takes the check over
    GivenPasswords::settle(s);
    m_reconciler.reconcile(notes);
}

void FileStore::close() {
    m_check.reset(); // waits for a running check
}

bool FileStore::fileCheckFinished() const {
    return !m_check || m_check->finished();
}

void FileStore::awaitFileCheck() {
    if (!m_check)
        return;
    m_check->require();
    for (Table* t : m_store.tables())
        t->setFileCheck(nullptr);
    m_check.reset();
}

void FileStore::checkpoint() {
    TableStore& s = m_store;
    s.tbluser.awaitFileCheck();
    for (Table* t : s.tables()) {
        // Copying a log into its file is a write: a file that cannot be written keeps its log.
        if (t->isOpen() && !t->isReadOnly())
            t->select(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    }
}

void FileStore::abandonStudentChange(qint64 idUser) {
    m_journal.purge(idUser);
    m_journal.end(idUser);
}

void FileStore::endLesson(const std::function<void()>& writeDay, const LessonRows::Row* lesson) {
    Table& day = m_store.tblStatDate;
    day.beginBulk();
    try {
        writeDay();
        if (lesson)
            m_journal.markLesson(*lesson);
        day.commitBulk();
    } catch (...) {
        try {
            day.rollbackBulk();
        } catch (...) {
            // The first error is the one the user sees.
        }
        throw;
    }
    if (lesson)
        m_journal.finishLesson(lesson->idUser);
}
