#include "lesson/LessonEngine.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "stats/MapView.h"
#include "store/Schema.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/StoreFaults.h"
#include "trainer/TablesFolder.h"
#include "trainer/Trainer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <unistd.h>

// Start-up of the trainer without a window: the state of the controls after start and
// windowShown, with and without students, and when a table cannot be opened.
class TestTrainer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startWithoutStudents();
    void startWithStudents_data();
    void startWithStudents();
    void foreignTableFile_data();
    void foreignTableFile();
    void damagedTableFoundInBackground();
    void statisticsStayWithTheSignedInStudent();
    void lostStudentTable();
    void lostTable_data();
    void lostTable();
    void linkToAMissingTable();
    void newTablesAreTheOwners();
    void readOnlyTablesAreToldAtStart();
    void readOnlyFolderIsToldOnce_data();
    void readOnlyFolderIsToldOnce();
    void studentChoicesAreTheOwners();
    void tablesFolder();

private:
    static void verifyChoosingState(Trainer& trainer);
};

namespace {
struct Rig {
    explicit Rig(const QString& folder, bool checkInBackground = false) {
        trainer.start(folder, checkInBackground);
        trainer.windowShown();
    }
    void registerStudent(const QString& name, int speed) {
        FormModel& f = trainer.form();
        f.setText(Ctl::eduser, name);
        f.setText(Ctl::edPassword, QStringLiteral("secret"));
        f.setPosition(Ctl::spedSkorost, speed);
        QVERIFY(trainer.click(Ctl::btnReg));
    }
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs};
    TestBackendFor backend{trainer.store()};
};
} // namespace

void TestTrainer::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QStandardPaths::setTestModeEnabled(true);
}

void TestTrainer::verifyChoosingState(Trainer& trainer) {
    const FormModel& f = trainer.form();
    QCOMPARE(trainer.nav().shownTab(), Ctl::tbsh3);
    for (ControlName tab : Navigation::tabs())
        QCOMPARE(f.isVisible(tab), tab == Ctl::tbsh3);
    QVERIFY(!trainer.lessonClock().isActive());
    QVERIFY(!trainer.countdownClock().isActive());
    QCOMPARE(trainer.engine().phase(), LessonPhase::Idle);
    QVERIFY(!f.isVisible(Ctl::btnAddStat));
    QCOMPARE(f.text(Ctl::eduser), QStringLiteral("Аноним"));
    QCOMPARE(f.position(Ctl::spedSkorost), 20);
    QCOMPARE(f.position(Ctl::sped1), 5);
    QCOMPARE(f.maximum(Ctl::sped1), 60);
    QCOMPARE(f.text(Ctl::lblTime), QStringLiteral("00:00:00"));
    // The panel "Ход урока" below the pages (the window places it from these).
    QVERIFY(f.isChecked(Ctl::rbtndown));
    QVERIFY(!f.isChecked(Ctl::rbtnup));
    for (ControlName label :
         {Ctl::Label3, Ctl::Label4, Ctl::Label5, Ctl::Label6, Ctl::Label7, Ctl::Label8, Ctl::Label9})
        QVERIFY2(f.text(label).isEmpty(), qPrintable(label.toString()));
    QCOMPARE(f.position(Ctl::p7), 0);
}

void TestTrainer::startWithoutStudents() {
    QTemporaryDir dir;
    Rig rig(dir.path());
    QVERIFY(rig.trainer.tablesOpen());
    QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.texts().join(QLatin1Char('|'))));
    verifyChoosingState(rig.trainer);
    const FormModel& f = rig.trainer.form();
    QCOMPARE(f.text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
    QCOMPARE(f.text(Ctl::Label2), QStringLiteral("0"));
    for (ControlName button :
         {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat, Ctl::btnChangePassword})
        QVERIFY2(!f.isEnabled(button), qPrintable(button.toString()));
    QVERIFY(f.isEnabled(Ctl::btnReg));
}

void TestTrainer::startWithStudents_data() {
    QTest::addColumn<bool>("inBackground");
    QTest::addRow("pages checked before opening") << false;
    QTest::addRow("pages checked in the background") << true;
}

void TestTrainer::startWithStudents() {
    QFETCH(bool, inBackground);
    QTemporaryDir dir;
    {
        Rig first(dir.path());
        first.registerStudent(QStringLiteral("Аня"), 120);
        first.registerStudent(QStringLiteral("Борис"), 90);
        QVERIFY(first.dialogs.shown.isEmpty());
    }
    Rig rig(dir.path(), inBackground);
    QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.texts().join(QLatin1Char('|'))));
    verifyChoosingState(rig.trainer);
    const FormModel& f = rig.trainer.form();
    QCOMPARE(f.text(Ctl::lbUser), QStringLiteral("Аня"));
    QCOMPARE(f.text(Ctl::Label2), QStringLiteral("2"));
    // Nobody is signed in yet: the status bar names no one.
    QCOMPARE(f.text(Ctl::stbar1Student), QStringLiteral("Ученик: "));
    QCOMPARE(f.text(Ctl::stbar1Norms), QStringLiteral("Норматив: Скор- ,  Ошибок- ,  Аритм- "));
    for (ControlName button :
         {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat, Ctl::btnChangePassword})
        QVERIFY2(f.isEnabled(button), qPrintable(button.toString()));
}

