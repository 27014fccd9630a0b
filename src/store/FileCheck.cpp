#include "FileCheck.h"

#include "StoreError.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <pthread.h>
#include <sched.h>

namespace {
std::atomic<int> g_checkCount{0};
} // namespace

FileCheck::FileCheck(const QVector<File>& files)
{
    m_verdict = std::async(std::launch::async, [files] {
                    // Background work: it takes a core only when nothing else wants it, so the
                    // window does not wait for a processor.
                    sched_param idle{};
                    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
                    for (const File& f : files) {
                        const QString problem = problemIn(f);
                        if (!problem.isEmpty())
                            return refusal(f.path, problem);
                    }
                    return QString();
                }).share();
}

FileCheck::~FileCheck()
{
    if (m_verdict.valid())
        m_verdict.wait();
}

bool FileCheck::finished() const
{
    return m_verdict.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void FileCheck::require() const
{
    const QString verdict = m_verdict.get();
    if (!verdict.isEmpty())
        throw StoreError(verdict);
}

QString FileCheck::problemIn(const File& file)
{
    const QString name = QStringLiteral("vendrix-deep-check-%1").arg(++g_checkCount);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (file.logBeside) {
            db.setDatabaseName(file.path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        } else {
            // Read as immutable: no lock and no side file. Nothing writes to it meanwhile,
            // since every write waits for this check.
            QUrl url = QUrl::fromLocalFile(file.path);
            url.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(url.toString(QUrl::FullyEncoded));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        }
        if (!db.open()) {
            problem = QStringLiteral("не открывается: %1").arg(db.lastError().text());
        } else {
            QSqlQuery q(db);
            // A small page cache: each page is read once, and the memory stays the program's.
            q.exec(QStringLiteral("PRAGMA cache_size=-256"));
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != u"ok")
                problem = QStringLiteral("файл повреждён");
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString FileCheck::refusal(const QString& path, const QString& why)
{
    return QStringLiteral("Файл %1 не является таблицей программы (%2); файл оставлен без изменений.")
        .arg(QDir::toNativeSeparators(path), why);
}
