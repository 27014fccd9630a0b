// What a lesson typed through the real window leaves in the tables, row for row: an exercise in
// backspace mode with wrong keys, Backspaces and Enters, then a text file with wrong keys, both
// at set moments of the fake clock. The rows are compared with a capture kept beside the test,
// so that any change to how a keystroke is judged, timed or recorded shows as a changed row.
#include "WindowRig.h"

#include "store/Schema.h"

#include <QFile>
#include <QLocale>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTextEdit>
#include <QTextStream>

#include "ui/LessonPage.h"

class TestLessonRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedLessonsStoreTheCapturedRows();

private:
    void typeExercise(WindowRig& rig);
    void typeFile(WindowRig& rig);
    // Every row of the tables a lesson writes, one line each, in the order of their keys.
    static QStringList tableRows(const QString& folder);
    // A key with its character, `gap` ms after the previous one; a gap that varies from key to
    // key gives every reaction time, pair time and rhythm figure something to show.
    void key(WindowRig& rig, QWidget* re, QChar character);
    void special(WindowRig& rig, QWidget* re, Qt::Key key);
    int m_keys = 0;
};

void TestLessonRows::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestLessonRows::key(WindowRig& rig, QWidget* re, QChar character) {
    rig.clock.advance(140 + (m_keys++ * 53) % 230);
    QTest::sendKeyEvent(QTest::Press, re, Qt::Key_unknown, QString(character), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, re, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

void TestLessonRows::special(WindowRig& rig, QWidget* re, Qt::Key key) {
    rig.clock.advance(140 + (m_keys++ * 53) % 230);
    QTest::keyClick(re, key);
}

// The base's first exercise in backspace mode: two wrong keys on its first line, each erased
// by a Backspace, one more on a later line; every line ends with Enter.
void TestLessonRows::typeExercise(WindowRig& rig) {
    // Norms the exercise meets, so that it is passed and added to the summary.
    rig.find<QSpinBox>(Ctl::spedError)->setValue(10);
    rig.find<QSpinBox>(Ctl::spedAritm)->setValue(50);
    rig.registerStudent(QStringLiteral("Маша"), QStringLiteral("пароль1"));
    auto* panel = rig.find(ControlName::numbered(Ctl::dbcngriduserPanel, 0));
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(400, 10));
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.clickButton(Ctl::btnGo);
    QCOMPARE(rig.shownTab(), Ctl::tbsh1);
    LessonPage* page = rig.window->lessonPage();
    QTest::mouseClick(rig.find(Ctl::chbxback), Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(rig.form().isChecked(Ctl::chbxback));
    QTextEdit* re = page->re();
    const QStringList lines = page->retext()->toPlainText().split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 3);
    auto wrongFor = [](QChar expected) { return expected == QChar(u'щ') ? QChar(u'ъ') : QChar(u'щ'); };
    for (int l = 0; l < lines.size(); ++l) {
        if (l > 0)
            special(rig, re, Qt::Key_Return);
        const QString& line = lines.at(l);
        for (int i = 0; i < line.size(); ++i) {
            if ((l == 0 && (i == 3 || i == 7)) || (l == 2 && i == 1)) {
                key(rig, re, wrongFor(line.at(i)));
                special(rig, re, Qt::Key_Backspace);
            }
            key(rig, re, line.at(i));
        }
    }
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
}

// A text file, without Enter, with wrong keys that stay (no backspace mode).
void TestLessonRows::typeFile(WindowRig& rig) {
    QTabBar* tabs = rig.window->pages()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(rig.shownTab(), Ctl::tbsh3);
    const QString text = QStringLiteral("первая строка текста\nвторая, строка");
    QFile file(rig.dir.filePath(QStringLiteral("урок.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    rig.dialogs.setNextFileName(file.fileName());
    rig.replaceText(Ctl::edpsw, QStringLiteral("пароль1"));
    rig.clickButton(Ctl::btnLoad);
    QCOMPARE(rig.shownTab(), Ctl::tbsh1);
    QTextEdit* re = rig.window->lessonPage()->re();
    const QString typed = QString(text).remove(QLatin1Char('\n'));
    int n = 0;
    for (QChar c : typed) {
        if (++n % 9 == 0)
            key(rig, re, QChar(u'ё'));
        key(rig, re, c);
    }
    QCOMPARE(rig.shownTab(), Ctl::tbsh2);
}

QStringList TestLessonRows::tableRows(const QString& folder) {
    QStringList out;
    const QString name = QStringLiteral("lessonrows");
    for (const TableSchema* s : Schemas::all()) {
        if (s == &Schemas::urok())
            continue; // the exercises, which no lesson writes
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(folder + QLatin1Char('/') + s->fileName);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open()) {
                out << s->fileName + QStringLiteral(": does not open");
                continue;
            }
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(s->tableName)))
                out << s->fileName + QStringLiteral(": cannot be read");
            // Confusions and pairs are summed in a hash and written in its order: their rows are
            // compared by content, without the ids that order gives them.
            const bool byContent = s == &Schemas::confusion() || s == &Schemas::pairs();
            QStringList rows;
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString field = q.record().fieldName(i);
                    // The password's hash is salted anew at every registration.
                    if (s == &Schemas::user() && field.contains(QStringLiteral("psw"), Qt::CaseInsensitive))
                        continue;
                    if (byContent && i == s->keyField())
                        continue;
                    fields << field + QLatin1Char('=') + q.value(i).toString();
                }
                rows << s->fileName + QStringLiteral(": ") + fields.join(QStringLiteral(" | "));
            }
            if (byContent)
                rows.sort();
            out << rows;
        }
        QSqlDatabase::removeDatabase(name);
    }
    return out;
}

void TestLessonRows::typedLessonsStoreTheCapturedRows() {
    const QString captured =
        qEnvironmentVariable("VENDRIX_SOURCE_DIR") + QStringLiteral("/tests/ui/data/lessonrows.txt");
    QStringList rows;
    {
        WindowRig rig;
        typeExercise(rig);
        if (QTest::currentTestFailed())
            return;
        // The next lesson empties the exercise's rows: they are taken now.
        rows << QStringLiteral("after the exercise") << tableRows(rig.dir.path());
        typeFile(rig);
        if (QTest::currentTestFailed())
            return;
        rows << QStringLiteral("after the file") << tableRows(rig.dir.path());
    }
    // VENDRIX_CAPTURE_ROWS=1 writes the capture anew (after a change of rows meant to be).
    if (qEnvironmentVariableIsSet("VENDRIX_CAPTURE_ROWS")) {
        QFile out(captured);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((rows.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    QFile in(captured);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(captured));
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < qMax(rows.size(), expected.size()); ++i)
        QVERIFY2(rows.value(i) == expected.value(i),
                 qPrintable(QStringLiteral("row %1:\n  stored   %2\n  captured %3")
                                .arg(i + 1)
                                .arg(rows.value(i), expected.value(i))));
}

QTEST_MAIN(TestLessonRows)
#include "tst_lessonrows.moc"