void TestTrainer::foreignTableFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addRow("student table") << "user.db";
    QTest::addRow("per-day table, the last one") << "StatDate.db";
}

void TestTrainer::foreignTableFile() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QByteArray foreign("This file belongs to another program.\n");
    {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    Rig rig(dir.path());
    QVERIFY(!rig.trainer.tablesOpen());
    QVERIFY(!rig.dialogs.shown.isEmpty());
    QCOMPARE(rig.dialogs.shown.first().kind, QStringLiteral("error"));
    QVERIFY(!rig.dialogs.shown.first().text.isEmpty());
    // The window still comes up in its start state.
    verifyChoosingState(rig.trainer);
    {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), foreign);
    }
    QCOMPARE(rig.trainer.form().text(Ctl::lbUser), QStringLiteral("Таблицы не открыты"));
    // Later actions on the tables fail with an error box, not a crash.
    rig.dialogs.clear();
    rig.registerStudent(QStringLiteral("Аня"), 100);
    rig.trainer.click(Ctl::DBNavigator2Next);
    QVERIFY(!rig.dialogs.shown.isEmpty());
    for (const auto& box : rig.dialogs.shown)
        QCOMPARE(box.kind, QStringLiteral("error"));
}

void TestTrainer::damagedTableFoundInBackground() {
    QTemporaryDir dir;
    {
        Rig first(dir.path());
        for (const char* name : {"Аня", "Борис", "Вера"})
            first.registerStudent(QString::fromUtf8(name), 100);
    }
    {
        QFile f(dir.filePath(QStringLiteral("bukva2.db")));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(2 * 4096);
        f.write(QByteArray(4096, '\xA5'));
    }
    Rig rig(dir.path(), true);
    // The window comes up with the students while the check runs.
    QVERIFY(rig.trainer.tablesOpen());
    QCOMPARE(rig.trainer.form().text(Ctl::Label2), QStringLiteral("3"));
    QVERIFY(rig.dialogs.shown.isEmpty());
    // The verdict reaches the trainer through the event loop.
    QTRY_VERIFY(!rig.trainer.tablesOpen());
    QCOMPARE(rig.dialogs.texts().size(), 1);
    QCOMPARE(rig.dialogs.shown.first().kind, QStringLiteral("error"));
    QVERIFY2(rig.dialogs.texts().first().contains(QStringLiteral("bukva2.db")) &&
                 rig.dialogs.texts().first().contains(QStringLiteral("файл повреждён")),
             qPrintable(rig.dialogs.texts().first()));
    QVERIFY(!rig.trainer.store().tbluser.isOpen());
    // The window says the tables are not open, as when a table cannot be opened at start:
    // not that there are no students.
    verifyChoosingState(rig.trainer);
    const FormModel& f = rig.trainer.form();
    QCOMPARE(f.text(Ctl::lbUser), QStringLiteral("Таблицы не открыты"));
    QCOMPARE(f.text(Ctl::Label2), QString());
    QCOMPARE(f.text(Ctl::stbar1Student), QStringLiteral("Ученик: "));
    for (ControlName button :
         {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat, Ctl::btnChangePassword})
        QVERIFY2(!f.isEnabled(button), qPrintable(button.toString()));
}

namespace {
void truncate(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const char* side : {"-wal", "-shm"})
        QFile::remove(path + QLatin1String(side));
}
} // namespace

