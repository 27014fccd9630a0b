#include "StudentFixture.h"

#include <QTest>

#include "store/GivenPasswords.h"
#include "store/StoreError.h"
#include "students/PasswordChange.h"
#include "students/PasswordHash.h"
#include "support/StoreFaults.h"

#include <QLocale>

namespace {
const QString kOld = QStringLiteral("Старый");
const QString kGiven = QStringLiteral("Выдан-1");
const QString kOther = QStringLiteral("другой");
const QString kWrongPassword = QStringLiteral("warning: Неправильный пароль");
const QString kReadOnly = QStringLiteral("Таблица user.db: файл открыт только для чтения");

// The boxes as FakeDialogs records them (functions: the texts live in another library's statics).
QString asked(const QString& text) {
    return QStringLiteral("password: ") + PasswordChange::Title + QLatin1Char('|') + text;
}
QString askOwn() {
    return asked(PasswordChange::OwnText);
}
QString askTemporary() {
    return asked(PasswordChange::TemporaryText);
}
QString changed() {
    return QStringLiteral("information: ") + PasswordChange::Changed;
}
// A given password replaced: the student is told to sign in with his own.
QString changedGiven() {
    return QStringLiteral("information: ") + PasswordChange::ChangedGiven;
}

// What a student does with his password on the student tab.
enum class Action { NextExercise, FromFile, Statistics, Delete, Change };

// The stored password of a student as user.db holds it, read through a cursor of its own.
QString storedPassword(const QString& folder, qint64 idUser) {
    Table users(Schemas::user());
    openTestTable(users, folder, false);
    users.setFilter(QStringLiteral("IdUser=%1").arg(idUser));
    const QString stored = users.recordCount() == 1 ? users.asText(UserField::Psw) : QString();
    users.close();
    return stored;
}

// Two students, "Другой" and "Мария"; Мария is current. With `temporary`, her password is one
// someone else gave her (kGiven), else her own (kOld).
struct ChangeFixture : StudentFixture {
    qint64 other = 0;
    qint64 maria = 0;

    explicit ChangeFixture(bool temporary) {
        other = addStudent(QStringLiteral("Другой"), kOther);
        maria = addStudent(QStringLiteral("Мария"), temporary ? kGiven : kOld);
        if (temporary)
            GivenPasswords::give(store, maria, store.tbluser.asText(UserField::Psw));
        choose(1, QString());
        dialogs.clear();
    }

    // Reopens the tables as they are, with the protection given, and Мария current again.
    void reopen(StoreFaults::Protection protection) {
        store.close();
        StoreFaults::protectTables(protection);
        store.open(dir.path());
        registry.connectTable();
        choose(1, QString());
    }

    void act(Action action, const QString& typed) {
        password = typed;
        switch (action) {
        case Action::NextExercise:
            registry.startNextExercise(password);
            break;
        case Action::FromFile:
            if (registry.acceptFileLesson(password))
                nav.lessonAccepted();
            break;
        case Action::Statistics:
            registry.showStatistics(password);
            break;
        case Action::Delete:
            registry.deleteStudent(password);
            break;
        case Action::Change:
            registry.changePassword(password);
            break;
        }
    }

    QStringList shown() const {
        QStringList all;
        for (const auto& s : dialogs.shown)
            all << s.kind + QStringLiteral(": ") + s.text;
        return all;
    }

    // Whether Мария's stored password is one given to her.
    bool mariaGiven() { return GivenPasswords::isGiven(store, maria, mariaStored()); }

    // Мария's password as the file holds it and as the cursor shows it (the two must agree).
    QString mariaStored() const {
        const QString inFile = storedPassword(dir.path(), maria);
        const Table& users = store.tbluser;
        return users.asInt(UserField::IdUser) == maria && users.asText(UserField::Psw) == inFile
                   ? inFile
                   : QStringLiteral("(the cursor shows another password than the file)");
    }
};
} // namespace

Q_DECLARE_METATYPE(Action)

