// Bad input through the real paths of the trainer: text files for a file lesson (the file
// dialog's answer), names and passwords for a registration, and table folders with damaged,
// foreign or write-protected files. Each case must end in a clear Russian message or in the
// sound behaviour, the trainer must go on working, and no stored row may change that should not.

#include "reliability/TableFiles.h"
#include "support/Backend.h"

#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "lesson/TextFile.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "store/TableStore.h"
#include "support/Fakes.h"
#include "support/Passwords.h"
#include "trainer/Trainer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Used for both students registered before every case and as the password of most registration
// rows.
const QString Password = QStringLiteral("секрет");
// Compared word for word with the text of the trainer's warning box.
const QString TooShort = QStringLiteral("текст не может содержать менее 11 символов");
const QString Binary = QStringLiteral("Файл не похож на текстовый: в нём есть двоичные данные.");
// The total of a file that gives no lesson: the student tab comes back.
constexpr int Refused = -2;

// Maps Cyrillic code points to single bytes: U+0410 gives 0xC0 and U+044F gives 0xC0 + 0x3F =
// 0xFF, Ё and ё get bytes of their own, and any other code point keeps only its low byte, which
// matches for spaces and ASCII punctuation.
QByteArray cp1251(const QString& text) {
    // The few letters the cases use, enough for a Windows-1251 file.
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 0x0410 && u <= 0x044F)
            out.append(char(0xC0 + (u - 0x0410)));
        else if (u == 0x0401)
            out.append(char(0xA8));
        else if (u == 0x0451)
            out.append(char(0xB8));
        else
            out.append(char(u));
    }
    return out;
}

// Every row of every file, as text, for before-and-after comparisons.
QMap<QString, QStringList> snapshot(const QString& folder) {
    // Opened only for this snapshot and destroyed on return, so its connections are not left open
    // while the trainer runs later.
    QMap<QString, QStringList> all;
    TableFiles files(folder);
    for (const TableSchema* s : TableFiles::schemas()) {
        QStringList rows;
        for (const QVariantList& r :
             files.rows(*s, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(s->tableName))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            rows << cells.join(u'|');
        }
        all.insert(s->fileName, rows);
    }
    return all;
}

