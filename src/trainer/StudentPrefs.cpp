#include "StudentPrefs.h"

#include <QDir>
#include <QFile>
#include <QSettings>

const QString StudentPrefs::FileName = QStringLiteral("students.ini");

namespace {
QString keyboardKey(qint64 idUser) {
    return QString::number(idUser) + QStringLiteral("/keyboard");
}

// The students' choices are theirs, as the tables are: on a shared machine no other account
// reads them.
void keepPrivate(const QString& fileName) {
    if (QFile::exists(fileName))
        QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

void StudentPrefs::setFolder(const QString& folder) {
    m_folder = folder;
    if (!m_folder.isEmpty())
        keepPrivate(fileName()); // a file written by an earlier version
}

// The file is made owner-only before its first entry is written into it.
static void makePrivate(const QString& fileName) {
    if (QFile::exists(fileName))
        return;
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString StudentPrefs::fileName() const {
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(FileName);
}

bool StudentPrefs::keyboardShown(qint64 idUser) const {
    if (m_folder.isEmpty())
        return true;
    return QSettings(fileName(), QSettings::IniFormat).value(keyboardKey(idUser), true).toBool();
}

void StudentPrefs::setKeyboardShown(qint64 idUser, bool shown) {
    if (m_folder.isEmpty())
        return;
    makePrivate(fileName());
    QSettings settings(fileName(), QSettings::IniFormat);
    // The default is not written: a student who never changed it has no entry.
    if (shown)
        settings.remove(keyboardKey(idUser));
    else
        settings.setValue(keyboardKey(idUser), false);
    settings.sync();
    keepPrivate(fileName());
}

void StudentPrefs::remove(qint64 idUser) {
    if (m_folder.isEmpty())
        return;
    QSettings settings(fileName(), QSettings::IniFormat);
    settings.remove(QString::number(idUser));
    settings.sync();
    keepPrivate(fileName());
}