class TestPasswordChange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() {
        StoreFaults::failAfter(0);
        StoreFaults::protectTables(StoreFaults::Protection::None);
    }

    // ---- The button "Сменить пароль" ----

    void change_data() {
        QTest::addColumn<bool>("temporary");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("answers"); // the new passwords typed into the dialog, in turn
        QTest::addColumn<QString>("opens");       // the password that opens the account afterwards
        QTest::addColumn<bool>("temporaryAfter");
        QTest::addColumn<QStringList>("shown");
        const QString own = QStringLiteral("Новый-ё");
        const QString refused = QStringLiteral("warning: ") + PasswordChange::SameAsGiven;
        QTest::addRow("own: changed")
            << false << kOld << QStringList{own} << own << false << QStringList{askOwn(), changed()};
        QTest::addRow("own: cancelled")
            << false << kOld << QStringList{} << kOld << false << QStringList{askOwn()};
        QTest::addRow("own: wrong password asks nothing")
            << false << QStringLiteral("старый") << QStringList{own} << kOld << false
            << QStringList{kWrongPassword};
        QTest::addRow("own: the same one again")
            << false << kOld << QStringList{kOld} << kOld << false << QStringList{askOwn(), changed()};
        // The given password is replaced as it is accepted: asked once, not twice.
        QTest::addRow("given: own chosen") << true << kGiven << QStringList{own} << own << false
                                           << QStringList{askTemporary(), changedGiven()};
        QTest::addRow("given: the given one refused")
            << true << kGiven << QStringList{kGiven, own} << own << false
            << QStringList{askTemporary(), refused, askTemporary(), changedGiven()};
        QTest::addRow("given: cancelled")
            << true << kGiven << QStringList{} << kGiven << true << QStringList{askTemporary()};
        QTest::addRow("given: wrong password asks nothing")
            << true << QStringLiteral("Выдан") << QStringList{own} << kGiven << true
            << QStringList{kWrongPassword};
    }
    void change() {
        QFETCH(bool, temporary);
        QFETCH(QString, typed);
        QFETCH(QStringList, answers);
        QFETCH(QString, opens);
        QFETCH(bool, temporaryAfter);
        QFETCH(QStringList, shown);

        ChangeFixture f(temporary);
        const QString otherBefore = storedPassword(f.dir.path(), f.other);
        const QString before = f.mariaStored();
        for (const QString& answer : answers)
            f.dialogs.newPasswords.enqueue(answer);

        f.act(Action::Change, typed);

        QCOMPARE(f.shown(), shown);
        QCOMPARE(f.sound.beeps, shown == QStringList{kWrongPassword} ? 1 : 0);
        const QString after = f.mariaStored();
        QVERIFY(PasswordHash::verify(after, opens));
        QCOMPARE(f.mariaGiven(), temporaryAfter);
        QCOMPARE(after == before, shown.size() < 2); // rewritten only when a change was made
        // Nothing else changes: the other student, the tab, the student list.
        QCOMPARE(storedPassword(f.dir.path(), f.other), otherBefore);
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
        QCOMPARE(f.visibleTabs(), QList<ControlName>{Ctl::tbsh3});
        QCOMPARE(f.lesson.WorkMode, WorkMode::None);
        QCOMPARE(f.count(), QStringLiteral("2"));
        QCOMPARE(f.caption(), QStringLiteral("Мария"));
        QCOMPARE(f.store.tbluser.state(), Table::Browsing);
    }

    // The new password is the one for every action after it; the old one no longer opens.
    void newPasswordServesTheNextActions() {
        ChangeFixture f(false);
        f.dialogs.newPasswords.enqueue(QStringLiteral("Новый"));
        f.act(Action::Change, kOld);
        f.dialogs.clear();

        f.act(Action::Statistics, kOld);
        QCOMPARE(f.shown(), QStringList{kWrongPassword});
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
        f.dialogs.clear();
        f.act(Action::Statistics, QStringLiteral("Новый"));
        QVERIFY(f.shown().isEmpty());
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh4);

        // Still so when the tables are opened again.
        f.reopen(StoreFaults::Protection::None);
        QVERIFY(PasswordHash::verify(f.mariaStored(), QStringLiteral("Новый")));
        QVERIFY(!PasswordHash::verify(f.mariaStored(), kOld));
    }

    // ---- A password given by someone else ----

    void givenPasswordWaitsForTheStudentsOwn_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("chosen");
        const struct {
            const char* name;
            Action action;
        } actions[] = {{"next exercise", Action::NextExercise},
                       {"from file", Action::FromFile},
                       {"statistics", Action::Statistics},
                       {"delete", Action::Delete}};
        for (const auto& a : actions) {
            QTest::addRow("%s, own chosen", a.name) << a.action << true;
            QTest::addRow("%s, cancelled", a.name) << a.action << false;
        }
    }
    void givenPasswordWaitsForTheStudentsOwn() {
        QFETCH(Action, action);
        QFETCH(bool, chosen);
        ChangeFixture f(true);
        const QString before = f.mariaStored();
        if (chosen)
            f.dialogs.newPasswords.enqueue(QStringLiteral("Свой"));
        f.dialogs.answers.enqueue(false); // the deletion's question, when it comes: No

        f.act(action, kGiven);

        // Chosen or not, no action goes on behind the message: the student signs in with his own.
        QStringList shown{askTemporary()};
        if (chosen)
            shown << changedGiven();
        QCOMPARE(f.shown(), shown);
        QCOMPARE(f.sound.beeps, 0);
        // The given password was used up either way: the box is empty.
        QVERIFY(f.password.isEmpty());
        const QString after = f.mariaStored();
        if (chosen) {
            QVERIFY(!f.mariaGiven());
            QVERIFY(PasswordHash::verify(after, QStringLiteral("Свой")));
        } else {
            QCOMPARE(after, before);
        }

        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
        QCOMPARE(f.lesson.WorkMode, WorkMode::None);
        // Nothing is bound to the student: his statistics stay closed.
        QCOMPARE(f.store.viewStudent(), std::optional<qint64>(0));
        QVERIFY(!f.session.isOpen());
        QCOMPARE(f.count(), QStringLiteral("2"));
        // His own password, typed next, opens what he asked for.
        if (chosen && action == Action::Statistics) {
            f.act(action, QStringLiteral("Свой"));
            QCOMPARE(f.nav.shownTab(), Ctl::tbsh4);
        }
    }

    // ---- Failures keep the old password ----

    void readOnlyStudentTableRefusesBeforeAsking_data() {
        QTest::addColumn<bool>("temporary");
        QTest::addColumn<Action>("action");
        QTest::addRow("own password, change") << false << Action::Change;
        QTest::addRow("given password, change") << true << Action::Change;
        QTest::addRow("given password, statistics") << true << Action::Statistics;
    }
    void readOnlyStudentTableRefusesBeforeAsking() {
        SKIP_ON_SERVER("write-protected table files");
        QFETCH(bool, temporary);
        QFETCH(Action, action);
        ChangeFixture f(temporary);
        const QString before = f.mariaStored();
        f.reopen(StoreFaults::Protection::Files);
        f.dialogs.clear();
        f.dialogs.newPasswords.enqueue(QStringLiteral("Новый"));

        try {
            f.act(action, temporary ? kGiven : kOld);
            QFAIL("a change of a write-protected table went on");
        } catch (const StoreError& e) {
            QCOMPARE(e.message(), kReadOnly);
        }
        QVERIFY(f.shown().isEmpty());
        QCOMPARE(f.dialogs.newPasswords.size(), 1);
        QCOMPARE(f.mariaStored(), before);
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
    }

    void failedWriteKeepsTheOldPassword_data() {
        QTest::addColumn<bool>("temporary");
        QTest::addColumn<Action>("action");
        QTest::addRow("own password, change") << false << Action::Change;
        QTest::addRow("given password, change") << true << Action::Change;
        QTest::addRow("given password, next exercise") << true << Action::NextExercise;
    }
    void failedWriteKeepsTheOldPassword() {
        QFETCH(bool, temporary);
        QFETCH(Action, action);
        ChangeFixture f(temporary);
        const QString typed = temporary ? kGiven : kOld;
        const QString before = f.mariaStored();
        f.dialogs.newPasswords.enqueue(QStringLiteral("Новый"));

        StoreFaults::failAfter(1); // the password's write fails
        try {
            f.act(action, typed);
            QFAIL("the failed write went unnoticed");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Новый пароль не сохранён, действует прежний.")),
                     qPrintable(e.message()));
        }
        StoreFaults::failAfter(0);
        QCOMPARE(f.mariaStored(), before);
        QCOMPARE(f.store.tbluser.state(), Table::Browsing);
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
        QCOMPARE(f.lesson.WorkMode, WorkMode::None);

        // Tried again, it goes through.
        f.dialogs.clear();
        f.dialogs.newPasswords.enqueue(QStringLiteral("Новый"));
        f.act(Action::Change, typed);
        QVERIFY(PasswordHash::verify(f.mariaStored(), QStringLiteral("Новый")));
        QVERIFY(!f.mariaGiven());
    }

    // The list may be read again while the dialog is open: the password never goes to another
    // student than the one who typed it.
    void passwordGoesOnlyToTheStudentWhoTypedIt() {
        ChangeFixture f(false);
        const QString mariaBefore = storedPassword(f.dir.path(), f.maria);
        const QString otherBefore = storedPassword(f.dir.path(), f.other);
        f.dialogs.newPasswords.enqueue(QStringLiteral("Новый"));
        f.dialogs.whileOpen = [&f] {
            f.dialogs.whileOpen = nullptr;
            f.store.tbluser.moveTo(0);
        };
        try {
            f.act(Action::Change, kOld);
            QFAIL("the password went to another student");
        } catch (const VendrixError& e) {
            QCOMPARE(e.message(), PasswordChange::StudentMoved);
        }
        QCOMPARE(storedPassword(f.dir.path(), f.maria), mariaBefore);
        QCOMPARE(storedPassword(f.dir.path(), f.other), otherBefore);
    }
};

QTEST_GUILESS_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
