#include "ServerSettings.h"

#include "StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString SettingsName = QStringLiteral("vendrix.ini");

const QString PasswordPlace =
    QStringLiteral("Пароль сервера хранится в файле ~/.pgpass (или в переменной PGPASSWORD)");

// "user:password@" (the colon also percent-encoded), the user after a slash ("//user:…@") or at
// the start of a word ("user:…@", "scheme:user:…@"). The password runs to the last "@" of the
// word, for it may hold one itself. At the start of a word, a colon followed by a slash is a
// scheme's ("postgresql:/…"), not a password's.
const QRegularExpression& userPasswordAfterSlash() {
    static const QRegularExpression re(QStringLiteral("(/)([^\\s:/@«»\"'()]*)(?::|%3[Aa])[^\\s«»\"']*@"));
    return re;
}
const QRegularExpression& userPasswordInWord() {
    static const QRegularExpression re(
        QStringLiteral("(^|[\\s«\"'(])([^\\s:/@«»\"'()]*)(?::|%3[Aa])(?!/)[^\\s«»\"']*@"));
    return re;
}
// A password= parameter, of a query or of a libpq connection string.
const QRegularExpression& passwordParameter() {
    static const QRegularExpression re(QStringLiteral("(password\\s*=\\s*)('[^']*'|[^\\s&;]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Whether the text holds a password in any form that masked() hides, also once decoded.
bool holdsPassword(const QString& text) {
    const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
    return ServerSettings::masked(text) != text || ServerSettings::masked(decoded) != decoded;
}

[[noreturn]] void refusePassword(const QString& where) {
    throw StoreError(QStringLiteral("Пароль не указывается %1: его видят другие пользователи компьютера. "
                                    "Адрес не принят; укажите его без пароля. %2.")
                         .arg(where, PasswordPlace));
}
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
    for (const QString& value : {s.host, s.database, s.user, s.schema}) {
        if (holdsPassword(value))
            refusePassword(QStringLiteral("в разделе [server] файла %1").arg(QDir::toNativeSeparators(path)));
    }
    return s;
}

ServerSettings ServerSettings::fromUrl(const QString& url) {
    // Before anything else, and never repeating it: whatever the address, a password in it goes
    // no further (not into a message, not to the server as part of a name).
    if (holdsPassword(url) || !QUrl(url).password().isEmpty())
        refusePassword(QStringLiteral("в адресе сервера"));
    const QUrl u(url, QUrl::StrictMode);
    const bool known = u.scheme() == QLatin1String("postgresql") || u.scheme() == QLatin1String("postgres");
    // "postgresql:/…" has no host part: what follows would all be taken for the database's name.
    if (!u.isValid() || !known || !url.mid(u.scheme().size() + 1).startsWith(QLatin1String("//")))
        throw StoreError(QStringLiteral("Адрес сервера «%1» не понят: ожидается "
                                        "postgresql://пользователь@компьютер:порт/база")
                             .arg(masked(url)));
    ServerSettings s;
    s.host = u.host();
    s.port = u.port(5432);
    s.user = u.userName();
    s.database = u.path().mid(1);
    if (s.database.isEmpty())
        throw StoreError(QStringLiteral("В адресе сервера «%1» не указана база данных").arg(masked(url)));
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
    return masked(QStringLiteral("база %1 на сервере %2:%3").arg(database, where).arg(port));
}

QString ServerSettings::masked(const QString& text) {
    QString out = text;
    out.replace(userPasswordAfterSlash(), QStringLiteral("\\1\\2:***@"));
    out.replace(userPasswordInWord(), QStringLiteral("\\1\\2:***@"));
    out.replace(passwordParameter(), QStringLiteral("\\1***"));
    return out;
}
