// «Класс» in the window: the teacher's password first (or why the room stays closed), then the
// class table, sorted by a column's values and saved as CSV that reads back as shown; the buttons
// under it act on the selected student.
#include "ScriptedDialogs.h"
#include "store/GivenPasswords.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/StoreFaults.h"
#include "support/TeacherFile.h"
#include "trainer/TeacherRoom.h"
#include "ui/ClassDialog.h"
#include "ui/WidgetState.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The fixed day every test works from. The fake clock stands at its noon, the seeded lessons fall
// on the days before it, and the date boxes are expected to read it as 12.03.2026.
const QDate Today(2026, 3, 12);
// The teacher's password. The rig's TeacherFile holds it, and enter() types it when no other
// password is given.
const QString Teacher = QStringLiteral("учитель");

// A fresh class for each test: a temporary folder of tables, three students with their lessons,
// scripted boxes, a clock that stands still and the administrator's password file. The members are
// built in declaration order, so the store exists before `backend` takes it, and the folder exists
// before the store is opened in it.
struct Rig {
    QTemporaryDir dir;
    TableStore store;
    TestBackendFor backend{store};
    ScriptedDialogs dialogs;
    FakeClock clock{QDateTime(Today, QTime(12, 0))};
    TeacherFile teacher{Teacher}; // set by the computer's administrator

    // Seeds Аня with two lessons (120, then 180), Борис with one (90) and Вера with none, each
    // with a speed norm of 100. The sort, colour and CSV tests read their expectations from these
    // numbers.
    Rig() {
        store.open(dir.path());
        const QDate today = Today;
        // Name, its lessons' speeds (the last is the latest), a day before today each.
        const struct {
            const char* name;
            QVector<double> speeds;
        } students[] = {{"Аня", {120, 180}}, {"Борис", {90}}, {"Вера", {}}};
        for (const auto& s : students) {
            Fixtures::StudentData data;
            data.name = QString::fromUtf8(s.name);
            data.skorost = 100;
            const qint64 id = Fixtures::addStudent(store, today, data);
            // Lesson i of n falls on today + (i - n) days. For Аня (n = 2) that is two days ago
            // and then yesterday, so her last speed is 180. Борис's only lesson is yesterday.
            for (int i = 0; i < s.speeds.size(); ++i) {
                LessonRows::Row row;
                row.idUser = id;
                row.exercise = 1;
                row.date = today.addDays(i - s.speeds.size());
                row.ended = QTime(10, 0);
                // One minute per lesson, so Аня's two lessons add up to the 00:02:00 her CSV row
                // is expected to show.
                row.time = 60000;
                row.characters = 200;
                row.errors = 4;
                row.speed = s.speeds[i];
                row.arrhythmia = 20;
                // Each seeded lesson counts as passed, whatever its speed against the norm.
                row.verdict = LessonVerdict::Passed;
                LessonRows::append(store, row);
            }
        }
    }
    // Takes off any write protection that protect() set, so the protection does not outlast the
    // rig.
    ~Rig() { StoreFaults::protectTables(StoreFaults::Protection::None); }
    // The tables opened again, write-protected.
    void protect() {
        store.close();
        StoreFaults::protectTables(StoreFaults::Protection::Files);
        store.open(dir.path());
    }
    // A student's row of user.db as stored (UserField), by his name; empty when he is gone.
    QVariantList user(const QString& name) {
        const Table& users = store.tbluser;
        for (int r = 0; r < users.recordCount(); ++r) {
            if (users.value(r, UserField::User).toString() == name)
                return store.userRow(users.value(r, UserField::IdUser).toLongLong());
        }
        return {};
    }
    // Static, so select() can use it without a rig. It returns null when no child has the name.
    template <typename T> static T* child(QWidget& w, const char* name) {
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    // Types the password and presses the button.
    void enter(ClassDialog& dialog, const QString& password = Teacher) {
        child<QLineEdit>(dialog, "teacherPassword")->setText(password);
        child<QPushButton>(dialog, "teacherEnter")->click();
    }
};

// Selects the student's row of the grid.
void select(ClassDialog& dialog, const QString& name) {
    auto* view = Rig::child<QTableView>(dialog, "classGrid");
    const QAbstractItemModel& model = *view->model();
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.index(r, 0).data().toString() == name) {
            view->setCurrentIndex(model.index(r, 0));
            return;
        }
    }
    QFAIL("no such student in the grid");
}

