// The way into a lesson through the trainer: a file that gives nothing to type starts no lesson,
// a password given by the teacher is replaced without a lesson starting behind it, keys that are
// no part of the lesson count nowhere, the registration's preset norms can be met, and a space
// typed at a line break of a file is taken as the break.
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "store/GivenPasswords.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "trainer/Trainer.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Text = QStringLiteral("фыва олдж фыва олдж фыва олдж"); // 29 characters

struct Rig {
    QTemporaryDir dir;
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    PasswordHash passwords = TestPasswords::fast();
    Trainer trainer{clock, sound, dialogs, passwords};
    TestBackendFor backend{trainer.store()};
    qint64 student = 0;

    // Аня registered with the form's own preset norms.
    Rig() {
        trainer.start(dir.path());
        trainer.windowShown();
        Fixtures::setExerciseText(trainer.store(), 1, Text);
        form().setText(Ctl::eduser, QStringLiteral("Аня"));
        form().setText(Ctl::edPassword, QStringLiteral("secret"));
        trainer.click(Ctl::btnReg);
        student = store().tbluser.asInt(UserField::IdUser);
    }
    FormModel& form() { return trainer.form(); }
    TableStore& store() { return trainer.store(); }
    Navigation& nav() { return trainer.nav(); }
    LessonState& lesson() { return trainer.lesson(); }

    void act(ControlName action, const QString& password = QStringLiteral("secret")) {
        form().setText(Ctl::edpsw, password);
        trainer.click(action);
    }
    QString file(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }
    void key(QChar c) {
        if (trainer.keyDown(Key::Other))
            trainer.keyPress(c);
        trainer.keyUp(Key::Other);
    }
    void enter() {
        if (trainer.keyDown(Key::Enter))
            trainer.keyPress(QChar(13));
        trainer.keyUp(Key::Enter);
    }
    // Each key `gap` ms after the one before; '\n' is the Enter key.
    void type(const QString& keys, qint64 gap = 300) {
        for (QChar c : keys) {
            if (c == QLatin1Char('\n'))
                enter();
            else
                key(c);
            clock.advance(gap);
        }
    }
    void esc() {
        if (trainer.keyDown(Key::Esc))
            trainer.keyPress(QChar(27));
        trainer.keyUp(Key::Esc);
    }
    QList<ControlName> visibleTabs() {
        QList<ControlName> visible;
        for (ControlName tab : Navigation::tabs())
            if (nav().isTabVisible(tab))
                visible << tab;
        return visible;
    }
};
} // namespace

class TestLessonStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Nothing to type: the student tab stays, with what was wrong; no lesson is kept.
    void fileWithNothingToTypeStartsNoLesson_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message"); // the start of the last message; empty: none
        QTest::addRow("dialog cancelled") << QString() << QByteArray() << QString();
        QTest::addRow("empty file") << "пусто.txt" << QByteArray()
                                    << "текст не может содержать менее 11 символов";
        QTest::addRow("short file") << "коротко.txt" << QStringLiteral("короткий").toUtf8()
                                    << "текст не может содержать менее 11 символов";
        QTest::addRow("not text") << "картинка.txt" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0", 20)
                                  << "Файл";
    }
    void fileWithNothingToTypeStartsNoLesson() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Rig rig;
        rig.dialogs.fileNames.enqueue(name.isEmpty() ? QString() : rig.file(name, content));
        rig.dialogs.clear();
        rig.act(Ctl::btnLoad);

        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh3);
        QCOMPARE(rig.visibleTabs(), QList<ControlName>{Ctl::tbsh3});
        QVERIFY(!rig.trainer.engine().isTyping());
        const QStringList told = rig.dialogs.texts();
        QCOMPARE(told.value(0), FileFilterAsked());
        if (message.isEmpty())
            QCOMPARE(told.size(), 1);
        else
            QVERIFY2(told.last().startsWith(message), qPrintable(told.join(QLatin1Char('|'))));
        rig.type(QStringLiteral("текст не может"));
        QCOMPARE(LessonRows::count(rig.store(), rig.student), 0);
    }

    // A password given by the teacher opens the account once: the student chooses his own, is
    // told to sign in with it, and no lesson has started behind the message.
    void ownPasswordChosenLeavesTheStudentTab() {
        Rig rig;
        GivenPasswords::give(rig.store(), rig.student, rig.passwords.hash(QStringLiteral("врем1")));
        rig.dialogs.newPasswords.enqueue(QStringLiteral("аня4"));
        rig.act(Ctl::btnGo, QStringLiteral("врем1"));
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh3);
        QVERIFY(!rig.nav().isTabVisible(Ctl::tbsh1));
        QVERIFY(!rig.trainer.engine().isTyping());
        const QString told = rig.dialogs.last();
        QVERIFY2(told.startsWith(QStringLiteral("Пароль изменён.")) &&
                     told.contains(QStringLiteral("«Пароль»")),
                 qPrintable(told));
        // The new password typed "as told", where the student now stands: into no lesson.
        rig.type(QStringLiteral("аня4\n"));
        rig.act(Ctl::btnGo, QStringLiteral("аня4"));
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh1);
        QCOMPARE(rig.lesson().ErrorCount, 0);
        QCOMPARE(rig.form().text(Ctl::Label5), QString());
    }

    // Keys typed before the lesson's first right key, or while a message is up, are no errors:
    // a faultless lesson after them is faultless.
    void keysOutsideTheLessonCountNowhere() {
        Rig rig;
        rig.act(Ctl::btnGo);
        rig.type(QStringLiteral("аня4\n"));
        QCOMPARE(rig.lesson().ErrorCount, 0);
        rig.type(Text.left(5));
        // Esc too early: a warning, and keys typed while it is up.
        rig.dialogs.whileOpen = [&rig] {
            rig.dialogs.whileOpen = nullptr;
            rig.type(QStringLiteral("щщ") + Text.mid(5, 1));
        };
        rig.esc();
        QCOMPARE(rig.dialogs.last(),
                 QStringLiteral("Завершить работу можно только после набора не менее 11 символов"));
        QCOMPARE(rig.lesson().ErrorCount, 0);
        QCOMPARE(rig.lesson().CharNo, 6);
        rig.type(Text.mid(5));
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh2);
        QCOMPARE(rig.form().text(Ctl::Label5), QStringLiteral("0"));
        QCOMPARE(rig.form().text(Ctl::lb6), QStringLiteral("0,00"));
    }

    // A beginner who types without an error, slowly and unevenly, passes the norms the
    // registration form offers.
    void presetNormsPassAFaultlessBeginner() {
        Rig rig;
        rig.act(Ctl::btnGo);
        const qint64 gaps[] = {900, 1500, 1100, 1700, 1000, 1300};
        int i = 0;
        for (QChar c : Text) {
            rig.key(c);
            rig.clock.advance(gaps[i++ % 6]);
        }
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh2);
        QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение зачтено"));
    }

    // A file's lines follow each other without Enter: where a line ends without a space, a space
    // or an Enter typed there is the break, uncounted; nothing typed there works as well.
    void spaceOrEnterAtALineBreakIsTheBreak_data() {
        QTest::addColumn<QString>("typed");
        QTest::addRow("space") << QStringLiteral("во дворе. Мама мыла раму.");
        QTest::addRow("Enter") << QStringLiteral("во дворе.\nМама мыла раму.");
        QTest::addRow("nothing") << QStringLiteral("во дворе.Мама мыла раму.");
    }
    void spaceOrEnterAtALineBreakIsTheBreak() {
        QFETCH(QString, typed);
        Rig rig;
        rig.dialogs.fileNames.enqueue(
            rig.file(QStringLiteral("мама.txt"), QStringLiteral("во дворе.\nМама мыла раму.").toUtf8()));
        rig.act(Ctl::btnLoad);
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh1);
        rig.type(typed);
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh2);
        QCOMPARE(rig.form().text(Ctl::Label5), QStringLiteral("0"));
        QCOMPARE(rig.form().text(Ctl::Label3), QStringLiteral("24"));
        QCOMPARE(rig.sound.beeps, 0);
    }

private:
    static QString FileFilterAsked() { return QStringLiteral("текстовые (*.txt)"); }
};

QTEST_GUILESS_MAIN(TestLessonStart)
#include "tst_lessonstart.moc"
