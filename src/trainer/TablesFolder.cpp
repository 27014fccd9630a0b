#include "TablesFolder.h"

#include "StudentPrefs.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace TablesFolder {

namespace {

QString shown(const QString& folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// The tables are in a folder that cannot be written: they are used as they are, and the user
// learns why nothing will be saved and what to do about it.
Choice readOnlyChoice(const QString& folder) {
    return {folder, true,
            QStringLiteral("Таблицы открыты только для чтения: в папку «%1» нельзя записывать.\n\n"
                           "Заниматься можно, но новые ученики и результаты уроков не сохранятся. "
                           "Чтобы их сохранять, разрешите запись в эту папку или скопируйте таблицы "
                           "в другую папку и запустите программу так: vendrix --data-dir ПАПКА")
                .arg(shown(folder))};
}

} // namespace

QString userFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vendrix/vendrix");
}

bool holdsTables(const QString& folder) {
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    for (const TableSchema* schema : Schemas::all()) {
        if (QFileInfo::exists(dir.filePath(schema->fileName)))
            return true;
    }
    return false;
}

bool isInstalled(const QString& programFolder) {
    const QDir dir(programFolder);
    return dir.dirName() == QLatin1String("bin") &&
           QFileInfo(dir.filePath(QStringLiteral("../share/vendrix"))).isDir();
}

bool isWritable(const QString& folder) {
    // Trying is the only reliable test (permissions, read-only mounts, ACLs).
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vendrix-write-XXXXXX")));
    return probe.open();
}

bool copyTables(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    const QDir target(to);
    QStringList copied;
    for (const TableSchema* schema : Schemas::all()) {
        // A write-ahead log left beside a table holds committed rows: it goes with its table.
        for (const QString& name : {schema->fileName, schema->fileName + QStringLiteral("-wal")}) {
            if (!QFileInfo::exists(source.filePath(name)))
                continue;
            if (!QFile::copy(source.filePath(name), target.filePath(name))) {
                for (const QString& done : copied) // no half set is left to be taken for a whole one
                    QFile::remove(target.filePath(done));
                return false;
            }
            QFile::setPermissions(target.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
            copied << name;
        }
    }
    // The students' own choices go with their tables.
    const QString prefs = StudentPrefs::FileName;
    if (QFileInfo::exists(source.filePath(prefs)) && !QFileInfo::exists(target.filePath(prefs)) &&
        QFile::copy(source.filePath(prefs), target.filePath(prefs)))
        QFile::setPermissions(target.filePath(prefs), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString existingTables(const QString& programFolder, const QString& userFolder, const QString& requested,
                       const std::function<bool(const QString&)>& writable) {
    QString folder;
    if (!requested.isEmpty())
        folder = QDir(requested).absolutePath();
    else if (holdsTables(programFolder) && (writable(programFolder) || !holdsTables(userFolder)))
        folder = programFolder;
    else
        folder = userFolder;
    return holdsTables(folder) ? folder : QString();
}

Choice choose(const QString& programFolder, const QString& userFolder, const QString& requested,
              const std::function<bool(const QString&)>& writable) {
    if (!requested.isEmpty()) {
        const QString folder = QDir(requested).absolutePath();
        const QFileInfo info(folder);
        if (info.exists() && !info.isDir())
            return {folder, false, QString(), Choice::Fault::NotAFolder};
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            return {folder, false, QString(), Choice::Fault::CannotMake};
        if (holdsTables(folder) && !writable(folder))
            return readOnlyChoice(folder);
        return {folder, false, QString()};
    }
    if (holdsTables(programFolder)) {
        if (writable(programFolder))
            return {programFolder, false, QString()};
        // The tables cannot be written where they are. The user's folder takes over: with the
        // set it holds already (an earlier start copied it there, or an earlier version started
        // it), or with a copy made now. Either way the user is told where the data lives.
        const QString intro = QStringLiteral("В папке программы «%1» есть таблицы, но в эту папку нельзя "
                                             "записывать.\n\n")
                                  .arg(shown(programFolder));
        if (holdsTables(userFolder))
            return {userFolder, false,
                    intro + QStringLiteral("Программа работает с таблицами из папки «%1»: там сохраняются "
                                           "ученики и их результаты.")
                                .arg(shown(userFolder))};
        if (copyTables(programFolder, userFolder))
            return {userFolder, false,
                    intro + QStringLiteral("Таблицы скопированы в папку «%1». Теперь ученики и их результаты "
                                           "сохраняются там.")
                                .arg(shown(userFolder))};
        return readOnlyChoice(programFolder);
    }
    // A set already in the user's folder is the students' data: no new one beside the program.
    if (!holdsTables(userFolder) && !isInstalled(programFolder) && !programFolder.isEmpty() &&
        writable(programFolder))
        return {programFolder, false, QString()};
    QDir().mkpath(userFolder);
    return {userFolder, false, QString()};
}

} // namespace TablesFolder
