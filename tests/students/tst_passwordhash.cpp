/*
 * Checks that PasswordHash::verify accepts a stored field only when it holds a well-formed
 * Argon2id hash of exactly the typed text. The first test checks that the program's own hash
 * carries its cost in its prefix. A data table then pairs stored fields with typed texts, where
 * the marker "hash:" is replaced at run time by a real hash made with TestPasswords::fast. The
 * last test checks that a hash made at that much lower cost still verifies.
 */
#include "students/PasswordHash.h"
#include "support/Passwords.h"

#include <QTest>

class TestPasswordHash : public QObject {
    Q_OBJECT
private slots:
    // The program's own cost: Argon2id with libsodium's interactive limits (64 MiB, 2 passes).
    void programUsesTheInteractiveCost() {
        const QString stored = PasswordHash().hash(QStringLiteral("Пароль"));
        // Only the prefix can be fixed, because the salt and digest after it differ on each call.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$")));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("Пароль")));
    }

    void verify_data() {
        QTest::addColumn<QString>("stored"); // "hash:" + password to hash, or the field as it stands
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::addRow("same") << "hash:Ёлка-2" << QStringLiteral("Ёлка-2") << true;
        QTest::addRow("case only") << "hash:Ёлка-2" << QStringLiteral("ёлка-2") << false;
        QTest::addRow("е for ё") << "hash:Ёлка-2" << QStringLiteral("Елка-2") << false;
        QTest::addRow("trailing space") << "hash:Ёлка-2" << QStringLiteral("Ёлка-2 ") << false;
        // A real hash against a null typed string must still fail.
        QTest::addRow("empty typed") << "hash:Ёлка-2" << QString() << false;
        QTest::addRow("latin look-alike") << "hash:Рор" << QStringLiteral("Pop") << false;
        // A field that is not in hash form never matches, even when it equals the typed text, so
        // verify has no clear-text fallback.
        QTest::addRow("field in clear text") << "Ёлка-2" << QStringLiteral("Ёлка-2") << false;
        QTest::addRow("empty field") << "" << QString() << false;
        // A field that looks like a hash but whose salt and digest cannot be parsed gives false
        // instead of an error.
        QTest::addRow("broken hash") << "$argon2id$v=19$m=8,t=1,p=1$xx" << QStringLiteral("x") << false;
        // The form an earlier build wrote for a password given by someone else: still read.
        QTest::addRow("old given form, same") << "temporary:hash:Ёлка-2" << QStringLiteral("Ёлка-2") << true;
        QTest::addRow("old given form, other") << "temporary:hash:Ёлка-2" << QStringLiteral("Ёлка") << false;
        // The mark with nothing after it is not a hash, so even an empty typed text fails.
        QTest::addRow("mark alone") << "temporary:" << QString() << false;
        QTest::addRow("mark over clear text") << "temporary:Ёлка-2" << QStringLiteral("Ёлка-2") << false;
    }
    void verify() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        // Only the text after the first "hash:" is hashed, and anything before the marker is kept,
        // so "temporary:hash:Ёлка-2" becomes "temporary:" followed by a hash of "Ёлка-2". The 5 is
        // the length of "hash:". Rows without the marker pass through unchanged.
        const qsizetype at = stored.indexOf(QLatin1String("hash:"));
        if (at >= 0)
            stored = stored.left(at) + TestPasswords::fast().hash(stored.mid(at + 5));
        QCOMPARE(PasswordHash::verify(stored, typed), match);
    }

    // A hash carries its own cost: one made cheaply verifies like the program's own.
    void cheapHashesStillVerifyInTheProgram() {
        const QString stored = TestPasswords::fast().hash(QStringLiteral("1"));
        // The cost is read back from the hash itself, which is why verify needs no setting to
        // accept the cheap form.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$v=19$m=8,t=1,p=1$")));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("1")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("2")));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
