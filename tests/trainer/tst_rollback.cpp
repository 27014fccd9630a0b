// A school that goes back to the release before this one (2.0) after an update: the table files
// this version wrote open there as they stand, and every student signs in there with the password
// this version last gave him, a temporary one from the teacher included. The rules of that release
// are stated here as it applied them: the check of each file it opens, and its check of a password.
#include "store/GivenPasswords.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "support/Passwords.h"
#include "support/TeacherFile.h"
#include "support/TypingRig.h"
#include "trainer/TeacherRoom.h"

#include <QDir>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <sodium.h>

namespace {

const QString Text = QStringLiteral("абвгдежзийк");
const QDate Today(2026, 12, 14);

// ---- The rules of 2.0 ----------------------------------------------------------------------
namespace OldRelease {

// The files 2.0 opens, each with its one table and that table's fields in their order.
struct TableRule {
    QString file;
    QString table;
    QStringList fields;
};

QList<TableRule> tables() {
    const QStringList keyFields{"id",   "IdUser", "bukva", "summa", "error",
                                "time", "palez",  "time2", "error2"};
    return {
        {"user.db", "user", {"IdUser", "user", "skorost", "aritm", "error", "urokN", "psw"}},
        {"uprtekst.db", "uprtekst", {"Id", "Nupr", "tekst"}},
        {"bukva.db", "bukva", keyFields},
        {"bukva2.db", "bukva2", keyFields},
        {"StatDate.db",
         "StatDate",
         {"Id", "IdUser", "Date", "Time", "CharSumma", "Skorost", "Error", "ErrorProc"}},
        {"confusion.db", "confusion", {"id", "IdUser", "scope", "expected", "typed", "count"}},
        {"pairs.db", "pairs", {"id", "IdUser", "scope", "pair", "summa", "time"}},
    };
}

// Runs `read` on a read-only connection to the file.
template <typename Read> void readFile(const QString& path, Read read) {
    const QString name = QStringLiteral("old-release-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            read(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList column(QSqlDatabase& db, const QString& sql, const QVariant& value = QVariant()) {
    QSqlQuery q(db);
    q.prepare(sql);
    if (value.isValid())
        q.addBindValue(value);
    QStringList values;
    if (q.exec()) {
        while (q.next())
            values << q.value(0).toString();
    }
    return values;
}

// What 2.0 refuses the file for; empty when it opens it: the file holds exactly its table and the
// key-value table (user.db the journal of registrations as well), says which table it is and that
// its version is 1, and has the table's fields, no more and no fewer, in their order.
QString refusal(const QString& folder, const TableRule& rule) {
    QString why = QStringLiteral("cannot be read");
    readFile(QDir(folder).filePath(rule.file), [&](QSqlDatabase& db) {
        QStringList names = column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                                      "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        names.sort();
        QStringList expected{rule.table, QStringLiteral("vendrix_meta")};
        if (rule.table == QLatin1String("user"))
            expected << QStringLiteral("vendrix_pending");
        expected.sort();
        const QString meta = QStringLiteral("SELECT \"value\" FROM \"vendrix_meta\" WHERE \"key\" = ?");
        if (names != expected)
            why = QStringLiteral("other tables: ") + names.join(u',');
        else if (column(db, meta, QStringLiteral("kind")) != QStringList{rule.table})
            why = QStringLiteral("another kind of table");
        else if (column(db, meta, QStringLiteral("version")) != QStringList{QStringLiteral("1")})
            why = QStringLiteral("another version");
        else if (column(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), rule.table) !=
                 rule.fields)
            why = QStringLiteral("other fields");
        else
            why.clear();
    });
    return why;
}

// Whether 2.0 signs the student in with `password`: his psw is libsodium's string form of an
// Argon2id hash, verified as it stands.
bool signsIn(const QString& folder, const QString& name, const QString& password) {
    QStringList stored;
    readFile(QDir(folder).filePath(QStringLiteral("user.db")), [&](QSqlDatabase& db) {
        stored = column(db, QStringLiteral("SELECT \"psw\" FROM \"user\" WHERE \"user\" = ?"), name);
    });
    if (stored.size() != 1)
        return false;
    const QByteArray hash = stored.first().toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES || !hash.startsWith(crypto_pwhash_STRPREFIX))
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    memcpy(buffer, hash.constData(), size_t(hash.size()));
    const QByteArray typed = password.toUtf8();
    return sodium_init() >= 0 && crypto_pwhash_str_verify(buffer, typed.constData(),
                                                          static_cast<unsigned long long>(typed.size())) == 0;
}

} // namespace OldRelease

// ---- This version's tables -----------------------------------------------------------------

struct Rig : TypingRig {
    TeacherFile teacher{QStringLiteral("учитель")};
    Rig() : TypingRig(QDateTime(Today, QTime(10, 0, 0)), Text, 3) {}

