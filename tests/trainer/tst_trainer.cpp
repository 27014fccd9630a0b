#include "platform/Navigation.h"
#include "trainer/TablesFolder.h"
#include "trainer/Trainer.h"
#include "platform/FormModel.h"
#include "store/TableStore.h"
#include "support/Fakes.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Start-up of the trainer without a window: the state of the controls after FormCreate and
// FormShow, with and without students, and when a table cannot be opened.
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
    void tablesFolder();

private:
    static void verifyChoosingState(Trainer& trainer);
};

namespace {
struct Rig {
    explicit Rig(const QString& folder, bool checkInBackground = false)
    {
        trainer.FormCreate(folder, checkInBackground);
        trainer.FormShow();
    }
    void registerStudent(const QString& name, int speed)
    {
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
};
} // namespace

void TestTrainer::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QStandardPaths::setTestModeEnabled(true);
}

void TestTrainer::verifyChoosingState(Trainer& trainer)
{
    const FormModel& f = trainer.form();
    QCOMPARE(trainer.nav().shownTab(), Ctl::tbsh3);
    for (ControlName tab : Navigation::tabs())
        QCOMPARE(f.isVisible(tab), tab == Ctl::tbsh3);
    QVERIFY(!f.isEnabled(Ctl::Timer1));
    QVERIFY(!f.isEnabled(Ctl::Timer2));
    QVERIFY(!f.isVisible(Ctl::btnAddStat));
    QCOMPARE(f.text(Ctl::eduser), QStringLiteral("Аноним"));
    QCOMPARE(f.position(Ctl::spedSkorost), 20);
    QCOMPARE(f.position(Ctl::sped1), 5);
    QCOMPARE(f.maximum(Ctl::sped1), 60);
    QCOMPARE(f.text(Ctl::lblTime), QStringLiteral("00:00:00"));
    QVERIFY(f.isChecked(Ctl::rbtndown));
    QCOMPARE(f.state(Ctl::grbxHod).top, 388);
    QCOMPARE(f.state(Ctl::pgcn).top, 0);
    for (ControlName label : {Ctl::Label3, Ctl::Label4, Ctl::Label5, Ctl::Label6, Ctl::Label7, Ctl::Label8, Ctl::Label9})
        QVERIFY2(f.text(label).isEmpty(), qPrintable(label.toString()));
    QCOMPARE(f.position(Ctl::p7), 0);
}

void TestTrainer::startWithoutStudents()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    QVERIFY(rig.trainer.tablesOpen());
    QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.texts().join(QLatin1Char('|'))));
    verifyChoosingState(rig.trainer);
    const FormModel& f = rig.trainer.form();
    QCOMPARE(f.text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
    QCOMPARE(f.text(Ctl::Label2), QStringLiteral("0"));
    for (ControlName button : {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat})
        QVERIFY2(!f.isEnabled(button), qPrintable(button.toString()));
    QVERIFY(f.isEnabled(Ctl::btnReg));
}

void TestTrainer::startWithStudents_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::addRow("pages checked before opening") << false;
    QTest::addRow("pages checked in the background") << true;
}

void TestTrainer::startWithStudents()
{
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
    QCOMPARE(f.text(Ctl::stbar1Student), QStringLiteral("Ученик: Аня"));
    QVERIFY(f.text(Ctl::stbar1Norms).startsWith(QStringLiteral("Норматив: Скор- 120,")));
    for (ControlName button : {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat})
        QVERIFY2(f.isEnabled(button), qPrintable(button.toString()));
}

void TestTrainer::foreignTableFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("student table") << "user.db";
    QTest::addRow("per-day table, the last one") << "StatDate.db";
}

void TestTrainer::foreignTableFile()
{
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
    // Later actions on the tables fail with an error box, not a crash.
    rig.dialogs.clear();
    rig.registerStudent(QStringLiteral("Аня"), 100);
    rig.trainer.click(Ctl::DBNavigator2Next);
    QVERIFY(!rig.dialogs.shown.isEmpty());
    for (const auto& box : rig.dialogs.shown)
        QCOMPARE(box.kind, QStringLiteral("error"));
}

void TestTrainer::damagedTableFoundInBackground()
{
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
    QVERIFY2(rig.dialogs.texts().first().contains(QStringLiteral("bukva2.db"))
                 && rig.dialogs.texts().first().contains(QStringLiteral("файл повреждён")),
             qPrintable(rig.dialogs.texts().first()));
    QVERIFY(!rig.trainer.store().tbluser.isOpen());
    // The window shows no students, as when a table cannot be opened at start.
    verifyChoosingState(rig.trainer);
    const FormModel& f = rig.trainer.form();
    QCOMPARE(f.text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
    QCOMPARE(f.text(Ctl::Label2), QStringLiteral("0"));
    QCOMPARE(f.text(Ctl::stbar1Student), QStringLiteral("Ученик: "));
    for (ControlName button : {Ctl::btnGo, Ctl::btnDeleteuser, Ctl::btnLoad, Ctl::btnStat})
        QVERIFY2(!f.isEnabled(button), qPrintable(button.toString()));
}

void TestTrainer::tablesFolder()
{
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
