#include "ServerSettings.h"

#include "StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString SettingsName = QStringLiteral("vendrix.ini");

const QString PasswordPlace =
    QStringLiteral("Пароль сервера хранится в файле ~/.pgpass (или в переменной PGPASSWORD)");
} // namespace

std::optional<ServerSettings> ServerSettings::fromFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("server"));
    if (ini.contains(QStringLiteral("password")))
        throw StoreError(QStringLiteral("%1: в настройках не должно быть пароля сервера: его могут прочесть "
                                        "другие. Уберите его оттуда. %2.")
                             .arg(QDir::toNativeSeparators(path), PasswordPlace));
    ServerSettings s;
    s.database = ini.value(QStringLiteral("database")).toString().trimmed();
    if (s.database.isEmpty())
        return std::nullopt;
    s.host = ini.value(QStringLiteral("host")).toString().trimmed();
    s.port = ini.value(QStringLiteral("port"), 5432).toInt();
    s.user = ini.value(QStringLiteral("user")).toString().trimmed();
    s.schema = ini.value(QStringLiteral("schema")).toString().trimmed();
    return s;
}

ServerSettings ServerSettings::fromUrl(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() ||
        (u.scheme() != QLatin1String("postgresql") && u.scheme() != QLatin1String("postgres")))
        throw StoreError(QStringLiteral("Адрес сервера «%1» не понят: ожидается "
                                        "postgresql://пользователь@компьютер:порт/база")
                             .arg(url));
    if (!u.password().isEmpty())
        throw StoreError(QStringLiteral("Пароль не указывается в адресе сервера: его видят другие "
                                        "пользователи компьютера. %1.")
                             .arg(PasswordPlace));
    ServerSettings s;
    s.host = u.host();
    s.port = u.port(5432);
    s.user = u.userName();
    s.database = u.path().mid(1);
    if (s.database.isEmpty())
        throw StoreError(QStringLiteral("В адресе сервера «%1» не указана база данных").arg(url));
    return s;
}

std::optional<ServerSettings> ServerSettings::find(const QString& programFolder) {
    const QString userConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vendrix");
    for (const QString& folder : {programFolder, userConfig}) {
        if (folder.isEmpty())
            continue;
        if (auto s = fromFile(QDir(folder).filePath(SettingsName)))
            return s;
    }
    return std::nullopt;
}

QString ServerSettings::shown() const {
    const QString where = host.isEmpty() ? QStringLiteral("этом компьютере") : host;
    return QStringLiteral("база %1 на сервере %2:%3").arg(database, where).arg(port);
}
