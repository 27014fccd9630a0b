#pragma once

#include "StoreBackend.h"

#include <memory>
#include <optional>

class GuardedTable;
class ServerLink;

// The tables in the lab's PostgreSQL database, over one connection that the store's tables
// share. A change of several tables is one server transaction, so no marks are kept; a student
// is taken by one machine at a time through a lock that ends with the connection.
//
// On a server that guards each student's rows (vendrix --init-server), reached over the
// machines' login: the student list is read from the view without the passwords; a password is
// checked by the server as the student's login, whose connection then reads and writes that
// student's rows (and holds his lock) until another student signs in or he is deleted.
// Registration and deletion are the server's functions.
class ServerStore : public StoreBackend {
public:
    ServerStore(TableStore& store, const ServerSettings& settings, BackendOptions options = {})
        : StoreBackend(store, std::move(options)), m_settings(settings) {}

    void open(const QString& folder, TableStore::DeepCheck deepCheck, std::function<void()> checkFinished,
              QStringList& notes) override;
    void close() override;
    const ServerSettings* server() const override;
    QString place(const QString& folder) const override;
    QVector<QVariantList> query(const QString& sql, const QVector<QVariant>& values) override;

    void beginStudentChange(qint64, TableStore::StudentChange) override {}
    void endStudentChange(qint64) override {}
    void abandonStudentChange(qint64 idUser) override;
    void purgeStudent(qint64 idUser) override;
    void beginChange() override;
    void commitChange() override;
    bool rollbackChange() override;

    bool claimStudent(qint64 idUser) override;
    void releaseStudent() override;
    void readStudentsAgain() override;

    void markPass(qint64 idUser, int nextExercise) override;
    void finishPass(qint64 idUser) override;

    bool logIn(qint64 idUser, const QString& password,
               const std::function<bool(const QString&)>& checkHash) override;
    qint64 registerStudent(const StudentAccount& student, const std::function<qint64()>& writeRows) override;
    void deleteStudent(qint64 idUser, const std::function<void()>& deleteRows) override;
    void changePassword(qint64 idUser, const QString& password,
                        const std::function<void()>& writeHash) override;
    bool mustChangePassword(qint64 idUser, const std::function<bool()>& hashIsTemporary) override;

private:
    // The connection that a change is made over: the signed-in student's under the guard.
    ServerLink& changeLink() const;
    // The student's login that the tables read and write over from now on (none: nobody).
    void signIn(std::shared_ptr<ServerLink> login, qint64 idUser);
    // The signed-in student's login, for his own account; StoreError for anyone else.
    ServerLink& signedIn(qint64 idUser) const;

    ServerSettings m_settings;
    std::shared_ptr<ServerLink> m_link;
    std::optional<qint64> m_claimed;
    // Under the guard: the tables that follow the signed-in student (the cursors own them), his
    // login, and a login whose password was accepted and that claimStudent has yet to take.
    bool m_guarded = false;
    QList<GuardedTable*> m_guardedTables;
    std::shared_ptr<ServerLink> m_student;
    qint64 m_studentId = 0;
    std::shared_ptr<ServerLink> m_accepted;
    qint64 m_acceptedId = 0;
    // Whether the password of the accepted login, and of the signed-in student's, was given by
    // someone else (the server's word at the login).
    bool m_acceptedMustChange = false;
    bool m_mustChange = false;
};
