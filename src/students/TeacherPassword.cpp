#include "TeacherPassword.h"

#include "PasswordHash.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
// Read and written by the owner only: the hash must not be open to the students' accounts.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Longer than any hash libsodium writes: what is longer is no password file of ours.
constexpr qint64 MaxFileSize = 512;
} // namespace

TeacherPassword::TeacherPassword(const QString& folder, PasswordHash passwords)
    : m_folder(folder), m_passwords(passwords) {}

QString TeacherPassword::fileName() {
    return QStringLiteral("teacher.psw");
}

QString TeacherPassword::path() const {
    return QDir(m_folder).filePath(fileName());
}

QString TeacherPassword::stored() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.read(MaxFileSize)).trimmed();
}

bool TeacherPassword::isSet() const {
    return !stored().isEmpty();
}

bool TeacherPassword::verify(const QString& password) const {
    const QString hash = stored();
    return !hash.isEmpty() && PasswordHash::verify(hash, password);
}

void TeacherPassword::setFirst(const QString& password) {
    if (isSet())
        throw VendrixError(QStringLiteral("Пароль учителя уже задан"));
    write(password);
}

bool TeacherPassword::change(const QString& current, const QString& next) {
    if (!verify(current))
        return false;
    write(next);
    return true;
}

void TeacherPassword::write(const QString& password) {
    if (password.isEmpty())
        throw VendrixError(QStringLiteral("Пароль учителя не может быть пустым"));
    const QString hash = m_passwords.hash(password);
    // Written beside the old file and put in its place at once: a crash leaves the old password
    // or the new one, never half a file. The rights are set before anything is written.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly) ||
        file.write(hash.toLatin1()) < 0 || !file.commit())
        throw VendrixError(QStringLiteral("Не удалось сохранить пароль учителя в %1: %2")
                               .arg(QDir::toNativeSeparators(path()), file.errorString()));
}
