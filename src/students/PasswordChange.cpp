#include "PasswordChange.h"

#include "PasswordHash.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "store/GivenPasswords.h"
#include "store/StoreError.h"
#include "store/TableStore.h"

const QString PasswordChange::Title = QStringLiteral("Смена пароля");
const QString PasswordChange::OwnText =
    QStringLiteral("Придумайте новый пароль и наберите его два раза. Прежний пароль перестанет действовать.");
const QString PasswordChange::TemporaryText =
    QStringLiteral("Этот пароль выдан учителем, и действует он только один раз. Чтобы продолжить, придумайте "
                   "свой пароль и наберите его два раза. Его будете знать только вы.");
const QString PasswordChange::Changed = QStringLiteral("Пароль изменён. Теперь входите с новым паролем.");
const QString PasswordChange::ChangedGiven =
    QStringLiteral("Пароль изменён. Наберите новый пароль в поле «Пароль» и снова нажмите нужную кнопку.");
const QString PasswordChange::SameAsGiven = QStringLiteral(
    "Новый пароль совпадает с выданным учителем, а его знаете не только вы. Придумайте другой.");
const QString PasswordChange::StudentMoved =
    QStringLiteral("Пароль не изменён: пока его набирали, в списке выбран другой ученик. Выберите себя и "
                   "попробуйте снова.");
const QString PasswordChange::NotSaved = QStringLiteral("Новый пароль не сохранён, действует прежний.\n\n%1");

PasswordChange::PasswordChange(Context& ctx, const PasswordHash& passwords)
    : m_ctx(ctx), m_passwords(passwords) {}

bool PasswordChange::temporary() const {
    const Table& users = m_ctx.store.tbluser;
    if (!users.isOpen() || users.recordCount() == 0 || users.state() != Table::Browsing)
        return false;
    // A server that keeps each student as a login of his own knows it, not the row.
    const qint64 idUser = users.asInt(UserField::IdUser);
    return m_ctx.store.mustChangePassword(
        idUser, [&] { return GivenPasswords::isGiven(m_ctx.store, idUser, users.asText(UserField::Psw)); });
}

void PasswordChange::requireWritable() const {
    const Table& users = m_ctx.store.tbluser;
    if (!users.isOpen() || users.isReadOnly())
        throw StoreError(QStringLiteral("Таблица %1: файл открыт только для чтения").arg(users.name()));
}

bool PasswordChange::ownPasswordReady() {
    if (!temporary())
        return true;
    // Chosen or not, the action does not go on: the student signs in with his own password.
    lettingGo([this] { return choose(TemporaryText, ChangedGiven); }, true);
    return false;
}

bool PasswordChange::changeOwn() {
    return lettingGo([&] { return choose(OwnText, Changed); }, true);
}

bool PasswordChange::lettingGo(const std::function<bool()>& step, bool always) {
    bool done = false;
    try {
        done = step();
    } catch (...) {
        letGo();
        throw;
    }
    if (always || !done)
        letGo();
    return done;
}

void PasswordChange::letGo() {
    try {
        m_ctx.store.releaseStudent();
    } catch (const VendrixError&) {
        // The server's hold on the student ends with the lost connection.
    }
}

bool PasswordChange::choose(const QString& text, const QString& changed) {
    requireWritable();
    const Table& users = m_ctx.store.tbluser;
    const qint64 idUser = users.asInt(UserField::IdUser);
    const QString stored = users.asText(UserField::Psw);
    const bool given = temporary();
    for (;;) {
        const QString typed = m_ctx.dialogs.askNewPassword(Title, text);
        if (typed.isEmpty())
            return false;
        if (given && PasswordHash::verify(stored, typed)) {
            m_ctx.dialogs.warning(SameAsGiven);
            continue;
        }
        store(idUser, typed);
        m_ctx.dialogs.information(changed);
        return true;
    }
}

void PasswordChange::store(qint64 idUser, const QString& password) {
    Table& users = m_ctx.store.tbluser;
    // The window's timers run while the dialog is open and may have read the list again: the
    // password goes only to the student who typed it.
    if (users.recordCount() == 0 || users.state() != Table::Browsing ||
        users.asInt(UserField::IdUser) != idUser)
        throw VendrixError(StudentMoved);
    try {
        m_ctx.store.changePassword(idUser, password, [&] {
            // Hashed before anything is written, so a failure here leaves the table alone; then
            // one row's field, written by one statement: stored whole or not at all.
            const QString stored = m_passwords.hash(password);
            users.edit();
            users.setText(UserField::Psw, stored);
            users.post();
        });
    } catch (const ServerLost& e) {
        if (users.state() != Table::Browsing)
            users.cancel();
        throw ServerLost(NotSaved.arg(e.message()));
    } catch (const VendrixError& e) {
        if (users.state() != Table::Browsing)
            users.cancel();
        throw StoreError(NotSaved.arg(e.message()));
    }
}
