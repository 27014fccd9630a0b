// «Класс» in the window: the teacher's password first, then the class table, sorted by a
// column's values and saved as CSV that reads back as shown.
#include "ScriptedDialogs.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "ui/ClassDialog.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Rig {
    QTemporaryDir dir;
    TableStore store;
    ScriptedDialogs dialogs;

    Rig() {
        store.open(dir.path());
        const QDate today = QDate::currentDate();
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
            for (int i = 0; i < s.speeds.size(); ++i) {
                LessonRows::Row row;
                row.idUser = id;
                row.exercise = 1;
                row.date = today.addDays(i - s.speeds.size());
                row.ended = QTime(10, 0);
                row.time = 60000;
                row.characters = 200;
                row.errors = 4;
                row.speed = s.speeds[i];
                row.arrhythmia = 20;
                row.verdict = LessonVerdict::Passed;
                LessonRows::append(store, row);
            }
        }
    }
    template <typename T> static T* child(QWidget& w, const char* name) {
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    // Types the password (and its repetition at the first opening) and presses the button.
    void enter(ClassDialog& dialog, const QString& password, const QString& again = QString()) {
        child<QLineEdit>(dialog, "teacherPassword")->setText(password);
        child<QLineEdit>(dialog, "teacherPasswordAgain")->setText(again);
        child<QPushButton>(dialog, "teacherEnter")->click();
    }
};

QStringList column(const QAbstractItemModel& model, int col) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, col).data().toString();
    return texts;
}
} // namespace

class TestClassDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Closed, the dialog shows no student; the password set twice alike opens it.
    void passwordFirstThenTheClass() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, TestPasswords::fast());
        auto* pages = dialog.findChild<QStackedWidget*>();
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(dialog.grid().rowCount(), 0);
        rig.enter(dialog, QStringLiteral("учитель"), QStringLiteral("учитеь"));
        QCOMPARE(rig.dialogs.shown(), QStringList{QStringLiteral("warning: Пароли не совпадают")});
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(dialog.grid().rowCount(), 0);
        rig.enter(dialog, QStringLiteral("учитель"), QStringLiteral("учитель"));
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(column(dialog.grid(), 0),
                 (QStringList{QStringLiteral("Аня"), QStringLiteral("Борис"), QStringLiteral("Вера")}));

        // The next opening asks for that password, and another opens nothing.
        rig.dialogs.clearShown();
        ClassDialog next(rig.store, rig.dialogs, TestPasswords::fast());
        QVERIFY(!Rig::child<QLineEdit>(next, "teacherPasswordAgain")->isVisibleTo(&next));
        rig.enter(next, QStringLiteral("secret"));
        QCOMPARE(rig.dialogs.shown(), QStringList{QStringLiteral("warning: Неправильный пароль учителя")});
        QCOMPARE(next.grid().rowCount(), 0);
        rig.enter(next, QStringLiteral("учитель"));
        QCOMPARE(next.grid().rowCount(), 3);
    }

    // A column sorts by its values (120 before 90 descending, numbers not texts); the CSV holds
    // the rows as sorted, with the titles.
    void sortsAndSavesAsShown() {
        Rig rig;
        ClassDialog dialog(rig.store, rig.dialogs, TestPasswords::fast());
        rig.enter(dialog, QStringLiteral("учитель"), QStringLiteral("учитель"));
        auto& sorted = const_cast<QSortFilterProxyModel&>(dialog.grid());
        sorted.sort(8, Qt::DescendingOrder); // the best speed
        QCOMPARE(column(sorted, 0).first(), QStringLiteral("Аня"));
        QCOMPARE(column(sorted, 8).mid(0, 2), (QStringList{QStringLiteral("180"), QStringLiteral("90")}));
        sorted.sort(7, Qt::AscendingOrder); // the last speed: none, 90, 180
        QCOMPARE(column(sorted, 0),
                 (QStringList{QStringLiteral("Вера"), QStringLiteral("Борис"), QStringLiteral("Аня")}));

        const QString path = rig.dir.filePath(QStringLiteral("класс.csv"));
        rig.dialogs.setNextFileName(path);
        Rig::child<QPushButton>(dialog, "classSave")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], ClassTable::titles().join(u';'));
        QVERIFY2(lines[1].startsWith(QStringLiteral("Вера;1 из 93;0;0;0;")), qPrintable(lines[1]));
        QVERIFY2(lines[3].startsWith(QStringLiteral("Аня;1 из 93;1;2;2;00:02:00;")), qPrintable(lines[3]));
        QVERIFY2(lines[3].contains(QStringLiteral(";180;180;2,00;20,00;")), qPrintable(lines[3]));
    }
};

QTEST_MAIN(TestClassDialog)
#include "tst_classdialog.moc"
