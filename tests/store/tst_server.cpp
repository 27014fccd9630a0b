// The tables on a PostgreSQL server: what a lab relies on beyond what the suites run on both
// backends show. Skipped when no server was started for the tests.
#include "StoreFixture.h"
#include "store/ExerciseBase.h"
#include "store/ServerCopy.h"
#include "store/StoreError.h"
#include "support/Backend.h"
#include "support/ServerRig.h"
#include "support/StoreFaults.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <linux/filter.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket of a store's connection to a server reached over TCP, found by the port the server
// sees it come from; -1 when there is none.
int socketOfStore(TableStore& store) {
    const QVector<QVariantList> port = store.serverQuery(QStringLiteral("SELECT inet_client_port()"));
    if (port.isEmpty() || port[0].value(0).isNull())
        return -1;
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            continue;
        const int local =
            address.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port)
            : address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                                            : -1;
        if (local == port[0].value(0).toInt())
            return fd;
    }
    return -1;
}

// The machine at the other end of the socket is gone, as far as the server can tell: whatever
// arrives is dropped before TCP sees it (no acknowledgement goes back) and this end sends no
// keepalives of its own. Nothing of the host's network is touched; no rights are needed.
bool deafen(int fd) {
    static sock_filter dropAll[] = {{BPF_RET | BPF_K, 0, 0, 0}};
    const sock_fprog program{1, dropAll};
    const int off = 0;
    return setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &off, sizeof off) == 0;
}

void hearAgain(int fd) {
    const int unused = 0;
    setsockopt(fd, SOL_SOCKET, SO_DETACH_FILTER, &unused, sizeof unused);
}

