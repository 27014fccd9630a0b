#include "StudentPrefs.h"

#include <QDir>
#include <QSettings>

const QString StudentPrefs::FileName = QStringLiteral("students.ini");

namespace {
QString keyboardKey(qint64 idUser) {
    return QString::number(idUser) + QStringLiteral("/keyboard");
}
} // namespace

void StudentPrefs::setFolder(const QString& folder) {
    m_folder = folder;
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
    QSettings settings(fileName(), QSettings::IniFormat);
    // The default is not written: a student who never changed it has no entry.
    if (shown)
        settings.remove(keyboardKey(idUser));
    else
        settings.setValue(keyboardKey(idUser), false);
}

void StudentPrefs::remove(qint64 idUser) {
    if (m_folder.isEmpty())
        return;
    QSettings(fileName(), QSettings::IniFormat).remove(QString::number(idUser));
}
