#include "TeacherPassword.h"

#include "PasswordHash.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
// Read by everyone (the program runs as the students), written by its owner (root) only.
constexpr QFileDevice::Permissions Published =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions PublishedFolder =
    Published | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
// Longer than any hash libsodium writes: what is longer is no password file of ours.
constexpr qint64 MaxFileSize = 512;

// The file's hash; empty with `problem` set when it cannot be read.
QString readHash(const QString& path, QString* problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = file.errorString();
        return QString();
    }
    const QString hash = QString::fromLatin1(file.read(MaxFileSize)).trimmed();
    if (hash.isEmpty() && problem)
        *problem = QStringLiteral("файл пуст");
    return hash;
}
} // namespace

const QString TeacherPassword::Command = QStringLiteral("sudo vendrix --set-teacher-password");

TeacherPassword::TeacherPassword(QString file, QString tablesFolder)
    : m_file(std::move(file)), m_folder(std::move(tablesFolder)) {}

QString TeacherPassword::systemFile() {
    return QStringLiteral("/etc/vendrix/teacher.psw");
}

QString TeacherPassword::folderFileName() {
    return QStringLiteral("teacher.psw");
}

TeacherPassword::Found TeacherPassword::find() const {
    Found found;
    // Once the administrator's file is there, nothing else is read: a file of his that cannot be
    // read keeps the room closed rather than handing it to a file a student may write. Only a
    // file that is not there at all lets the tables folder's password serve.
    struct stat status;
    const bool there = ::stat(QFile::encodeName(m_file).constData(), &status) == 0;
    const int error = there ? 0 : errno;
    if (there || (error != ENOENT && error != ENOTDIR)) {
        found.source = Source::Unreadable;
        if (!there) {
            found.problem = QString::fromLocal8Bit(std::strerror(error));
            return found;
        }
        found.hash = readHash(m_file, &found.problem);
        if (!found.hash.isEmpty())
            found.source = Source::Administrator;
        return found;
    }
    if (!m_folder.isEmpty()) {
        found.hash = readHash(QDir(m_folder).filePath(folderFileName()), nullptr);
        if (!found.hash.isEmpty())
            found.source = Source::TablesFolder;
    }
    return found;
}

TeacherPassword::Source TeacherPassword::source() const {
    return find().source;
}

bool TeacherPassword::verify(const QString& password) const {
    const Found found = find();
    return (found.source == Source::Administrator || found.source == Source::TablesFolder) &&
           PasswordHash::verify(found.hash, password);
}

QString TeacherPassword::closedWhy() const {
    const Found found = find();
    switch (found.source) {
    case Source::None:
        return QStringLiteral("Пароль учителя на этом компьютере не задан. Его задаёт администратор "
                              "компьютера командой\n\n%1\n\nПосле этого кабинет учителя открывается "
                              "только этим паролем.")
            .arg(Command);
    case Source::Unreadable:
        return QStringLiteral("Пароль учителя не прочитан из файла %1 (%2), поэтому кабинет учителя "
                              "закрыт. Администратор компьютера может задать пароль заново командой\n\n%3")
            .arg(QDir::toNativeSeparators(m_file), found.problem, Command);
    case Source::Administrator:
    case Source::TablesFolder:
        break;
    }
    return QString();
}

QString TeacherPassword::note() const {
    if (source() == Source::TablesFolder)
        return QStringLiteral("Пароль учителя хранится в папке таблиц, куда записывают и ученики: любой из "
                              "них может его удалить или подменить. Попросите администратора компьютера "
                              "задать пароль командой\n%1\nТогда сменить его сможет только администратор.")
            .arg(Command);
    // The command on a line of its own: a narrow box would break it at a hyphen.
    return QStringLiteral("Пароль учителя задаёт и меняет администратор компьютера командой\n%1")
        .arg(Command);
}

void TeacherPassword::setSystem(const QString& file, const QString& password, const PasswordHash& passwords) {
    if (password.isEmpty())
        throw VendrixError(QStringLiteral("Пароль учителя не может быть пустым"));
    const QString hash = passwords.hash(password);
    const QString folder = QFileInfo(file).absolutePath();
    const auto failed = [&](const QString& why) {
        return VendrixError(QStringLiteral("Не удалось сохранить пароль учителя в %1: %2")
                                .arg(QDir::toNativeSeparators(file), why));
    };
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, PublishedFolder))
        throw failed(QStringLiteral("не удаётся создать папку %1").arg(QDir::toNativeSeparators(folder)));
    // Written beside the old file and put in its place at once: a crash leaves the old password
    // or the new one, never half a file. The rights are set before anything is written.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(Published) || out.write(hash.toLatin1()) < 0 ||
        !out.commit())
        throw failed(out.errorString());
}
