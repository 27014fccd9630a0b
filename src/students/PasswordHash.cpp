/*
 * Hashes and verifies passwords in libsodium's Argon2id string form, and prepares the library once
 * per process before either call. The password's UTF-8 bytes are held in a buffer that is zeroed
 * when it is destroyed. Hashing uses this instance's cost, while verification reads the cost from
 * the stored string itself.
 */
#include "PasswordHash.h"

#include "platform/Error.h"
#include "store/GivenPasswords.h"

#include <QByteArray>
#include <cstring>
#include <mutex>
#include <sodium.h>

namespace {

void initSodium() {
    static std::once_flag once;
    static bool ok = false;
    // call_once runs sodium_init a single time; a failure is remembered, so every later call
    // throws as well.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok)
        throw VendrixError(QStringLiteral("Не удалось подготовить проверку паролей"));
}

// The password's bytes, wiped when they are no longer needed.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : m_bytes(text.toUtf8()) {}
    // Zeroes the bytes before the QByteArray releases them; with copying deleted, the class never
    // makes a second, unwiped copy.
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

QString PasswordHash::hash(const QString& password) const {
    initSodium();
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), m_cost.operations, m_cost.memory) != 0)
        throw VendrixError(QStringLiteral("Не хватает памяти для сохранения пароля"));
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& stored, const QString& password) {
    initSodium();
    const QByteArray hashText = GivenPasswords::hashIn(stored).toLatin1();
    // libsodium reads the hash as a C string from a buffer of STRBYTES.
    if (hashText.isEmpty() || hashText.size() >= crypto_pwhash_STRBYTES ||
        !hashText.startsWith(crypto_pwhash_STRPREFIX))
        return false;
    // Zero-filled, so the copied text, which is shorter than STRBYTES, always ends with a
    // terminator.
    char buffer[crypto_pwhash_STRBYTES] = {};
    memcpy(buffer, hashText.constData(), size_t(hashText.size()));
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(buffer, secret.data(), secret.size()) == 0;
}
