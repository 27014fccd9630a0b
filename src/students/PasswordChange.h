#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

struct Context;
class PasswordHash;

// The current student's own password, chosen anew: when he asks for it, and before anything else
// when the password he typed was given by someone else (GivenPasswords). The new
// password is asked twice through the dialogs and replaces the stored one (a hash in user.db, or
// on a guarded server the student's login) in one write; whatever fails, the old password stays.
class PasswordChange {
public:
    PasswordChange(Context& ctx, const PasswordHash& passwords);

    // Whether the current student's stored password was given by someone else.
    bool temporary() const;
    // Throws StoreError before anything is asked when user.db can only be read.
    void requireWritable() const;
    // Once the current student's password matches: true for his own password. A temporary one
    // is replaced by his own instead (he is told to sign in with it, and no action goes on
    // behind the message), or stays when he cancels; either way false, the student let go.
    bool ownPasswordReady();
    // Once the current student's password is accepted for a change of it: asks the new one and
    // stores it. The change starts nothing, so the student is let go at once for another
    // machine of the lab. False when he cancelled.
    bool changeOwn();

    static const QString Title;
    static const QString OwnText;
    static const QString TemporaryText;
    static const QString Changed;
    static const QString ChangedGiven;
    static const QString SameAsGiven;
    static const QString StudentMoved;
    static const QString NotSaved;

private:
    // Asks until a password is typed that may replace the stored one, then stores it and says
    // `changed`.
    bool choose(const QString& text, const QString& changed);
    // Stores the new password as the store keeps them: a hash in user.db, or the student's own
    // login on a server that guards each student's rows.
    void store(qint64 idUser, const QString& password);
    // Runs `step`; lets the student go when it fails, when it gives false, or always.
    bool lettingGo(const std::function<bool()>& step, bool always);
    void letGo();

    Context& m_ctx;
    const PasswordHash& m_passwords;
};