// Hashes the raw bytes of each table file; a file that cannot be opened is left out of the map, so
// a file that appears or disappears also changes the comparison.
QMap<QString, QByteArray> fileHashes(const QString& folder) {
    QMap<QString, QByteArray> hashes;
    for (const TableSchema* s : TableFiles::schemas()) {
        QFile f(QDir(folder).filePath(s->fileName));
        if (f.open(QIODevice::ReadOnly))
            hashes.insert(s->fileName, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return hashes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only if the file opened and every byte was written; an empty array writes 0 bytes and
    // still succeeds, which the empty-file cases use.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A folder that nobody may write into, root included (an immutable folder for root).
bool protectFolder(const QString& folder, bool on) {
    // Permission bits do not stop root from writing, so as root the folder gets the immutable
    // attribute through chattr, succeeding only when chattr exits with 0; otherwise the owner's
    // write permission is removed.
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"),
                                 {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
    return QFile::setPermissions(folder, on ? QFile::ReadOwner | QFile::ExeOwner
                                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One run of the trainer on a folder, with fake clock, sound and dialogs; member order matters,
// since trainer is built from the fakes declared before it and backend from trainer's store.
struct ProgramRun {
    // Every run starts at the same moment, so the setup run and the case's run see the same date.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(12, 0))};
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs, TestPasswords::fast()};
    TestBackendFor backend{trainer.store()};

    // The run starts on the folder and shows the window, so every message from opening the tables
    // is already in dialogs.
    explicit ProgramRun(const QString& folder) {
        trainer.start(folder);
        trainer.windowShown();
    }
    FormModel& form() { return trainer.form(); }
    // Each box as "kind: text", the form the messages column is written in, e.g. "warning:
    // Необходимо заполнить все поля".
    QStringList shown() const {
        QStringList all;
        for (const auto& s : dialogs.shown)
            all << s.kind + QStringLiteral(": ") + s.text;
        return all;
    }
    // Goes through the form like a user: name and password fields filled, then the register button
    // clicked.
    void registerStudent(const QString& name, const QString& password) {
        form().setText(Ctl::eduser, name);
        form().setText(Ctl::edPassword, password);
        trainer.click(Ctl::btnReg);
    }
    // Switches to the student tab, picks the row (0 is the first student registered) and types the
    // password; the caller then clicks the button that needs it.
    void login(int row, const QString& password) {
        trainer.showTab(Ctl::tbsh3);
        trainer.pickStudent(row);
        form().setText(Ctl::edpsw, password);
        trainer.passwordChanged();
    }
    // A key is pressed in three calls, the character passed only if keyDown accepts the key and a
    // character is given; each key moves the fake clock by 200 ms.
    void key(int code, QChar character) {
        if (trainer.keyDown(code) && !character.isNull())
            trainer.keyPress(character);
        trainer.keyUp(code);
        clock.advance(200);
    }
    // Types the expected characters until `count` are typed or the lesson ends, then Esc.
    void typeAndStop(int count) {
        // A reference, so each loop pass sees the lesson's current position.
        const LessonState& s = trainer.lesson();
        // Stops once CharNo passes count, when the lesson tab closes, or after 10 × count keys;
        // e.g. typeAndStop(11) presses at most 110 keys.
        for (int i = 0; i < 10 * count && s.CharNo <= count && form().isVisible(Ctl::tbsh1); ++i) {
            // Column is 1-based, so character Column - 1 of CurrentLine is the next one expected;
            // past the line's end, or while Enter is awaited, Enter is pressed instead.
            if (s.AwaitingEnter || s.Column - 1 >= s.CurrentLine.size())
                key(Key::Enter, QChar(13));
            else
                key(Key::Other, s.CurrentLine.at(s.Column - 1));
        }
        // A lesson still open is ended with Esc, so the caller always finds the lesson tab closed.
        if (form().isVisible(Ctl::tbsh1))
            key(Key::Esc, QChar(27));
    }
};

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The rows are kept in a local array and added to the table in one loop at the end.
    void badInput_data() {
        // kind: "file" (a file lesson of `input`), "register" (name `input`, password
        // `password`), "folder" (the table folder prepared as `input` says).
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password");
        // The boxes shown, "kind: text"; "{dir}" stands for the table folder.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("beeps");
        // file: the first line of the lesson; register: the name as stored (empty: nothing stored).
        QTest::addColumn<QString>("result");
        // file: the characters of the lesson (Label4).
        QTest::addColumn<int>("total");

        const QString w = QStringLiteral("warning: ");
        const QString russian = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.");
        const QByteArray russianUtf8 = russian.toUtf8();
        QByteArray invalidUtf8 = russianUtf8;
        // Two bytes are inserted after the first two letters, so the data is no longer valid UTF-8
        // and the trainer has to read it another way.
        invalidUtf8.insert(4, "\xC3\x28");
        const QString sentence = russian + u' ';
        // Integer division rounds down, so one more copy takes the text past 5 × 1024 × 1024
        // bytes; e.g. for a 100-byte sentence, 52428 + 1 = 52429 copies give 5242900 bytes, above
        // 5242880.
        const int copies = 5 * 1024 * 1024 / int(sentence.toUtf8().size()) + 1;
        // The first line of the 5 MB lesson is expected to be this text cut after its last space
        // at or before index 72, the space kept; a line with no space at all, as in the
        // 100000-character case, is expected as exactly 72 characters.
        const QString paragraph = sentence.repeated(2);
        const QString fill = QStringLiteral("Необходимо заполнить все поля");
        // Said before anything is stored; an emoji takes two of the places, as in the table.
        const QString tooLong = w + QStringLiteral("Имя — не более 20 символов, а в нём %1. Сократите его.");
        // %1 is the file and %2 the reason; {dir} is replaced with the real table folder in
        // badInput before the comparison.
        const QString refused = QStringLiteral(
            "error: Файл {dir}/%1 не является таблицей программы (%2); файл оставлен без изменений.");

        // One case per row: the formatter would spread a long row over a line per field.
        // clang-format off
        const struct {
            // Becomes the data tag; one case checks its tag to expect no recorded characters.
            const char* name;
            // Selects the branch of badInput: "file", "register" or "folder".
            const char* kind;
            // File contents, or the name as UTF-8, or for a folder a word of preparation and then
            // the file it acts on, such as "damaged bukva.db".
            QByteArray input;
            QString password;
            // The boxes expected, all of them and in order; a file case adds the file dialog in
            // front.
            QStringList messages;
            int beeps;
            // For a registration, empty means the tables must not change at all.
            QString result;
            // Refused means no lesson starts; -1 means the lesson starts but Label4 is not
            // checked; any other value is the expected Label4 text. Registrations leave it at 0
            // and never read it.
            int total;
        } rows[] = {
            // --- Text files
            // A file with nothing to type starts no lesson.
            {"file: empty", "file", QByteArray(), QString(), {w + TooShort}, 0, QString(), Refused},
            {"file: 10 characters", "file", QStringLiteral("абвгдежзий").toUtf8(), QString(), {w + TooShort},
             0, QString(), Refused},
            {"file: 11 characters", "file", QStringLiteral("абвгдежзийк").toUtf8(), QString(), {}, 0,
             QStringLiteral("абвгдежзийк"), 11},
            {"file: binary", "file",
             QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20) + russianUtf8, QString(),
             {w + Binary}, 0, QString(), Refused},
            // Not UTF-8, so read as Windows-1251: "РЎ" for the bytes of "С".
            // Letters of Windows-1251 that no key types are named when the file is loaded.
            {"file: invalid UTF-8", "file", invalidUtf8, QString(),
             {w + TextFile::untypableWarning(TextFile::decode(invalidUtf8).untypable)}, 0, QString(), -1},
            {"file: Windows-1251", "file", cp1251(russian), QString(), {}, 0, russian, int(russian.size())},
            {"file: UTF-8 with BOM", "file", QByteArray("\xEF\xBB\xBF") + russianUtf8, QString(), {}, 0,
             russian, int(russian.size())},
            {"file: CR LF", "file", QStringLiteral("первая строка\r\nвторая строка\r\n").toUtf8(), QString(),
             {}, 0, QStringLiteral("первая строка"), 26},
            {"file: 5 MB", "file", sentence.repeated(copies).toUtf8(), QString(), {}, 0,
             paragraph.left(paragraph.lastIndexOf(u' ', 72) + 1), copies * int(sentence.size())},
            {"file: one line of 100000 characters", "file", QByteArray(100000, 'x'), QString(),
             {w + TextFile::untypableWarning(QStringLiteral("x"))}, 0, QString(72, u'x'), 100000},
            {"file: only characters without key rows", "file", QStringLiteral("abcdefghijklmnop€☺").toUtf8(),
             QString(), {w + TextFile::untypableWarning(QStringLiteral("abcdefghijklmnop€☺"))}, 0,
             QStringLiteral("abcdefghijklmnop€☺"), 18},
            {"file: missing", "file", QByteArray("<missing>"), QString(),
             {w + QStringLiteral("Не удалось открыть файл «{dir}/missing.txt»: No such file or directory")}, 0,
             QString(), Refused},

            // --- Names and passwords
            {"register: empty name", "register", QByteArray(), Password, {w + fill}, 1, QString(), 0},
            {"register: empty password", "register", QByteArray("Имя"), QString(), {w + fill}, 1, QString(),
             0},
            {"register: one space", "register", QByteArray(" "), QStringLiteral(" "),
             {w + QStringLiteral("Имя не может состоять из одних пробелов")}, 1, QString(), 0},
            {"register: quotes and apostrophes", "register", QStringLiteral("О'Нил \"Кузя\" «Я»").toUtf8(),
             QStringLiteral("p'a\"s«s»"), {}, 0, QStringLiteral("О'Нил \"Кузя\" «Я»"), 0},
            {"register: SQL in the name", "register", QByteArray("x');DELETE FROM user"),
             QStringLiteral("1' OR '1'='1"), {}, 0, QStringLiteral("x');DELETE FROM user"), 0},
            {"register: SQL in the password", "register", QByteArray("Маша"),
             QStringLiteral("'; DROP TABLE \"user\"; --"), {}, 0, QStringLiteral("Маша"), 0},
            {"register: name of 20 characters", "register", QStringLiteral("Абвгдежзийклмнопрсту").toUtf8(),
             QStringLiteral("0123456789"), {}, 0, QStringLiteral("Абвгдежзийклмнопрсту"), 0},
            {"register: name of 21 characters", "register", QStringLiteral("Абвгдежзийклмнопрстуф").toUtf8(),
             Password, {tooLong.arg(21)}, 1, QString(), 0},
            {"register: password of 1000 characters", "register", QByteArray("Долгий"), QString(1000, u'ж'),
             {}, 0, QStringLiteral("Долгий"), 0},
            {"register: emoji", "register", QStringLiteral("Маша 😀🎉").toUtf8(), QStringLiteral("🔑ключ"), {},
             0, QStringLiteral("Маша 😀🎉"), 0},
            {"register: emoji over the length", "register", QStringLiteral("😀").repeated(11).toUtf8(),
             Password, {tooLong.arg(22)}, 1, QString(), 0},
            {"register: control characters", "register", QByteArray("a\tb\nc\x01"), QStringLiteral("\r\n"),
             {w + QStringLiteral("В имени есть невидимые или управляющие символы (например, скопированные вместе "
                                 "с текстом). Наберите имя заново с клавиатуры.")},
             1, QString(), 0},

            // --- Table folders
            {"folder: user.db is not a database", "folder", QByteArray("garbage user.db"), QString(),
             {refused.arg(QStringLiteral("user.db"), QStringLiteral("это не база данных SQLite"))}, 0,
             QString(), 0},
            {"folder: bukva.db damaged", "folder", QByteArray("damaged bukva.db"), QString(),
             {refused.arg(QStringLiteral("bukva.db"), QStringLiteral("файл повреждён"))}, 0, QString(), 0},
            {"folder: StatDate.db of another program", "folder", QByteArray("foreign StatDate.db"), QString(),
             {refused.arg(QStringLiteral("StatDate.db"), QStringLiteral("в нём другие таблицы"))}, 0,
             QString(), 0},
            {"folder: bukva2.db in place of bukva.db", "folder", QByteArray("swapped bukva.db"), QString(),
             {refused.arg(QStringLiteral("bukva.db"), QStringLiteral("в нём другие таблицы"))}, 0, QString(),
             0},
            {"folder: uprtekst.db empty file", "folder", QByteArray("empty uprtekst.db"), QString(), {}, 0,
             QString(), 0},
            {"folder: read-only, no tables", "folder", QByteArray("readonly-empty"), QString(),
             {QStringLiteral("error: Нет права записи в папку {dir}: не удаётся создать файл user.db")}, 0,
             QString(), 0},
            // Said once at start; a registration then still ends in its own message.
            {"folder: read-only, with tables", "folder", QByteArray("readonly"), QString(),
             {w + QStringLiteral("Таблицы user.db, bukva.db, bukva2.db, StatDate.db, confusion.db, pairs.db, lessons.db открыты "
                                 "только для чтения: нет права записи в эти файлы или в папку {dir}. Результаты уроков сохраняться не "
                                 "будут, регистрация и удаление учеников невозможны."),
              QStringLiteral("error: Таблица user.db: файл открыт только для чтения")},
             0, QString(), 0},
        };
        // clang-format on
        for (const auto& r : rows)
            QTest::addRow("%s", r.name) << QString::fromLatin1(r.kind) << r.input << r.password << r.messages
                                        << r.beeps << r.result << r.total;
    }

    // Every case starts from a new temporary folder with two students registered the ordinary way,
    // takes a snapshot, then runs the branch its kind selects; each branch returns on its own.
    void badInput() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        QFETCH(int, beeps);
        QFETCH(QString, result);
        QFETCH(int, total);

        // Removed when the case ends, which is why a protected folder has to be made writable
        // again first.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tables = dir.filePath(QStringLiteral("tables"));
        QVERIFY(QDir().mkpath(tables));
        // Done before any comparison, so the expected texts carry the real folder path.
        messages.replaceInStrings(QStringLiteral("{dir}"), tables);

        // Two students registered the ordinary way.
        {
            // The run sits in its own scope, so it is destroyed before the snapshot reads the
            // files.
            ProgramRun s(tables);
            s.registerStudent(QStringLiteral("Первый"), Password);
            s.registerStudent(QStringLiteral("Второй"), Password);
            // The setup itself must show no box at all, or the expectations of every case would be
            // off.
            QCOMPARE(s.shown(), QStringList{});
        }
        const QMap<QString, QStringList> before = snapshot(tables);
        // Two user rows are the starting point every later count and row offset relies on.
        QCOMPARE(before.value(QStringLiteral("user.db")).size(), 2);

        if (kind == QLatin1String("file")) {
            ProgramRun s(tables);
            // The lesson file lies beside the table folder; the missing case points into the table
            // folder so that the message matches "{dir}/missing.txt".
            QString path = dir.filePath(QStringLiteral("lesson.txt"));
            if (input == "<missing>")
                path = QDir(tables).filePath(QStringLiteral("missing.txt"));
            else
                QVERIFY(writeFile(path, input));
            // Row 0 is the first student, the one whose IdUser = 1 rows are checked after typing.
            s.login(0, Password);
            // The fake file dialog answers the next open with this path.
            s.dialogs.fileNames.enqueue(path);
            s.trainer.click(Ctl::btnLoad);
            // A big file is read on a worker; the lesson is ready when its lines are in.
            QTRY_VERIFY_WITH_TIMEOUT(s.form().text(Ctl::stbar1Lesson) != QStringLiteral("Загрузка текста..."),
                                     30000);
            // The file dialog's own box comes first, then the messages of the case.
            QCOMPARE(s.shown(), QStringList{QStringLiteral("file: текстовые (*.txt)")} + messages);
            QCOMPARE(s.sound.beeps, beeps);
            if (total == Refused) { // no lesson: the student tab again, and nothing written
                QVERIFY(!s.form().isVisible(Ctl::tbsh1));
                QCOMPARE(s.trainer.nav().shownTab(), Ctl::tbsh3);
                QCOMPARE(snapshot(tables), before);
                return;
            }
            QVERIFY(s.form().isVisible(Ctl::tbsh1));
            // -1 skips the character count, for files whose decoded length the table does not fix.
            if (total >= 0)
                QCOMPARE(s.form().text(Ctl::Label4), QString::number(total));
            if (!result.isEmpty())
                QCOMPARE(s.trainer.lesson().CurrentLine, result);
            // The displayed line must carry neither carriage returns from CR LF files nor the byte
            // order mark of a BOM file.
            QVERIFY(!s.trainer.lesson().CurrentLine.contains(QChar(u'\r')));
            QVERIFY(!s.trainer.lesson().CurrentLine.startsWith(QChar(0xFEFF)));

            // The lesson can be typed and ended; only the student's own day row and current
            // exercise statistics change.
            s.dialogs.clear();
            // Eleven is the shortest text the trainer accepts, so every lesson that started has
            // enough characters.
            s.typeAndStop(11);
            QVERIFY(!s.form().isVisible(Ctl::tbsh1));
            // Whether ended by Esc or by the end of the text, the trainer leaves the lesson tab
            // for the results tab.
            QVERIFY(s.form().isVisible(Ctl::tbsh2));
            // Warnings may appear while typing; an error box fails the case with its text.
            for (const auto& shown : s.dialogs.shown)
                QVERIFY2(shown.kind != QLatin1String("error"), qPrintable(shown.text));
            const QMap<QString, QStringList> after = snapshot(tables);
            QCOMPARE(after.value(QStringLiteral("user.db")), before.value(QStringLiteral("user.db")));
            QCOMPARE(after.value(QStringLiteral("uprtekst.db")), before.value(QStringLiteral("uprtekst.db")));
            // Rows 96 to 190 (the second student) stay as they were; the typist's own summary may
            // take a passed lesson.
            QCOMPARE(after.value(QStringLiteral("bukva.db")).mid(95),
                     before.value(QStringLiteral("bukva.db")).mid(95));
            // Same split as for bukva.db: only the first 95 snapshot rows, the typist's, may
            // change.
            QCOMPARE(after.value(QStringLiteral("bukva2.db")).mid(95),
                     before.value(QStringLiteral("bukva2.db")).mid(95));
            // Everything after the first snapshot row must be equal, so at most that one day row
            // can differ or appear.
            QCOMPARE(after.value(QStringLiteral("StatDate.db")).mid(1),
                     before.value(QStringLiteral("StatDate.db")).mid(1));
            TableFiles files(tables);
            // Eleven characters typed give a character total of 11 in the typist's day row.
            QCOMPARE(files
                         .value(Schemas::statDate(),
                                QStringLiteral("SELECT \"CharSumma\" FROM \"StatDate\" WHERE \"IdUser\" = 1"))
                         .toInt(),
                     11);
            const int recorded =
                files
                    .value(Schemas::bukva2(),
                           QStringLiteral("SELECT SUM(\"summa\") FROM \"bukva2\" WHERE \"IdUser\" = 1"))
                    .toInt();
            // Ten of the eleven characters are recorded (the first never is), those with a key row.
            QVERIFY2(recorded <= 10, qPrintable(QString::number(recorded)));
            // A lesson made only of characters without key rows must record none of them.
            if (QTest::currentDataTag() == QLatin1String("file: only characters without key rows"))
                QCOMPARE(recorded, 0);
            // The lesson must also leave every student whole, as studentProblems defines it.
            QVERIFY(files.studentProblems().isEmpty());
            return;
        }

        if (kind == QLatin1String("register")) {
            ProgramRun s(tables);
            s.registerStudent(QString::fromUtf8(input), password);
            QCOMPARE(s.shown(), messages);
            QCOMPARE(s.sound.beeps, beeps);
            const QMap<QString, QStringList> after = snapshot(tables);
            // A refused registration must leave every row of every file as it was.
            if (result.isEmpty()) {
                QCOMPARE(after, before);
            } else {
                TableFiles files(tables);
                // The new student is the third one, and the checks below expect IdUser 3 for it.
                QCOMPARE(files.count(Schemas::user()), 3);
                QCOMPARE(files
                             .value(Schemas::user(),
                                    QStringLiteral("SELECT \"user\" FROM \"user\" WHERE \"IdUser\" = 3"))
                             .toString(),
                         result);
                QVERIFY(files.studentProblems().isEmpty());
                // The rows that were there before must stay the leading rows of each file;
                // uprtekst.db is left out of this check.
                for (const QString& file : before.keys()) {
                    if (file != QLatin1String("uprtekst.db")) // the earlier rows stay as they were
                        QCOMPARE(after.value(file).mid(0, before.value(file).size()), before.value(file));
                }
                // The password opens the statistics; a near miss does not.
                s.dialogs.clear();
                // Row 2 is the new student; the right password with one extra character must be
                // refused.
                s.login(2, password + u'x');
                s.trainer.click(Ctl::btnStat);
                // w() is the class's helper here, since the local w of badInput_data is out of
                // scope.
                QCOMPARE(s.shown(), QStringList{w() + QStringLiteral("Неправильный пароль")});
                s.dialogs.clear();
                s.login(2, password);
                s.trainer.click(Ctl::btnStat);
                QCOMPARE(s.shown(), QStringList{});
                // With the exact password the statistics open without any box and tbsh4 is shown.
                QVERIFY(s.form().isVisible(Ctl::tbsh4));
            }
            // The other students are untouched and can still log in.
            s.dialogs.clear();
            // Row 1, the second student, must still log in after any registration case, refused or
            // not.
            s.login(1, Password);
            s.trainer.click(Ctl::btnStat);
            QCOMPARE(s.shown(), QStringList{});
            return;
        }

        // Folders
        const QString what = QString::fromUtf8(input);
        // section(' ', 1) is the second word, e.g. "garbage user.db" gives tables/user.db;
        // "readonly" and "readonly-empty" have no second word and never use target.
        const QString target = QDir(tables).filePath(what.section(u' ', 1));
        bool protectedFolder = false;
        if (what.startsWith(QLatin1String("garbage"))) {
            QVERIFY(writeFile(target, "Это не таблица, а просто текст.\n"));
        } else if (what.startsWith(QLatin1String("damaged"))) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The file must be larger than 8192 bytes, so the 4096 overwritten bytes from offset
            // 4096 lie inside it; the first 4096 bytes stay intact.
            QVERIFY(f.size() > 8192);
            f.seek(4096); // the second page onwards: the table's rows
            f.write(QByteArray(4096, '\xA5'));
        } else if (what.startsWith(QLatin1String("foreign"))) {
            // The table file is replaced by a new SQLite database with an unrelated table under
            // the same name.
            QVERIFY(QFile::remove(target));
            const QString name = QStringLiteral("foreign");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(target);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO notes (body) VALUES ('чужие данные')")));
                db.close();
            }
            // Removed only after the scope above has closed the connection and destroyed its
            // handles.
            QSqlDatabase::removeDatabase(name);
        } else if (what.startsWith(QLatin1String("swapped"))) {
            QVERIFY(QFile::remove(target));
            // A valid table file of the program, only of the wrong table, is put under bukva.db's
            // name.
            QVERIFY(QFile::copy(QDir(tables).filePath(QStringLiteral("bukva2.db")), target));
        } else if (what.startsWith(QLatin1String("empty"))) {
            // A zero-byte file with the right name.
            QVERIFY(writeFile(target, QByteArray()));
        } else if (what == QLatin1String("readonly-empty")) {
            // All table files are removed, so the trainer has to create them in a folder it cannot
            // write.
            for (const TableSchema* s : TableFiles::schemas())
                QVERIFY(QFile::remove(QDir(tables).filePath(s->fileName)));
        }
        if (what.startsWith(QLatin1String("readonly"))) {
            protectedFolder = protectFolder(tables, true);
            // If protecting fails, or a probe file can still be created, the folder is unlocked
            // again and the case is skipped instead of run on a writable folder.
            if (!protectedFolder ||
                QTemporaryFile(QDir(tables).filePath(QStringLiteral("probe-XXXXXX"))).open()) {
                protectFolder(tables, false);
                QSKIP("this system cannot make a folder read-only here");
            }
        }
        // Writable again however the case ends, so that the folder can be removed.
        const auto unprotect = qScopeGuard([&] {
            if (protectedFolder)
                protectFolder(tables, false);
        });
        // Taken after the folder is prepared and before the trainer opens it, so any write by the
        // trainer shows up.
        const QMap<QString, QByteArray> hashesBefore = fileHashes(tables);

        {
            ProgramRun s(tables);
            // Read before the registration, so it reflects opening the folder alone.
            const bool opened = s.trainer.tablesOpen();
            // The trainer goes on: a registration either works or ends in a message.
            s.registerStudent(QStringLiteral("Новый"), Password);
            const QStringList shown = s.shown();
            // Opened read-only: the start-up warning and then the registration's error, in that
            // order.
            if (what == QLatin1String("readonly")) {
                QVERIFY(opened);
                QCOMPARE(shown, messages);
            } else if (what.startsWith(QLatin1String("empty"))) {
                // The empty file is accepted and rebuilt, and the registration succeeds without
                // any box.
                QVERIFY(opened);
                QCOMPARE(shown, QStringList{});
                QCOMPARE(s.trainer.store().tblurok.recordCount(), 93); // created again
            } else {
                // Refused folders: the first box is the refusal, the second is the error of the
                // registration with the tables closed.
                QVERIFY(!opened);
                QCOMPARE(shown.value(0), messages.value(0));
                QVERIFY2(shown.size() == 2 && shown.value(1).startsWith(QStringLiteral("error: Таблица")),
                         qPrintable(shown.join(u'\n')));
            }
            // The trainer is driven further with the tables in whatever state they ended; the case
            // only needs these calls to return.
            s.trainer.click(Ctl::btnGo);
            s.trainer.showTab(Ctl::tbsh3);
        }
        // The empty file is rebuilt, so its hash is expected to change and the comparison is
        // skipped.
        if (!what.startsWith(QLatin1String("empty"))) {
            // Nothing was written: every file, damaged or not, is as it was.
            QCOMPARE(fileHashes(tables), hashesBefore);
        }
    }

private:
    // Used where the local w of badInput_data is not in scope.
    static QString w() { return QStringLiteral("warning: "); }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
