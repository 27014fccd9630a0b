#include "TablesFolder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace TablesFolder {

bool isWritable(const QString& folder)
{
    // Trying is the only reliable test (permissions, read-only mounts, ACLs).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vendrix-write-XXXXXX")));
    return probe.open();
}

QString choose(const QString& programFolder)
{
    if (!programFolder.isEmpty() && isWritable(programFolder))
        return programFolder;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

} // namespace TablesFolder
