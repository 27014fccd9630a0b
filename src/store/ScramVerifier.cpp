/*
 * Makes SCRAM-SHA-256 verifiers by calling PQencryptPasswordConn from the libpq already loaded, on
 * the connection held by Qt's PostgreSQL driver. It throws StoreError when either is unavailable.
 * looksLikeVerifier checks only the text's shape, and generatePassword draws from the system
 * random source.
 */
#include "ScramVerifier.h"

#include "StoreError.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace {

// libpq's own functions, taken from the library the driver has loaded: linking libpq would load
// it, with its TLS and Kerberos libraries, at every start, also for the files.
struct Libpq {
    using Encrypt = char* (*)(void*, const char*, const char*, const char*);
    using Free = void (*)(void*);
    Encrypt encrypt = nullptr;
    Free free = nullptr;
};

const Libpq& libpq() {
    static const Libpq functions = [] {
        Libpq f;
#ifdef Q_OS_UNIX
        // RTLD_NOLOAD returns a handle only if the library is already in the process, so nothing
        // is loaded here. Otherwise, and on every non-Unix build, both pointers stay null and make
        // throws.
        if (void* lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD)) {
            f.encrypt = reinterpret_cast<Libpq::Encrypt>(dlsym(lib, "PQencryptPasswordConn"));
            f.free = reinterpret_cast<Libpq::Free>(dlsym(lib, "PQfreemem"));
        }
#endif
        return f;
    }();
    return functions;
}

void* connectionOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // libpq declares PGconn as struct pg_conn: the driver registered one name or the other.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    // The variant holds the PGconn pointer itself, so its data is read as a pointer.
    return *static_cast<void* const*>(handle.constData());
}

} // namespace

namespace ScramVerifier {

QString make(const QSqlDatabase& db, const QString& role, const QString& password) {
    const Libpq& f = libpq();
    void* connection = connectionOf(db);
    if (!f.encrypt || !f.free || !connection)
        throw StoreError(QStringLiteral("Библиотека PostgreSQL (libpq) не умеет готовить пароль для сервера: "
                                        "нужна libpq версии 10 или новее"));
    QByteArray secret = password.toUtf8();
    char* made = f.encrypt(connection, secret.constData(), role.toUtf8().constData(), "scram-sha-256");
    // The UTF-8 copy of the password is zeroed once libpq has used it, before the null check.
    secret.fill('\0');
    if (!made)
        throw StoreError(QStringLiteral("Не удалось подготовить пароль для сервера"));
    const QString verifier = QString::fromLatin1(made);
    // libpq allocated the result, so it is copied into a QString and then handed back to
    // PQfreemem.
    f.free(made);
    return verifier;
}

bool looksLikeVerifier(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/]+=*\\$[A-Za-z0-9+/]+=*:[A-Za-z0-9+/]+=*$"));
    return form.match(text).hasMatch();
}

QString generatePassword(int length) {
    // 32 characters: 24 letters without l and o, plus the digits 2 to 9. bounded picks each with
    // equal chance, and a length of 0 or less gives an empty string.
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < length; ++i)
        password += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
    return password;
}

} // namespace ScramVerifier