// An account of the server's own for one test, with only the rights the test gives it.
struct Account {
    ServerSettings settings;
    QString owner;
    explicit Account(const ServerSettings& server) : settings(server), owner(server.user) {
        settings.user = server.schema + QStringLiteral("_pupil");
        ServerRig::admin(server, {QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(settings.user)});
    }
    ~Account() {
        ServerSettings server = settings;
        server.user = owner;
        ServerRig::admin(server, {QStringLiteral("DROP OWNED BY \"%1\"").arg(settings.user),
                                  QStringLiteral("DROP ROLE \"%1\"").arg(settings.user)});
    }
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;
};

} // namespace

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

    // An account may lack rights on the lab's tables (information_schema does not even show it
    // the tables it has no right on): it is told, in words, which rights it lacks, and it never
    // tries to build tables it may not.
    void anAccountIsToldTheRightsItLacks_data() {
        QTest::addColumn<bool>("built");         // the tables were made by the server's owner
        QTest::addColumn<QStringList>("grants"); // %1 the schema, %2 the account
        QTest::addColumn<QStringList>("said");   // empty: the tables open
        const QString usage = QStringLiteral("GRANT USAGE ON SCHEMA \"%1\" TO \"%2\"");
        const QString allRights =
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA \"%1\" TO \"%2\"");
        QTest::addRow("no right on the tables")
            << true << QStringList{usage}
            << QStringList{"учётной записи «%2» не хватает прав",
                           "SELECT, INSERT, UPDATE, DELETE на таблицы «user», «bukva», «bukva2», «StatDate», "
                           "«confusion», «pairs»",
                           "SELECT на таблицы «vendrix_meta», «uprtekst»", "GRANT"};
        QTest::addRow("reading only")
            << true
            << QStringList{usage, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA \"%1\" TO \"%2\"")}
            << QStringList{"INSERT, UPDATE, DELETE на таблицы «user», «bukva»"};
        QTest::addRow("no use of the schema")
            << true << QStringList{allRights} << QStringList{"не хватает прав: USAGE на схему «%1»"};
        QTest::addRow("no right to make the tables")
            << false << QStringList{usage}
            << QStringList{"таблиц user, uprtekst",
                           "на сервере нет, а создать их учётной записи «%2» не хватает "
                           "прав: CREATE на схему «%1»"};
        QTest::addRow("no right to make the schema")
            << false << QStringList{}
            << QStringList{
                   "схемы «%1» в базе нет, а создать её учётной записи «%2» не хватает прав: CREATE на "
                   "базу данных"};
        QTest::addRow("every right needed") << true << QStringList{usage, allRights} << QStringList{};
    }
    void anAccountIsToldTheRightsItLacks() {
        QFETCH(bool, built);
        QFETCH(QStringList, grants);
        QFETCH(QStringList, said);
        REQUIRE_SERVER(server);
        if (built) {
            TableStore owner;
            owner.setServer(server);
            owner.open(QString());
        } else if (!grants.isEmpty()) {
            ServerRig::admin(*server, {QStringLiteral("CREATE SCHEMA \"%1\"").arg(server->schema)});
        }
        const Account account(*server);
        QStringList statements;
        for (const QString& grant : grants)
            statements << grant.arg(server->schema, account.settings.user);
        ServerRig::admin(*server, statements);
        const QString objects =
            QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = '%1'")
                .arg(server->schema);
        const int before = ServerRig::admin(*server, {objects}).toInt();

        TableStore store;
        store.setServer(account.settings);
        if (said.isEmpty()) {
            store.open(QString());
            QCOMPARE(store.tblurok.recordCount(), ExerciseBase::shipped().size());
            addStudent(store, QStringLiteral("Аня"));
            QCOMPARE(store.tbluser.recordCount(), 1);
            return;
        }
        try {
            store.open(QString());
            QFAIL("the tables were opened");
        } catch (const StoreError& e) {
            for (const QString& part : said)
                QVERIFY2(e.message().contains(QString(part)
                                                  .replace(QStringLiteral("%1"), server->schema)
                                                  .replace(QStringLiteral("%2"), account.settings.user)),
                         qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("ничего не изменено")), qPrintable(e.message()));
            for (const char* sql : {"ERROR", "LINE", "permission denied", "CREATE TABLE", "QPSQL"})
                QVERIFY2(!e.message().contains(QLatin1String(sql)), qPrintable(e.message()));
        }
        QVERIFY(!store.tbluser.isOpen());
        QCOMPARE(ServerRig::admin(*server, {objects}).toInt(), before);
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

    // The server closed the connection while the machine was idle (it restarted): the next
    // statement, whatever it is, connects again first, and nothing is reported or lost. The
    // students' locks are taken back.
    void aConnectionClosedWhileIdleIsMadeAgainUnannounced_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("reading a view") << QStringLiteral("read");
        QTest::newRow("a change") << QStringLiteral("change");
        QTest::newRow("taking a student") << QStringLiteral("claim");
        QTest::newRow("a change of several tables") << QStringLiteral("several");
    }
    void aConnectionClosedWhileIdleIsMadeAgainUnannounced() {
        QFETCH(QString, action);
        REQUIRE_SERVER(server);
        TableStore store;
        store.setServer(server);
        store.open(QString());
        const qint64 anna = addStudent(store, QStringLiteral("Аня"));
        const qint64 boris = addStudent(store, QStringLiteral("Борис"));
        QVERIFY(store.claimStudent(anna));
        Table& keys = store.tblbukva2;
        const QString filter = QStringLiteral("(IdUser='%1')and(Bukva='а')").arg(anna);
        keys.setFilter(filter);
        keys.edit();
        keys.setInt(BukvaField::Summa, 7);
        keys.post();

        QVERIFY(ServerRig::dropConnections(*server) >= 1);
        qint64 held = anna;
        if (action == QLatin1String("read")) {
            keys.setFilter(QString());
            keys.setFilter(filter);
            QCOMPARE(keys.asInt(BukvaField::Summa), 7);
        } else if (action == QLatin1String("change")) {
            keys.edit();
            keys.setInt(BukvaField::Summa, 8);
            keys.post();
        } else if (action == QLatin1String("claim")) {
            QVERIFY(store.claimStudent(boris));
            held = boris;
        } else {
            store.beginChange();
            store.tbluser.insert();
            store.tbluser.setText(UserField::User, QStringLiteral("Вера"));
            store.tbluser.post();
            store.commitChange();
            QCOMPARE(store.tbluser.recordCount(), 3);
        }
        const QString summa =
            QStringLiteral("SELECT \"summa\" FROM \"%1\".\"bukva2\" WHERE \"IdUser\" = %2 AND "
                           "\"bukva\" = 'а'")
                .arg(server->schema)
                .arg(anna);
        QCOMPARE(ServerRig::admin(*server, {summa}).toInt(), action == QLatin1String("change") ? 8 : 7);
        TableStore other;
        other.setServer(server);
        other.open(QString());
        QVERIFY(!other.claimStudent(held));
    }

    // The server goes away while a change is on its way: the change fails with a clear message
    // and is not stored, what was committed stays, and the next statement connects again by
    // itself, with the student's lock.
    void aChangeInFlightIsReportedAndTheConnectionMadeAgain() {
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

        ServerRig::cutNextWrite(*server, QStringLiteral("bukva2"));
        keys.edit();
        keys.setInt(BukvaField::Summa, 8);
        try {
            keys.post();
            QFAIL("a change cut on its way succeeded");
        } catch (const ServerLost& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Нет связи с сервером")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("Последнее изменение не сохранено")),
                     qPrintable(e.message()));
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

    // A machine that loses its power or its network says nothing more: the server's end of its
    // connection probes it and lets its student go after deadAfter() seconds, about a minute
    // with the program's settings, instead of the system's two hours. Shown here with
    // keepalives of a few seconds.
    void aDeadMachineLetsItsStudentGo() {
        REQUIRE_SERVER(server);
        QVERIFY(ServerSettings::Keepalive{}.deadAfter() <= 60);
        if (server->host.isEmpty() || server->host.startsWith(u'/'))
            QSKIP("the test server is reached through a local socket, which has no keepalives");
        TableStore other;
        other.setServer(server);
        other.open(QString());
        const ServerSettings::Keepalive usual;
        const auto setting = [&](const char* name) {
            return other.serverQuery(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(name)})
                .value(0)
                .value(0)
                .toInt();
        };
        QCOMPARE(setting("tcp_keepalives_idle"), usual.idle);
        QCOMPARE(setting("tcp_keepalives_interval"), usual.interval);
        QCOMPARE(setting("tcp_keepalives_count"), usual.count);
        // This end's keepalives, which Qt hands to libpq with the connect options.
        const int mine = socketOfStore(other);
        QVERIFY(mine >= 0);
        int on = 0, idle = 0, interval = 0, count = 0;
        socklen_t size = sizeof(int);
        QVERIFY(getsockopt(mine, SOL_SOCKET, SO_KEEPALIVE, &on, &size) == 0 && on);
        QVERIFY(getsockopt(mine, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &size) == 0);
        QVERIFY(getsockopt(mine, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &size) == 0);
        QVERIFY(getsockopt(mine, IPPROTO_TCP, TCP_KEEPCNT, &count, &size) == 0);
        QCOMPARE(idle, usual.idle);
        QCOMPARE(interval, usual.interval);
        QCOMPARE(count, usual.count);

        ServerSettings quick = *server;
        quick.keepalive = {1, 1, 2};
        TableStore dead;
        dead.setServer(quick);
        dead.open(QString());
        const qint64 id = addStudent(dead, QStringLiteral("Аня"));
        QVERIFY(dead.claimStudent(id));
        const int socket = socketOfStore(dead);
        QVERIFY(socket >= 0);
        QVERIFY2(deafen(socket), strerror(errno));
        const auto cleanup = qScopeGuard([&] { hearAgain(socket); });

        QVERIFY(!other.claimStudent(id));
        QElapsedTimer waited;
        waited.start();
        QTRY_VERIFY_WITH_TIMEOUT(other.claimStudent(id), 20000);
        qInfo("the student was let go after %.1f s", double(waited.elapsed()) / 1000);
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

    // A bulk change that the server's loss cuts is rolled back whole; when the server cannot be
    // asked for the rows again either, the rows kept are not the edited ones: a later change
    // computed from them carries nothing of the change reported lost.
    void aBulkChangeCutByTheLossKeepsNoEditedRows() {
        REQUIRE_SERVER(server);
        ServerRig::Login login(*server);
        TableStore store;
        store.setServer(login.settings());
        store.open(QString());
        const qint64 id = addStudent(store, QStringLiteral("Аня"));
        Table& summary = store.tblbukva;
        summary.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        summary.beginBulk();
        summary.edit();
        summary.setInt(BukvaField::Summa, 5);
        summary.post();
        login.away();
        summary.next();
        summary.edit();
        summary.setInt(BukvaField::Summa, 6);
        QVERIFY_THROWS_EXCEPTION(ServerLost, summary.post());
        QVERIFY_THROWS_EXCEPTION(ServerLost, summary.rollbackBulk());

        login.back();
        summary.first();
        QCOMPARE(summary.asInt(BukvaField::Summa), 0);
        summary.edit();
        summary.setInt(BukvaField::Summa, summary.asInt(BukvaField::Summa) + 1);
        summary.post();
        QCOMPARE(
            ServerRig::admin(*server, {QStringLiteral("SELECT SUM(\"summa\") FROM \"%1\".\"bukva\" WHERE "
                                                      "\"IdUser\" = %2")
                                           .arg(server->schema)
                                           .arg(id)})
                .toLongLong(),
            1);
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

    // The settings name the server; a password written there is refused, in any of its values.
    void settingsFileNamesTheServer_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("shown"); // empty: no server; "!": refused
        QTest::addRow("full") << "[server]\nhost=lab\nport=5433\ndatabase=vendrix\nuser=class\n"
                              << "база vendrix на сервере lab:5433";
        QTest::addRow("no section") << "[other]\ndatabase=x\n"
                                    << "";
        QTest::addRow("no database") << "[server]\nhost=lab\n"
                                     << "";
        QTest::addRow("a password") << "[server]\ndatabase=v\npassword=Zx9secret\n"
                                    << "!";
        QTest::addRow("a password in the host") << "[server]\nhost=class:Zx9secret@lab\ndatabase=v\n"
                                                << "!";
        QTest::addRow("a password in the database") << "[server]\ndatabase=v password=Zx9secret\n"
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
            try {
                ServerSettings::fromFile(file.fileName());
                QFAIL("the settings were accepted");
            } catch (const StoreError& e) {
                QVERIFY2(!e.message().contains(QStringLiteral("Zx9secret")), qPrintable(e.message()));
            }
            return;
        }
        const std::optional<ServerSettings> s = ServerSettings::fromFile(file.fileName());
        QCOMPARE(s ? s->shown() : QString(), shown);
    }

    // An address that holds a password, in whatever form, is refused before anything connects,
    // and no message repeats the password.
    void anAddressWithAPasswordIsRefusedUnshown_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("said"); // the start of the error; empty: accepted
        const QString password = QStringLiteral("Пароль не указывается в адресе сервера");
        const QString unknown = QStringLiteral("Адрес сервера «");
        QTest::addRow("user:password@") << "postgresql://vendrix:Zx9secret@lab:5432/vendrix" << password;
        QTest::addRow("one slash") << "postgres:/vendrix:Zx9secret@lab:5432" << password;
        QTest::addRow("one slash and a database")
            << "postgresql:/vendrix:Zx9secret@lab:5432/vendrix" << password;
        QTest::addRow("no slash") << "postgresql:vendrix:Zx9secret@lab/vendrix" << password;
        QTest::addRow("another scheme") << "http://vendrix:Zx9secret@lab:5432/vendrix" << password;
        QTest::addRow("an encoded colon") << "postgresql://vendrix%3AZx9secret@lab/vendrix" << password;
        QTest::addRow("an @ in the password") << "postgresql://vendrix:Zx9@secret@lab/vendrix" << password;
        QTest::addRow("a / in the password") << "postgresql://vendrix:/Zx9secret@lab/vendrix" << password;
        QTest::addRow("an empty user") << "postgresql://:Zx9secret@lab/vendrix" << password;
        QTest::addRow("a parameter") << "postgresql://vendrix@lab/vendrix?password=Zx9secret" << password;
        QTest::addRow("an encoded parameter")
            << "postgresql://vendrix@lab/vendrix?pass%77ord=Zx9secret" << password;
        QTest::addRow("a connection string") << "host=lab dbname=vendrix password=Zx9secret" << password;
        QTest::addRow("no host part") << "postgresql:/vendrix@lab/vendrix" << unknown;
        QTest::addRow("another scheme, no password") << "http://vendrix@lab/vendrix" << unknown;
        QTest::addRow("a good address") << "postgresql://vendrix@lab:5433/vendrix" << QString();
        QTest::addRow("no user, no port") << "postgres://lab/vendrix" << QString();
        QTest::addRow("this computer") << "postgresql:///vendrix" << QString();
        QTest::addRow("IPv6") << "postgresql://vendrix@[::1]:5433/vendrix" << QString();
    }
    void anAddressWithAPasswordIsRefusedUnshown() {
        QFETCH(QString, url);
        QFETCH(QString, said);
        if (said.isEmpty()) {
            const ServerSettings s = ServerSettings::fromUrl(url);
            QCOMPARE(s.database, QStringLiteral("vendrix"));
            QVERIFY2(!s.shown().contains(u'@'), qPrintable(s.shown()));
            return;
        }
        try {
            const ServerSettings s = ServerSettings::fromUrl(url);
            QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(s.shown())));
        } catch (const StoreError& e) {
            QVERIFY2(e.message().startsWith(said), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QStringLiteral("Zx9")), qPrintable(e.message()));
        }
    }

    // Every text that may show an address hides its password.
    void passwordsAreMaskedInTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addRow("an address") << "postgresql://vendrix:Zx9secret@lab:5432/v"
                                    << "postgresql://vendrix:***@lab:5432/v";
        QTest::addRow("one slash, quoted") << "адрес «postgres:/vendrix:Zx9secret@lab:5432» не понят"
                                           << "адрес «postgres:/vendrix:***@lab:5432» не понят";
        QTest::addRow("an @ in the password") << "(vendrix:Zx9@secret@lab)"
                                              << "(vendrix:***@lab)";
        QTest::addRow("a parameter") << "lab/v?password=Zx9secret&sslmode=require"
                                     << "lab/v?password=***&sslmode=require";
        QTest::addRow("a connection string") << "host=lab PASSWORD = 'Zx9 secret' dbname=v"
                                             << "host=lab PASSWORD = *** dbname=v";
        QTest::addRow("no password") << "postgresql://vendrix@lab:5432/v, база v на сервере lab:5432"
                                     << "postgresql://vendrix@lab:5432/v, база v на сервере lab:5432";
    }
    void passwordsAreMaskedInTexts() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(ServerSettings::masked(text), masked);
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