    qint64 idOf(const QString& name) {
        const Table& users = trainer.store().tbluser;
        for (int r = 0; r < users.recordCount(); ++r) {
            if (users.value(r, UserField::User).toString() == name)
                return users.value(r, UserField::IdUser).toLongLong();
        }
        return 0;
    }
    void giveTemporary(const QString& name, const QString& password) {
        TeacherRoom room(trainer.store(), TestPasswords::fast(), teacher.path());
        QVERIFY(room.open(QStringLiteral("учитель")));
        room.resetPassword(idOf(name), password);
    }
    // The student signs in for his statistics: with a given password he is asked for his own
    // first (`own`; empty: he cancels).
    void signIn(const QString& name, const QString& password, const QString& own = QString()) {
        const Table& users = trainer.store().tbluser;
        for (int r = 0; r < users.recordCount(); ++r) {
            if (users.value(r, UserField::User).toString() == name)
                trainer.pickStudent(r);
        }
        if (!own.isEmpty())
            dialogs.newPasswords.enqueue(own);
        form().setText(Ctl::edpsw, password);
        trainer.click(Ctl::btnStat);
    }
    // An earlier build kept a given password as "temporary:" and the hash in psw.
    void writeOldGivenForm(const QString& name, const QString& password) {
        Table& users = trainer.store().tbluser;
        for (int r = 0; r < users.recordCount(); ++r) {
            if (users.value(r, UserField::User).toString() != name)
                continue;
            users.moveTo(r);
            users.edit();
            users.setText(UserField::Psw,
                          QStringLiteral("temporary:") + TestPasswords::fast().hash(password));
            users.post();
        }
    }
    void reopen() {
        trainer.store().close();
        dialogs.clear();
        trainer.start(dir.path());
        trainer.windowShown();
    }
};

} // namespace

class TestRollback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void backToThePreviousRelease_data();
    void backToThePreviousRelease();
};

void TestRollback::backToThePreviousRelease_data() {
    QTest::addColumn<QString>("story");
    QTest::addColumn<QString>("opens");   // the password that opens the account in 2.0
    QTest::addColumn<QString>("refused"); // one that no longer does
    QTest::addColumn<bool>("given");      // whether this version still asks him for his own
    QTest::addRow("his own password") << "own"
                                      << "secret"
                                      << "" << false;
    QTest::addRow("given by the teacher") << "given"
                                          << "временный"
                                          << "secret" << true;
    QTest::addRow("his own, chosen after a given one") << "chosen"
                                                       << "свой"
                                                       << "временный" << false;
    QTest::addRow("given in an earlier build's form") << "old form"
                                                      << "временный"
                                                      << "secret" << true;
}

// A student types a lesson and passes it (every kind of table gets rows, the journal's marks come
// and go); then the story of one student's password. Every file passes 2.0's check, and 2.0
// signs that student in with the password he has now.
void TestRollback::backToThePreviousRelease() {
    QFETCH(QString, story);
    QFETCH(QString, opens);
    QFETCH(QString, refused);
    QFETCH(bool, given);
    const QString name = QStringLiteral("Аня");
    Rig rig;
    rig.registerStudent(QStringLiteral("Борис"), 10, 60);
    rig.exercise(1000); // passed at 60 a minute: the summary, the day, a kept lesson
    rig.registerStudent(name, 10, 60);

    if (story == QLatin1String("given") || story == QLatin1String("chosen"))
        rig.giveTemporary(name, QStringLiteral("временный"));
    if (story == QLatin1String("chosen"))
        rig.signIn(name, QStringLiteral("временный"), QStringLiteral("свой"));
    if (story == QLatin1String("old form")) {
        rig.writeOldGivenForm(name, QStringLiteral("временный"));
        rig.reopen(); // this version opens the folder an earlier build left
    }
    const qint64 id = rig.idOf(name);
    const QVariantList row = rig.trainer.store().userRow(id);
    QCOMPARE(GivenPasswords::isGiven(rig.trainer.store(), id, row.value(UserField::Psw).toString()), given);
    rig.trainer.store().close();

    for (const OldRelease::TableRule& table : OldRelease::tables())
        QVERIFY2(OldRelease::refusal(rig.dir.path(), table).isEmpty(),
                 qPrintable(table.file + QStringLiteral(": ") + OldRelease::refusal(rig.dir.path(), table)));
    QVERIFY(OldRelease::signsIn(rig.dir.path(), name, opens));
    if (!refused.isEmpty())
        QVERIFY(!OldRelease::signsIn(rig.dir.path(), name, refused));
    QVERIFY(OldRelease::signsIn(rig.dir.path(), QStringLiteral("Борис"), QStringLiteral("secret")));

    // Updated again, this version still asks a student with a given password for his own, once.
    rig.reopen();
    rig.signIn(name, opens, QStringLiteral("новый"));
    QCOMPARE(rig.dialogs.newPasswords.size(), given ? 0 : 1);
    if (given) {
        // The chosen password leaves him on the student tab, to sign in with it.
        QCOMPARE(rig.form().isVisible(Ctl::tbsh4), false);
        rig.signIn(name, QStringLiteral("новый"));
    }
    QCOMPARE(rig.form().isVisible(Ctl::tbsh4), true);
}

QTEST_GUILESS_MAIN(TestRollback)
#include "tst_rollback.moc"