// Аня gives her password and looks at her statistics, then goes back to the student tab and
// picks Борис in the list without his: her session is closed, the statistics tabs are hidden, and
// her password does not act for him.
void TestTrainer::statisticsStayWithTheSignedInStudent() {
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.registerStudent(QStringLiteral("Аня"), 100);
    rig.registerStudent(QStringLiteral("Борис"), 100);
    rig.trainer.pickStudent(0);
    rig.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
    QVERIFY(rig.trainer.click(Ctl::btnStat));
    QCOMPARE(rig.trainer.nav().shownTab(), Ctl::tbsh4);
    rig.trainer.showTab(Ctl::tbsh3);
    rig.trainer.pickStudent(1);
    QCOMPARE(rig.trainer.form().text(Ctl::lbUser), QStringLiteral("Борис"));
    TableStore& store = rig.trainer.store();
    for (ControlName tab : {Ctl::tbsh2, Ctl::tbsh4, Ctl::tbsh5})
        QVERIFY(!rig.trainer.nav().isTabVisible(tab));
    rig.trainer.showTab(Ctl::tbsh4); // hidden: nothing shown
    QCOMPARE(rig.trainer.nav().shownTab(), Ctl::tbsh3);
    QCOMPARE(store.currentUserId(), QStringLiteral("0"));
    rig.dialogs.clear();
    rig.dialogs.answers.enqueue(true);
    QVERIFY(rig.trainer.click(Ctl::btnDeleteuser));
    QCOMPARE(rig.dialogs.texts(), QStringList{QStringLiteral("Неправильный пароль")});
    QCOMPARE(store.tbluser.recordCount(), 2);
}

// An emptied user.db: the students' rows in the other tables are kept and told of, and a new
// student never gets the id of an old one.
void TestTrainer::lostStudentTable() {
    QTemporaryDir dir;
    {
        Rig first(dir.path());
        for (const char* name : {"Аня", "Борис"})
            first.registerStudent(QString::fromUtf8(name), 100);
    }
    truncate(dir.filePath(QStringLiteral("user.db")));
    Rig rig(dir.path());
    QVERIFY(rig.trainer.tablesOpen());
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown.first().kind, QStringLiteral("warning"));
    QVERIFY2(rig.dialogs.last().contains(QStringLiteral("user.db")) &&
                 rig.dialogs.last().contains(QStringLiteral("(2)")),
             qPrintable(rig.dialogs.last()));
    rig.registerStudent(QStringLiteral("Вера"), 100);
    TableStore& store = rig.trainer.store();
    QCOMPARE(store.tbluser.asInt(UserField::IdUser), 3);
    // The old rows are still there, and the new student sees none of them.
    store.tblbukva.setFilter(QString());
    QCOMPARE(store.tblbukva.recordCount(), 3 * 95);
    store.tblbukva.setFilter(QStringLiteral("IdUser='3'"));
    QCOMPARE(store.tblbukva.recordCount(), 95);
    // Told once: the next start finds nothing new to say.
    Rig again(dir.path());
    QVERIFY2(again.dialogs.shown.isEmpty(), qPrintable(again.dialogs.texts().join(QLatin1Char('|'))));
}

void TestTrainer::lostTable_data() {
    QTest::addColumn<QString>("file");
    QTest::addRow("summary") << "bukva.db";
    QTest::addRow("current exercise") << "bukva2.db";
    QTest::addRow("days") << "StatDate.db";
    QTest::addRow("confusions") << "confusion.db";
    QTest::addRow("pairs") << "pairs.db";
}

// An emptied per-student table is built anew, the user is told, and every student has both
// sets of key rows again, so that exercises can still be added to the summary.
void TestTrainer::lostTable() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    {
        Rig first(dir.path());
        for (const char* name : {"Аня", "Борис"})
            first.registerStudent(QString::fromUtf8(name), 100);
    }
    truncate(dir.filePath(file));
    Rig rig(dir.path());
    QVERIFY(rig.trainer.tablesOpen());
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QVERIFY2(rig.dialogs.last().contains(file), qPrintable(rig.dialogs.last()));
    TableStore& store = rig.trainer.store();
    QCOMPARE(store.tbluser.recordCount(), 2);
    for (Table* keys : {&store.tblbukva, &store.tblbukva2}) {
        for (int id : {1, 2}) {
            keys->setFilter(QStringLiteral("IdUser='%1'").arg(id));
            QCOMPARE(keys->recordCount(), 95);
        }
    }
    // Аня's exercise goes into her summary.
    rig.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
    rig.dialogs.clear();
    QVERIFY(rig.trainer.click(Ctl::btnStat));
    rig.trainer.mapView().addExerciseToSummary();
    QCOMPARE(rig.dialogs.texts(),
             QStringList{QStringLiteral("Текущий результат добавлен в сводную таблицу статистики")});
}

// A table that is a link to a file that is gone is refused, and the link stays.
void TestTrainer::linkToAMissingTable() {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("bukva.db"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere/bukva.db")), link));
    Rig rig(dir.path());
    QVERIFY(!rig.trainer.tablesOpen());
    QCOMPARE(rig.dialogs.shown.first().kind, QStringLiteral("error"));
    QVERIFY2(rig.dialogs.texts().first().contains(QStringLiteral("ссылка")),
             qPrintable(rig.dialogs.texts().first()));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));
}