// Returns one column's texts in the model's row order, so on the proxy the list follows the
// current sort.
QStringList column(const QAbstractItemModel& model, int col) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, col).data().toString();
    return texts;
}
} // namespace

// Each test builds its own Rig and its own ClassDialog, so no test sees another's changes. The
// Russian locale set in initTestCase is the one exception, shared by all.
class TestClassDialog : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test. The Russian locale is what makes the date box read 12.03.2026
    // and the CSV write decimal commas such as 2,00.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Closed, the dialog shows no student; the administrator's password opens it, another one
    // nothing.
    void passwordFirstThenTheClass() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        // The dialog's first stacked widget: page 0 is the login, page 1 the class. Before any
        // password it lists no rows at all.
        auto* pages = dialog.findChild<QStackedWidget*>();
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(dialog.grid().rowCount(), 0);
        QCOMPARE(Rig::child<QLabel>(dialog, "teacherLoginText")->text(),
                 QStringLiteral("Введите пароль учителя."));
        // The login page only checks a password and has no field to repeat a new one, so no
        // password can be set from here.
        QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("teacherPasswordAgain")));
        rig.enter(dialog, QStringLiteral("secret"));
        // The wrong password gives exactly one warning. ScriptedDialogs records it and answers Ok,
        // and the dialog stays on the login page with an empty grid.
        QCOMPARE(rig.dialogs.shown(), QStringList{QStringLiteral("warning: Неправильный пароль учителя")});
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(dialog.grid().rowCount(), 0);
        rig.enter(dialog);
        QCOMPARE(pages->currentIndex(), 1);
        // With the right password the grid lists the three students in the order the rig added
        // them.
        QCOMPARE(column(dialog.grid(), 0),
                 (QStringList{QStringLiteral("Аня"), QStringLiteral("Борис"), QStringLiteral("Вера")}));
    }

    // What the window says of the teacher's password: with none set (or a student moved the
    // tables folder's file away) the room stays closed and names the administrator's command,
    // with no box to set a password; the folder's file of an earlier version still opens it,
    // with a warning; the administrator's file is changed only by him.
    void teacherPasswordAsTheWindowTellsIt_data() {
        // Which password files exist, and the text the dialog should show for that case.
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("told"); // a part of the login page's text, or of its note
        QTest::addRow("none set") << false << false << TeacherPassword::Command;
        QTest::addRow("an earlier version's")
            << false << true << QStringLiteral("может его удалить или подменить");
        QTest::addRow("the administrator's")
            << true << true << QStringLiteral("задаёт и меняет администратор");
    }
    void teacherPasswordAsTheWindowTellsIt() {
        QFETCH(bool, administrator);
        QFETCH(bool, folder);
        QFETCH(QString, told);
        Rig rig;
        // A TeacherFile built with no password. Its path is handed over when the administrator's
        // file is not meant to be set.
        TeacherFile none;
        if (folder) {
            // The old folder file holds the fast hash of «старый», written as Latin-1 text into
            // the tables folder.
            QFile file(rig.dir.filePath(TeacherPassword::folderFileName()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(TestPasswords::fast().hash(QStringLiteral("старый")).toLatin1());
        }
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(),
                           administrator ? rig.teacher.path() : none.path());
        // The room is closed only when neither file exists. Then the hint is in the main login
        // text; otherwise it is in the note beneath it.
        const bool closed = !administrator && !folder;
        const QString text = Rig::child<QLabel>(dialog, "teacherLoginText")->text();
        auto* note = Rig::child<QLabel>(dialog, "teacherLoginNote");
        QVERIFY2((closed ? text : note->text()).contains(told), qPrintable(closed ? text : note->text()));
        QCOMPARE(Rig::child<QLineEdit>(dialog, "teacherPassword")->isVisibleTo(&dialog), !closed);
        QCOMPARE(Rig::child<QPushButton>(dialog, "teacherEnter")->isVisibleTo(&dialog), !closed);
        QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("teacherPasswordAgain")));
        // In the closed case the only way out is the close button, which must hide the shown
        // dialog.
        if (closed) {
            dialog.show();
            Rig::child<QPushButton>(dialog, "teacherClose")->click();
            QVERIFY(!dialog.isVisible());
            return;
        }
        // When a password can open the room there is no close button. The administrator's password
        // wins even when the folder file also exists, as in the third row.
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("teacherClose")));
        rig.enter(dialog, administrator ? Teacher : QStringLiteral("старый"));
        QCOMPARE(dialog.findChild<QStackedWidget*>()->currentIndex(), 1);
        // In the room the teacher's password is only said of, never changed.
        QVERIFY(Rig::child<QLabel>(dialog, "teacherPasswordWhy")->text().contains(told));
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("teacherChangePassword")));
    }

    // A column sorts by its values (120 before 90 descending, numbers not texts); the CSV holds
    // the rows as sorted, with the titles.
    void sortsAndSavesAsShown() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        rig.enter(dialog);
        // grid() returns a const proxy, so the cast is needed to sort it as a click on a header
        // would. Column 8 is the best speed.
        auto& sorted = const_cast<QSortFilterProxyModel&>(dialog.grid());
        sorted.sort(8, Qt::DescendingOrder); // the best speed
        QCOMPARE(column(sorted, 0).first(), QStringLiteral("Аня"));
        // Numbers, not texts: as strings "90" would come before "180" in a descending sort. Вера,
        // with no lessons, has no best speed and is left out of the first two.
        QCOMPARE(column(sorted, 8).mid(0, 2), (QStringList{QStringLiteral("180"), QStringLiteral("90")}));
        // Ascending on the last speed puts Вера, who has none, before Борис's 90 and Аня's 180.
        // The CSV below must keep this order.
        sorted.sort(7, Qt::AscendingOrder); // the last speed: none, 90, 180
        QCOMPARE(column(sorted, 0),
                 (QStringList{QStringLiteral("Вера"), QStringLiteral("Борис"), QStringLiteral("Аня")}));

        const QString path = rig.dir.filePath(QStringLiteral("класс.csv"));
        // The queued name answers the save dialog without showing it.
        rig.dialogs.setNextFileName(path);
        Rig::child<QPushButton>(dialog, "classSave")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte-order mark. It is cut off before the lines are split
        // on CRLF, and the empty piece after the final CRLF is dropped.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        // One line of titles and one line per student, in the sorted order: Вера first, Аня last.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], ClassTable::titles().join(u';'));
        // Вера's row has zeros where she has no lessons. Аня's row carries her two minutes of
        // lessons and 180 as both her last and best speed.
        QVERIFY2(lines[1].startsWith(QStringLiteral("Вера;1 из 93;0;0;0;")), qPrintable(lines[1]));
        QVERIFY2(lines[3].startsWith(QStringLiteral("Аня;1 из 93;1;2;2;00:02:00;")), qPrintable(lines[3]));
        QVERIFY2(lines[3].contains(QStringLiteral(";180;180;2,00;20,00;")), qPrintable(lines[3]));
    }

    // The dates come from the trainer's clock and read in Russian; a mark has the colour the
    // lesson panel gives a result against its norm.
    void datesAndColoursAsTheWindowShowsThem() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        rig.enter(dialog);
        // The range runs from 30 days before the clock's day up to that day. It does not depend on
        // the machine's real date.
        auto* to = Rig::child<QDateEdit>(dialog, "classTo");
        auto* from = Rig::child<QDateEdit>(dialog, "classFrom");
        QCOMPARE(to->date(), Today);
        QCOMPARE(from->date(), Today.addDays(-30));
        // The calendar popup is checked on its own, because it carries a locale of its own.
        QCOMPARE(to->locale().language(), QLocale::Russian);
        QCOMPARE(to->text(), QStringLiteral("12.03.2026"));
        QCOMPARE(to->calendarWidget()->locale().language(), QLocale::Russian);
        const QAbstractItemModel& grid = dialog.grid();
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QString name = grid.index(r, 0).data().toString();
            // Column 7 is the last speed, tinted against each student's norm. Аня's 180 against
            // 100 is good, Борис's 90 is bad, and Вера has no lesson, so no colour at all.
            const QVariant colour = grid.index(r, 7).data(Qt::ForegroundRole);
            if (name == QStringLiteral("Аня")) // 180 against 100
                QCOMPARE(colour.value<QBrush>().color(), WidgetState::toneColor(Tone::Good));
            else if (name == QStringLiteral("Борис")) // 90 against 100
                QCOMPARE(colour.value<QBrush>().color(), WidgetState::toneColor(Tone::Bad));
            else
                QVERIFY(!colour.isValid());
        }
    }

    // The buttons under the grid change the selected student, and the grid shows it at once;
    // the main window hears of each change.
    void buttonsActOnTheSelectedStudent() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        // The spy is made before the login, so it counts every studentsChanged the dialog sends.
        QSignalSpy changed(&dialog, &ClassDialog::studentsChanged);
        rig.enter(dialog);
        select(dialog, QStringLiteral("Борис"));
        // The norm box shows the selected student's stored norm of 100.
        QCOMPARE(Rig::child<QSpinBox>(dialog, "classSpeedNorm")->value(), 100);
        // A snapshot of Аня's row, to prove at the end that none of the changes to Борис touched
        // her.
        const QVariantList anya = rig.user(QStringLiteral("Аня"));

        // All three norms are set first and saved with one click.
        Rig::child<QSpinBox>(dialog, "classSpeedNorm")->setValue(80);
        Rig::child<QSpinBox>(dialog, "classRhythmNorm")->setValue(30);
        Rig::child<QSpinBox>(dialog, "classErrorNorm")->setValue(5);
        Rig::child<QPushButton>(dialog, "classNorms")->click();
        const QVariantList boris = rig.user(QStringLiteral("Борис"));
        QCOMPARE(boris.value(UserField::Skorost).toInt(), 80);
        QCOMPARE(boris.value(UserField::Aritm).toInt(), 30);
        QCOMPARE(boris.value(UserField::Error).toInt(), 5);
        // 90 now meets the norm of 80.
        select(dialog, QStringLiteral("Борис"));
        auto* view = Rig::child<QTableView>(dialog, "classGrid");
        QCOMPARE(view->model()
                     ->index(view->currentIndex().row(), 7)
                     .data(Qt::ForegroundRole)
                     .value<QBrush>()
                     .color(),
                 WidgetState::toneColor(Tone::Good));

        // The last exercise number is given, and column 1 shows it out of the 93 exercises.
        Rig::child<QSpinBox>(dialog, "classExerciseNumber")->setValue(TeacherRoom::LastExercise);
        Rig::child<QPushButton>(dialog, "classExercise")->click();
        QCOMPARE(rig.user(QStringLiteral("Борис")).value(UserField::UrokN).toInt(),
                 TeacherRoom::LastExercise);
        QCOMPARE(view->model()->index(view->currentIndex().row(), 1).data().toString(),
                 QStringLiteral("93 из 93"));

        // Passwords that differ give only a warning; nothing is stored and the student has no
        // given password.
        Rig::child<QLineEdit>(dialog, "classTemporaryPassword")->setText(QStringLiteral("врем"));
        Rig::child<QLineEdit>(dialog, "classTemporaryPasswordAgain")->setText(QStringLiteral("вре"));
        Rig::child<QPushButton>(dialog, "classResetPassword")->click();
        QCOMPARE(rig.dialogs.shown().last(), QStringLiteral("warning: Пароли не совпадают"));
        // Reads Борис's row again on each call, so it sees the password stored at that moment.
        const auto given = [&rig] {
            const QVariantList boris = rig.user(QStringLiteral("Борис"));
            return GivenPasswords::isGiven(rig.store, boris.value(UserField::IdUser).toLongLong(),
                                           boris.value(UserField::Psw).toString());
        };
        QVERIFY(!given());
        // Matching passwords store a hash that verifies against the typed text. The field is
        // cleared and an information box names the student.
        Rig::child<QLineEdit>(dialog, "classTemporaryPassword")->setText(QStringLiteral("врем"));
        Rig::child<QLineEdit>(dialog, "classTemporaryPasswordAgain")->setText(QStringLiteral("врем"));
        Rig::child<QPushButton>(dialog, "classResetPassword")->click();
        const QString stored = rig.user(QStringLiteral("Борис")).value(UserField::Psw).toString();
        QVERIFY(given());
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("врем")));
        QVERIFY(Rig::child<QLineEdit>(dialog, "classTemporaryPassword")->text().isEmpty());
        QVERIFY(rig.dialogs.shown().last().startsWith(
            QStringLiteral("information: Пароль ученика «Борис» сброшен")));
        // Three changes so far: the norms, the exercise and the password. The mismatched try sent
        // nothing.
        QCOMPARE(changed.size(), 3);

        // Asked first; No keeps the student.
        Rig::child<QPushButton>(dialog, "classDelete")->click();
        QVERIFY(rig.dialogs.shown().last().startsWith(
            QStringLiteral("question: Подтверждение удаления пользователя")));
        QCOMPARE(dialog.grid().rowCount(), 3);
        // With Yes queued, the next click deletes Борис from the grid and from user.db.
        rig.dialogs.setNextAnswer(QMessageBox::Yes);
        Rig::child<QPushButton>(dialog, "classDelete")->click();
        QCOMPARE(column(dialog.grid(), 0), (QStringList{QStringLiteral("Аня"), QStringLiteral("Вера")}));
        QVERIFY(rig.user(QStringLiteral("Борис")).isEmpty());
        QCOMPARE(rig.store.tbluser.recordCount(), 2);
        // The deletion is the fourth change the main window hears of.
        QCOMPARE(changed.size(), 4);
        // The others are as they were.
        QCOMPARE(rig.user(QStringLiteral("Аня")), anya);
    }

    // With write-protected tables each button is refused with the table's name, nothing changed.
    void buttonsRefusedOnReadOnlyTables_data() {
        // The object name of each button the row clicks.
        QTest::addColumn<QString>("button");
        QTest::addRow("norms") << "classNorms";
        QTest::addRow("exercise") << "classExercise";
        QTest::addRow("password") << "classResetPassword";
        QTest::addRow("deletion") << "classDelete";
    }
    void buttonsRefusedOnReadOnlyTables() {
        SKIP_ON_SERVER("write-protected table files");
        QFETCH(QString, button);
        Rig rig;
        // The tables are protected before the dialog is made, so every write the dialog tries
        // meets read-only files.
        rig.protect();
        const QVariantList before = rig.user(QStringLiteral("Борис"));
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        rig.enter(dialog);
        select(dialog, QStringLiteral("Борис"));
        // Every input gets a value its button accepts (300 lies within 20..500, 50 within 1..93,
        // the two passwords match), so each button gets as far as the write. The queued Yes is
        // used only by the deletion's question.
        Rig::child<QSpinBox>(dialog, "classSpeedNorm")->setValue(300);
        Rig::child<QSpinBox>(dialog, "classExerciseNumber")->setValue(50);
        Rig::child<QLineEdit>(dialog, "classTemporaryPassword")->setText(QStringLiteral("врем"));
        Rig::child<QLineEdit>(dialog, "classTemporaryPasswordAgain")->setText(QStringLiteral("врем"));
        rig.dialogs.setNextAnswer(QMessageBox::Yes); // the deletion's question
        // Cleared so that the last box recorded is the one this click caused.
        rig.dialogs.clearShown();
        dialog.findChild<QPushButton*>(button)->click();
        // The refusal is an error box naming user.db, and Борис's row and the grid's three rows
        // stay as they were.
        QCOMPARE(rig.dialogs.shown().last(),
                 QStringLiteral("error: Таблица user.db: файл открыт только для чтения"));
        QCOMPARE(rig.user(QStringLiteral("Борис")), before);
        QCOMPARE(dialog.grid().rowCount(), 3);
    }

    // A number typed out of its box's range is refused with the range named, and nothing else is
    // stored in its place; a value of the range is stored and confirmed, the student named.
    void numberBoxesNeverStoreAnotherNumber_data() {
        // The spin box, the text typed into it, the button that stores it, the user.db field it
        // goes to, and the start of the one box expected.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("told");
        // Out-of-range rows expect a warning with the range and the typed text; in-range rows
        // expect an information box naming Борис.
        QTest::addRow("exercise 94")
            << "classExerciseNumber"
            << "94"
            << "classExercise" << int(UserField::UrokN)
            << "warning: Следующее упражнение: нужно целое число от 1 до 93, а введено «94»";
        QTest::addRow("speed 999") << "classSpeedNorm"
                                   << "999"
                                   << "classNorms" << int(UserField::Skorost)
                                   << "warning: Скорость: нужно целое число от 20 до 500, а введено «999»";
        QTest::addRow("speed 10") << "classSpeedNorm"
                                  << "10"
                                  << "classNorms" << int(UserField::Skorost)
                                  << "warning: Скорость: нужно целое число от 20 до 500, а введено «10»";
        QTest::addRow("errors 25") << "classErrorNorm"
                                   << "25"
                                   << "classNorms" << int(UserField::Error)
                                   << "warning: % ошибок: нужно целое число от 0 до 20, а введено «25»";
        QTest::addRow("exercise 12") << "classExerciseNumber"
                                     << "12"
                                     << "classExercise" << int(UserField::UrokN)
                                     << "information: Ученику «Борис» назначено упражнение 12.";
        // Only the speed is changed; the arrhythmia and error norms in the confirmation are the
        // ones Борис already had.
        QTest::addRow("speed 140")
            << "classSpeedNorm"
            << "140"
            << "classNorms" << int(UserField::Skorost)
            << "information: Нормативы ученика «Борис» сохранены: скорость 140 зн/мин, "
               "аритмия 50 %, ошибки 20 %.";
    }
    void numberBoxesNeverStoreAnotherNumber() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(int, field);
        QFETCH(QString, told);
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        rig.enter(dialog);
        select(dialog, QStringLiteral("Борис"));
        const QVariantList before = rig.user(QStringLiteral("Борис"));
        auto* spin = dialog.findChild<QSpinBox*>(box);
        QVERIFY(spin);
        // The old text is wiped and the digits are sent as keystrokes, so the box holds what a
        // user typed, out-of-range numbers included.
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, typed);
        rig.dialogs.clearShown();
        dialog.findChild<QPushButton*>(button)->click();
        QVERIFY2(rig.dialogs.shown().value(0).startsWith(told), qPrintable(rig.dialogs.shown().join(u'|')));
        // Exactly one box: a refusal does not go on to a second message.
        QCOMPARE(rig.dialogs.shown().size(), 1);
        const QVariantList after = rig.user(QStringLiteral("Борис"));
        // After a warning the whole row must equal the snapshot; otherwise the field must hold the
        // typed number.
        if (told.startsWith(QLatin1String("warning")))
            QCOMPARE(after, before);
        else
            QCOMPARE(after.value(field).toString(), typed);
    }

    // The box of actions names the student it acts on.
    void actionsNameTheSelectedStudent() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        rig.enter(dialog);
        select(dialog, QStringLiteral("Борис"));
        // The group box's title follows the current row and changes as soon as another student is
        // selected.
        auto* box = dialog.findChild<QGroupBox*>(QStringLiteral("classSelected"));
        QVERIFY(box);
        QCOMPARE(box->title(), QStringLiteral("Выбранный ученик: Борис"));
        select(dialog, QStringLiteral("Вера"));
        QCOMPARE(box->title(), QStringLiteral("Выбранный ученик: Вера"));
    }

    // A CSV named without its extension gets it; a date range keeps the teacher's sort, and
    // the column that no range narrows says so.
    void csvNameAndRangeKeepWhatTheTeacherChose() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, rig.clock, TestPasswords::fast(), rig.teacher.path());
        rig.enter(dialog);
        // The name is given without an extension: the file must be written as класс.csv, and no
        // file by the bare name may appear.
        rig.dialogs.setNextFileName(rig.dir.filePath(QStringLiteral("класс")));
        Rig::child<QPushButton>(dialog, "classSave")->click();
        QVERIFY(QFile::exists(rig.dir.filePath(QStringLiteral("класс.csv"))));
        QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("класс"))));

        auto* view = Rig::child<QTableView>(dialog, "classGrid");
        // Sorted through the view, so the header's sort indicator is set the way a click would set
        // it.
        view->sortByColumn(8, Qt::DescendingOrder); // the best speed
        QCOMPARE(column(dialog.grid(), 0).first(), QStringLiteral("Аня"));
        // Turning on the date range refreshes the grid. The indicator must still point at column
        // 8, descending, and Аня must still be first.
        Rig::child<QCheckBox>(dialog, "classPeriod")->setChecked(true);
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 8);
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(column(dialog.grid(), 0).first(), QStringLiteral("Аня"));
        // Column 11's title says it counts all time, since the range does not narrow it.
        const QString confusionTitle = dialog.grid().headerData(11, Qt::Horizontal).toString();
        QCOMPARE(confusionTitle, QStringLiteral("Частая ошибка (за всё время)"));
    }

    // The picture of «Класс» in the README, saved when VENDRIX_SCREENSHOT_DIR names a folder:
    // a class of eight with a month of lessons each.
    void screenshot() {
        // Runs only when the variable names a folder; otherwise the test is skipped.
        const QString folder = qEnvironmentVariable("VENDRIX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VENDRIX_SCREENSHOT_DIR is not set");
        QTemporaryDir dir;
        TableStore store;
        // A store of its own rather than a Rig, so the picture shows only these eight students.
        useTestBackend(store);
        store.open(dir.path());
        const struct {
            const char* name;
            int reached;
            int lessons;
            double speed; // of the first lesson; each later one a little faster
        } students[] = {{"Анна Петрова", 14, 28, 95},   {"Борис Кузнецов", 6, 33, 60},
                        {"Вера Смирнова", 31, 38, 120}, {"Глеб Орлов", 3, 23, 80},
                        {"Дарья Волкова", 22, 21, 110}, {"Егор Соколов", 9, 31, 75},
                        {"Жанна Лебедева", 1, 0, 0},    {"Захар Морозов", 17, 8, 100}};
        for (const auto& s : students) {
            Fixtures::StudentData data;
            data.name = QString::fromUtf8(s.name);
            data.skorost = 110;
            data.aritm = 30;
            data.error = 4;
            data.urokN = s.reached;
            const qint64 id = Fixtures::addStudent(store, Today, data);
            for (int i = 0; i < s.lessons; ++i) {
                LessonRows::Row row;
                row.idUser = id;
                // Exercises climb towards the one reached. For Анна (reached 14, 28 lessons), i =
                // 0 gives 14 - 28/3 = 5 and i = 27 gives 14 - 0 = 14, never below 1.
                row.exercise = qMax(1, s.reached - (s.lessons - i) / 3);
                // The last lesson falls yesterday, the first `lessons` days back. Дарья's 21
                // lessons, for one, all lie within the 30-day range.
                row.date = Today.addDays(i - s.lessons);
                row.ended = QTime(10, i % 60);
                row.time = 50000;
                row.characters = 100;
                // Errors cycle 3, 4, 5, 0, 1, 2 over every six lessons.
                row.errors = (i * 7 + 3) % 6;
                // Speed gains 1.5 per lesson, so Анна goes from 95 to 95 + 1.5 × 27 = 135.5.
                row.speed = s.speed + 1.5 * i;
                // Arrhythmia runs from 25 down to 17 and starts again every nine lessons.
                row.arrhythmia = 25 - i % 9;
                // Passed only from the norm of 110 up. For Анна that is from i = 10, where 95 + 15
                // = 110.
                row.verdict = row.speed >= data.skorost ? LessonVerdict::Passed : LessonVerdict::Failed;
                LessonRows::append(store, row);
            }
        }
        ScriptedDialogs dialogs;
        FakeClock clock{QDateTime(Today, QTime(12, 0))};
        TeacherFile teacher{Teacher};
        // With no Rig here, the password is typed and the button clicked directly.
        ClassDialog dialog(store, dialogs, clock, TestPasswords::fast(), teacher.path());
        dialog.findChild<QLineEdit*>(QStringLiteral("teacherPassword"))->setText(Teacher);
        dialog.findChild<QPushButton*>(QStringLiteral("teacherEnter"))->click();
        dialog.show();
        // A short wait lets the shown dialog lay itself out and paint before it is grabbed.
        QTest::qWait(50);
        // The test fails if the picture cannot be written to the folder.
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/screenshot-class.png")));
    }
};

// Builds the test program's main, which runs each private slot in turn, data rows included.
QTEST_MAIN(TestClassDialog)
#include "tst_classdialog.moc"
