#include "TablesFolder.h"

#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace TablesFolder {

namespace {

QString shown(const QString& folder) { return QDir::toNativeSeparators(QDir::cleanPath(folder)); }

// The tables are in a folder that cannot be written: they are used as they are, and the user
// learns why nothing will be saved and what to do about it.
Choice readOnlyChoice(const QString& folder)
{
    return {folder, true,
            QStringLiteral("Таблицы открыты только для чтения: в папку «%1» нельзя записывать.\n\n"
                           "Заниматься можно, но новые ученики и результаты уроков не сохранятся. "
                           "Чтобы их сохранять, разрешите запись в эту папку или скопируйте таблицы "
                           "в другую папку и запустите программу так: vendrix --data-dir ПАПКА")
                .arg(shown(folder))};
}

Choice chosen(const QString& folder)
{
    if (holdsTables(folder) && !isWritable(folder))
        return readOnlyChoice(folder);
    return {folder, false, QString()};
}

} // namespace

QString userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vendrix/vendrix");
}

bool holdsTables(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    for (const TableSchema* schema : Schemas::all()) {
        if (QFileInfo::exists(dir.filePath(schema->fileName)))
            return true;
    }
    return false;
}

bool isInstalled(const QString& programFolder)
{
    const QDir dir(programFolder);
    return dir.dirName() == QLatin1String("bin") &&
           QFileInfo(dir.filePath(QStringLiteral("../share/vendrix"))).isDir();
}

bool isWritable(const QString& folder)
{
    // Trying is the only reliable test (permissions, read-only mounts, ACLs).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vendrix-write-XXXXXX")));
    return probe.open();
}

Choice choose(const QString& programFolder, const QString& userFolder, const QString& requested)
{
    if (!requested.isEmpty()) {
        const QString folder = QDir(requested).absolutePath();
        QDir().mkpath(folder); // when it cannot be made, opening the tables says so
        return chosen(folder);
    }
    const bool programHasTables = holdsTables(programFolder);
    const bool userHasTables = holdsTables(userFolder);
    if (programHasTables) {
        if (isWritable(programFolder))
            return {programFolder, false, QString()};
        // A set in the user's folder was started by an earlier version when this folder could
        // not be written: the students' latest work is there.
        if (userHasTables)
            return {userFolder, false,
                    QStringLiteral("В папке программы «%1» есть таблицы, но в неё нельзя записывать.\n\n"
                                   "Программа работает с таблицами из папки «%2»: там сохраняются "
                                   "ученики и их результаты.")
                        .arg(shown(programFolder), shown(userFolder))};
        return readOnlyChoice(programFolder);
    }
    if (!userHasTables && !isInstalled(programFolder) && !programFolder.isEmpty() && isWritable(programFolder))
        return {programFolder, false, QString()};
    QDir().mkpath(userFolder);
    return chosen(userFolder);
}

} // namespace TablesFolder