// The student table holds password hashes: new tables are for their owner only.
void TestTrainer::newTablesAreTheOwners() {
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.registerStudent(QStringLiteral("Аня"), 100);
    for (const char* name :
         {"user.db", "uprtekst.db", "bukva.db", "bukva2.db", "StatDate.db", "user.db-wal"}) {
        const QFileDevice::Permissions p = QFile::permissions(dir.filePath(QString::fromLatin1(name)));
        QVERIFY2(!(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther)),
                 name);
        QVERIFY2(p & QFileDevice::ReadOwner && p & QFileDevice::WriteOwner, name);
    }
}

// Tables that cannot be written: said once at start, and a pass is not half written.
void TestTrainer::readOnlyTablesAreToldAtStart() {
    if (::geteuid() == 0)
        QSKIP("write protection does not hold for the superuser");
    QTemporaryDir dir;
    {
        Rig first(dir.path());
        first.registerStudent(QStringLiteral("Аня"), 100);
    }
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("user.db")), QFileDevice::ReadOwner));
    Rig rig(dir.path());
    QVERIFY(rig.trainer.tablesOpen());
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QVERIFY2(rig.dialogs.last().contains(QStringLiteral("только для чтения")) &&
                 rig.dialogs.last().contains(QStringLiteral("user.db")),
             qPrintable(rig.dialogs.last()));
    // A passed exercise would add to the summary without moving the student on: neither is done.
    rig.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
    QVERIFY(rig.trainer.click(Ctl::btnStat));
    QVERIFY_THROWS_EXCEPTION(VendrixError, rig.trainer.mapView().addToSummary(2));
    TableStore& store = rig.trainer.store();
    store.userTbl(rig.clock.today());
    QCOMPARE(store.tblbukva.recordCount(), 95);
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("user.db")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestTrainer::readOnlyFolderIsToldOnce_data() {
    QTest::addColumn<bool>("logBeside"); // a log of changes beside user.db, unreadable there
    QTest::addRow("tables opened for reading") << false;
    QTest::addRow("tables refused") << true;
}

// A folder that cannot be written is told once, with what to do; when its tables cannot even be
// read, only that is told, and nothing says that the student can go on.
void TestTrainer::readOnlyFolderIsToldOnce() {
    QFETCH(bool, logBeside);
    QTemporaryDir dir;
    {
        Rig first(dir.path());
        first.registerStudent(QStringLiteral("Аня"), 100);
    }
    if (logBeside) {
        QFile log(dir.filePath(QStringLiteral("user.db-wal")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(QByteArray(4096, 'x'));
        log.close();
        QFile::remove(dir.filePath(QStringLiteral("user.db-shm")));
    }
    const TablesFolder::Choice place =
        TablesFolder::choose(dir.filePath(QStringLiteral("program")), dir.filePath(QStringLiteral("user")),
                             dir.path(), [](const QString&) { return false; });
    QVERIFY(place.readOnly);
    StoreFaults::protectTables(StoreFaults::Protection::Folder);
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer(clock, sound, dialogs);
    useTestBackend(trainer.store());
    trainer.start(place, false);
    trainer.windowShown();
    StoreFaults::protectTables(StoreFaults::Protection::None);
    QCOMPARE(trainer.tablesOpen(), !logBeside);
    QCOMPARE(dialogs.shown.size(), 1);
    if (logBeside) {
        QCOMPARE(dialogs.shown.first().kind, QStringLiteral("error"));
        QVERIFY2(dialogs.last().contains(QStringLiteral("Таблицы не открыты")), qPrintable(dialogs.last()));
    } else {
        QCOMPARE(dialogs.last(), place.notice);
    }
    QCOMPARE(trainer.form().text(Ctl::lbUser),
             logBeside ? QStringLiteral("Таблицы не открыты") : QStringLiteral("Аня"));
}

// A student's choices (students.ini) are read by no other account.
void TestTrainer::studentChoicesAreTheOwners() {
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.registerStudent(QStringLiteral("Аня"), 100);
    // The choice is the signed-in student's.
    rig.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
    rig.trainer.click(Ctl::btnStat);
    rig.trainer.setKeyboardShown(false);
    const QString file = dir.filePath(QStringLiteral("students.ini"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!rig.trainer.keyboardShown());
    // One written by an earlier version is made the owner's when the tables are opened.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    Rig again(dir.path());
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestTrainer::tablesFolder() {
    QTemporaryDir dir;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(TablesFolder::choose(dir.path(), user).folder, dir.path());
    // A folder that cannot be written: the user's data folder, created.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
    const QString chosen = TablesFolder::choose(missing, user).folder;
    QCOMPARE(chosen, user);
    QVERIFY(QFileInfo(chosen).isDir());
    QVERIFY(TablesFolder::isWritable(chosen));
}

QTEST_GUILESS_MAIN(TestTrainer)
#include "tst_trainer.moc"
