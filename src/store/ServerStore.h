#pragma once

#include "StoreBackend.h"

#include <memory>
#include <optional>

class ServerLink;

// The tables in the lab's PostgreSQL database, over one connection that the store's tables
// share. A change of several tables is one server transaction, so no marks are kept; a student
// is taken by one machine at a time through a lock that ends with the connection.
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

private:
    ServerSettings m_settings;
    std::shared_ptr<ServerLink> m_link;
    std::optional<qint64> m_claimed;
};
