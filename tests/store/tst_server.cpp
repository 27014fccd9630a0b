// The tables on a PostgreSQL server: what a lab relies on beyond what the suites run on both
// backends show. Skipped when no server was started for the tests.
#include "StoreFixture.h"
#include "store/ExerciseBase.h"
#include "store/ServerCopy.h"
#include "store/StoreError.h"
#include "support/ServerRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() { StoreFaults::failAfter(0); }

    // A database that holds tables of another program, or ours in another version, is refused
    // with a message, and nothing in it is changed.
    void foreignOrOlderSchemaIsRefusedAndLeftAlone_data() {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("said");
        QTest::addRow("another program's table")
            << QStringList{"CREATE TABLE accounts (id INT, name TEXT)"} << QStringLiteral("другой программы");
        QTest::addRow("our tables, older version")
            << QStringList{"CREATE TABLE vendrix_meta (key TEXT PRIMARY KEY, value TEXT)",
                           "INSERT INTO vendrix_meta VALUES ('kind', 'vendrix'), ('version', '0')"}
            << QStringLiteral("старой версии 0");
        QTest::addRow("our tables, newer version")
            << QStringList{"CREATE TABLE vendrix_meta (key TEXT PRIMARY KEY, value TEXT)",
                           "INSERT INTO vendrix_meta VALUES ('kind', 'vendrix'), ('version', '99')"}
            << QStringLiteral("обновите программу");
        QTest::addRow("a meta table of another kind")
            << QStringList{"CREATE TABLE vendrix_meta (key TEXT PRIMARY KEY, value TEXT)",
                           "INSERT INTO vendrix_meta VALUES ('kind', 'other')"}
            << QStringLiteral("другой программы");
    }
    void foreignOrOlderSchemaIsRefusedAndLeftAlone() {
        QFETCH(QStringList, setup);
        QFETCH(QString, said);
        REQUIRE_SERVER(server);
        QStringList statements{QStringLiteral("CREATE SCHEMA %1").arg(server->schema),
                               QStringLiteral("SET search_path TO %1").arg(server->schema)};
        statements << setup;
        ServerRig::admin(*server, statements);
        const QString count =
            QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = '%1'")
                .arg(server->schema);
        const int before = ServerRig::admin(*server, {count}).toInt();

        TableStore store;
        store.setServer(server);
        try {
            store.open(QString());
            QFAIL("the database was accepted");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(said), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("ничего не изменено")), qPrintable(e.message()));
        }
        QVERIFY(!store.tbluser.isOpen());
        QCOMPARE(ServerRig::admin(*server, {count}).toInt(), before);
    }

    // An empty database gets the five tables, with the exercise base, at the first start; the
    // second start finds them and adds nothing.
    void firstStartBuildsTheTablesOnce() {
        REQUIRE_SERVER(server);
        for (int start = 0; start < 2; ++start) {
            TableStore store;
            store.setServer(server);
            store.open(QString());
            QVERIFY(store.onServer());
            QCOMPARE(store.tblurok.recordCount(), ExerciseBase::shipped().size());
            QCOMPARE(store.tbluser.recordCount(), start);
            addStudent(store, QStringLiteral("Аня"));
        }
    }

    // Ids come from the server's counter: a deleted student's id, or one a failed registration
    // took, is never handed out again, so no one inherits old rows.
    void idsAreNeverReused() {
        REQUIRE_SERVER(server);
        TableStore store;
        store.setServer(server);
        store.open(QString());
        const qint64 first = addStudent(store, QStringLiteral("Аня"));
        store.purgeStudent(first);
        store.beginChange();
        store.tbluser.insert();
        store.tbluser.setText(UserField::User, QStringLiteral("Не сохранён"));
        store.tbluser.post();
        const qint64 rolledBack = store.tbluser.asInt(UserField::IdUser);
        store.rollbackChange();
        const qint64 next = addStudent(store, QStringLiteral("Борис"));
        QVERIFY(rolledBack > first);
        QVERIFY(next > rolledBack);
        QCOMPARE(store.tbluser.recordCount(), 1);
    }

    // One student on two machines: the second is refused while the first holds the student,
    // and may take the student once the first lets go or its connection dies.
    void aStudentIsTakenByOneMachineAtATime() {
        REQUIRE_SERVER(server);
        TableStore first, second;
        first.setServer(server);
        second.setServer(server);
        first.open(QString());
        second.open(QString());
        const qint64 anna = addStudent(first, QStringLiteral("Аня"));
        const qint64 boris = addStudent(first, QStringLiteral("Борис"));
        QVERIFY(first.claimStudent(anna));
        QVERIFY(!second.claimStudent(anna));
        QVERIFY(second.claimStudent(boris)); // another student is free
        QVERIFY(first.claimStudent(anna));   // asking again for one's own student
        first.releaseStudent();
        QVERIFY(second.claimStudent(anna)); // and Boris is let go
        QVERIFY(first.claimStudent(boris));
        // The machine that holds Boris dies: the server frees him by itself.
        ServerRig::dropConnections(*server);
        TableStore third;
        third.setServer(server);
        third.open(QString());
        QVERIFY(third.claimStudent(boris));
    }

    // The server goes away: the statement in progress fails with a clear message, what was
    // committed stays, and the next statement connects again by itself.
    void aLostConnectionIsReportedAndMadeAgain() {
        REQUIRE_SERVER(server);
        TableStore store;
        store.setServer(server);
        store.open(QString());
        const qint64 id = addStudent(store, QStringLiteral("Аня"));
        QVERIFY(store.claimStudent(id));
        Table& keys = store.tblbukva2;
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='а')").arg(id));
        keys.edit();
        keys.setInt(BukvaField::Summa, 7);
        keys.post();

        QVERIFY(ServerRig::dropConnections(*server) >= 1);
        keys.edit();
        keys.setInt(BukvaField::Summa, 8);
        try {
            keys.post();
            QFAIL("a post without a server succeeded");
        } catch (const ServerLost& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Нет связи с сервером")), qPrintable(e.message()));
        }
        QCOMPARE(keys.state(), Table::Browsing);

        // Back by itself: the view is read from the server, the lock is held again.
        keys.setFilter(QString());
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='а')").arg(id));
        QCOMPARE(keys.asInt(BukvaField::Summa), 7);
        TableStore other;
        other.setServer(server);
        other.open(QString());
        QVERIFY(!other.claimStudent(id));
    }

    // A transaction cut by the loss is lost whole and reported, never half committed.
    void aTransactionCutByTheLossLeavesNothing() {
        REQUIRE_SERVER(server);
        TableStore store;
        store.setServer(server);
        store.open(QString());
        addStudent(store, QStringLiteral("Аня"));
        store.beginChange();
        store.tbluser.insert();
        store.tbluser.setText(UserField::User, QStringLiteral("Борис"));
        store.tbluser.post();
        ServerRig::dropConnections(*server);
        QVERIFY_THROWS_EXCEPTION(
            ServerLost, store.tblStatDate.setFilter(QStringLiteral("(IdUser='1')and(Date='02.03.2026')")));
        store.rollbackChange();
        QCOMPARE(store.tbluser.recordCount(), 1);
        QCOMPARE(store.tbluser.asText(UserField::User), QStringLiteral("Аня"));
    }

    // One machine's students go to the server with all their rows; a name the server has is
    // reported, not merged; a second run copies nothing again.
    void copyToServerCopiesEachStudentOnce() {
        REQUIRE_SERVER(server);
        QTemporaryDir dir;
        qint64 maria = 0;
        {
            TableStore local;
            local.open(dir.path());
            addStudent(local, QStringLiteral("Аня"));
            maria = addStudent(local, QStringLiteral("Мария"), QDate(2026, 3, 1));
            addStudent(local, QStringLiteral("Мария"), QDate(2026, 3, 1)); // a namesake
            local.tblbukva.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='ж')").arg(maria));
            local.tblbukva.edit();
            local.tblbukva.setInt(BukvaField::Summa, 12);
            local.tblbukva.post();
        }
        {
            TableStore lab;
            lab.setServer(server);
            lab.open(QString());
            addStudent(lab, QStringLiteral("Аня")); // registered at the lab already
        }

        const ServerCopy::Report first = ServerCopy::copy(dir.path(), *server);
        QCOMPARE(first.copied, QStringList{QStringLiteral("Мария")});
        QCOMPARE(first.nameTaken, (QStringList{QStringLiteral("Аня"), QStringLiteral("Мария")}));
        QVERIFY(first.text().contains(QStringLiteral("уже есть ученики с такими именами: Аня, Мария")));
        const ServerCopy::Report second = ServerCopy::copy(dir.path(), *server);
        QVERIFY(second.copied.isEmpty());
        QCOMPARE(second.copiedBefore, QStringList{QStringLiteral("Мария")});

        TableStore lab;
        lab.setServer(server);
        lab.open(QString());
        QCOMPARE(lab.tbluser.recordCount(), 2);
        lab.tbluser.setFilter(QStringLiteral("user='Мария'"));
        const qint64 id = lab.tbluser.asInt(UserField::IdUser);
        lab.setViewStudent(id);
        lab.userTbl(QDate(2026, 3, 1));
        QCOMPARE(lab.tblbukva.recordCount(), KeyRows::RowCount);
        QCOMPARE(lab.tblbukva2.recordCount(), KeyRows::RowCount);
        QCOMPARE(lab.tblStatDate.recordCount(), 1);
        lab.tblbukva.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='ж')").arg(id));
        QCOMPARE(lab.tblbukva.asInt(BukvaField::Summa), 12);
        lab.tblbukva.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        lab.tblbukva.last();
        QCOMPARE(lab.tblbukva.asText(BukvaField::Bukva), QStringLiteral(" "));
    }

    // The settings name the server; a password written there is refused.
    void settingsFileNamesTheServer_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("shown"); // empty: no server; "!": refused
        QTest::addRow("full") << "[server]\nhost=lab\nport=5433\ndatabase=vendrix\nuser=class\n"
                              << "база vendrix на сервере lab:5433";
        QTest::addRow("no section") << "[other]\ndatabase=x\n"
                                    << "";
        QTest::addRow("no database") << "[server]\nhost=lab\n"
                                     << "";
        QTest::addRow("a password") << "[server]\ndatabase=v\npassword=secret\n"
                                    << "!";
    }
    void settingsFileNamesTheServer() {
        QFETCH(QString, ini);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("vendrix.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
        file.close();
        if (shown == QLatin1String("!")) {
            QVERIFY_THROWS_EXCEPTION(StoreError, ServerSettings::fromFile(file.fileName()));
            return;
        }
        const std::optional<ServerSettings> s = ServerSettings::fromFile(file.fileName());
        QCOMPARE(s ? s->shown() : QString(), shown);
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
