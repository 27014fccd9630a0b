/*
 * Drives StudentRegistry through StudentFixture, which holds the registry, its store tables in a
 * directory, a settable clock, recorded dialogs with queued yes/no answers, a beep counter, tab
 * navigation and the session. A test usually registers students with addStudent, picks one with
 * choose(row, password) and presses an action: startNextExercise, showStatistics, deleteStudent or
 * the fixture's startLessonFromFile. It then checks the dialog texts, beeps, visible tabs and,
 * through totalsOf and rowsOf, the rows on disk. Refusals are checked by comparing totalsOf before
 * and after, so a refused step must write nothing.
 */
#include "StudentFixture.h"

#include <QTest>

#include "store/KeyRows.h"
#include "store/StoreError.h"
#include "students/PasswordHash.h"

#include <QLocale>
#include <QSignalSpy>

namespace {
// Dialog texts are compared exactly with these constants. kDeleteQuestion is two parts joined by
// '|', and a recorded question must match it whole.
const QString kWrongPassword = QStringLiteral("Неправильный пароль");
const QString kAllDone = QStringLiteral("Все уроки пройдены. Поздравляем!");
const QString kFillAll = QStringLiteral("Необходимо заполнить все поля");
const QString kNoStudents = QStringLiteral("Пользователей нет");
const QString kChoose = QStringLiteral("Выберите пользователя");
const QString kDeleteQuestion =
    QStringLiteral("Подтверждение удаления пользователя|Действительно хотите удалить пользователя?");
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test, so all fixtures are built under the Russian default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // ---- Registration ----

    void registrationMakesTheWholeStudent() {
        StudentFixture f;
        // With an empty user table, showStudents leaves the action buttons disabled.
        f.registry.showStudents(); // none yet: the actions are disabled
        QVERIFY(f.actionsEnabled(false));

        // The last three arguments come back below as Skorost, Aritm and Error, in that order.
        const qint64 id = f.addStudent(QStringLiteral("Иван"), QStringLiteral("Секрет1"), 120, 10, 5);

        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(f.sound.beeps, 0);
        QVERIFY(f.actionsEnabled(true));
        // The new student is current and named, so the password box takes input at once.
        QCOMPARE(f.caption(), QStringLiteral("Иван"));
        QCOMPARE(f.count(), QStringLiteral("1"));
        // The user row must be posted, not left half-inserted.
        QCOMPARE(f.store.tbluser.state(), Table::Browsing);

        Table& users = f.store.tbluser;
        QCOMPARE(users.asText(UserField::User), QStringLiteral("Иван"));
        QCOMPARE(users.asInt(UserField::Skorost), 120);
        QCOMPARE(users.asInt(UserField::Aritm), 10);
        QCOMPARE(users.asInt(UserField::Error), 5);
        // A new student starts at UrokN 1.
        QCOMPARE(users.asInt(UserField::UrokN), 1);

        // Both key tables get one row per KeyRows entry, in KeyRows order, with zero counters. The
        // loop walks the filtered table and KeyRows::all() in step, and the eof check after it
        // means a missing, extra or reordered row fails.
        for (const TableSchema* schema : {&Schemas::bukva(), &Schemas::bukva2()}) {
            Table keys(*schema);
            openTestTable(keys, f.dir.path(), false);
            keys.setFilter(ofStudent(id));
            QCOMPARE(keys.recordCount(), KeyRows::RowCount);
            for (const KeyRow& key : KeyRows::all()) {
                QCOMPARE(keys.asText(BukvaField::Bukva), QString(key.character));
                QCOMPARE(keys.asInt(BukvaField::Palez), key.finger);
                QCOMPARE(keys.asInt(BukvaField::Summa), 0);
                QCOMPARE(keys.asInt(BukvaField::Error), 0);
                QCOMPARE(keys.asFloat(BukvaField::Time), 0.0);
                keys.next();
            }
            QVERIFY(keys.eof());
        }

        // Exactly one day row is made, dated by the fixture's clock, with every counter zero.
        Table days(Schemas::statDate());
        openTestTable(days, f.dir.path(), false);
        days.setFilter(QStringLiteral("(IdUser='%1')").arg(id));
        QCOMPARE(days.recordCount(), 1);
        QCOMPARE(days.asDate(StatDateField::Date), f.clock.today());
        QCOMPARE(days.asDuration(StatDateField::Time), 0);
        QCOMPARE(days.asInt(StatDateField::CharSumma), 0);
        QCOMPARE(days.asFloat(StatDateField::Skorost), 0.0);
        QCOMPARE(days.asInt(StatDateField::Error), 0);
        QCOMPARE(days.asFloat(StatDateField::ErrorProc), 0.0);
    }

    void passwordIsStoredAsSaltedHash() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Первый"), QStringLiteral("Пароль"));
        const QString first = f.store.tbluser.asText(UserField::Psw);
        f.addStudent(QStringLiteral("Второй"), QStringLiteral("Пароль"));
        const QString second = f.store.tbluser.asText(UserField::Psw);

        for (const QString& stored : {first, second}) {
            QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
            // The clear password must not appear anywhere in the stored field.
            QVERIFY(!stored.contains(QStringLiteral("Пароль")));
            QVERIFY(PasswordHash::verify(stored, QStringLiteral("Пароль")));
        }
        // One password gives two different stored fields, because each hash has its own salt. Both
        // still verify.
        QVERIFY(first != second); // salted: one password, two different hashes
    }

    void emptyFieldIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addRow("no name") << QString() << QStringLiteral("пароль");
        QTest::addRow("no password") << QStringLiteral("Аноним") << QString();
        QTest::addRow("neither") << QString() << QString();
    }
    // Each combination of empty fields gives one beep and one kFillAll warning. An empty
    // TableTotals shows that no table got a row.
    void emptyFieldIsRefused() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        StudentFixture f;
        f.registry.registerStudent({name, password});
        QCOMPARE(f.sound.beeps, 1);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("warning"));
        QCOMPARE(f.dialogs.last(), kFillAll);
        QCOMPARE(totalsOf(f.dir.path()), TableTotals{});
    }

    // The window's spin boxes keep to the norms' ranges; the registration checks them all the same.
    void valuesOutsideTheirLimitsAreRefused_data() {
        QTest::addColumn<int>("norm"); // 0 speed, 1 arrhythmia, 2 errors
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("limit"); // the nearest value that passes
        QTest::addColumn<QString>("message");
        QTest::addRow("speed below 20") << 0 << 19 << 20 << "Скорость: нужно целое число от 20 до 500";
        QTest::addRow("speed above 500") << 0 << 501 << 500 << "Скорость: нужно целое число от 20 до 500";
        QTest::addRow("arrhythmia below 0") << 1 << -1 << 0 << "Аритмия: нужно целое число от 0 до 50";
        QTest::addRow("arrhythmia above 50") << 1 << 51 << 50 << "Аритмия: нужно целое число от 0 до 50";
        QTest::addRow("errors above 20") << 2 << 21 << 20 << "% ошибок: нужно целое число от 0 до 20";
    }
    void valuesOutsideTheirLimitsAreRefused() {
        QFETCH(int, norm);
        QFETCH(int, value);
        QFETCH(int, limit);
        QFETCH(QString, message);
        // Starts from a valid registration and overwrites only the norm under test. The
        // conditional picks which member receives v, for example norm 1 with v 51 sets r.aritm to
        // 51.
        const auto registration = [norm](int v) {
            Registration r{QStringLiteral("Аноним"), QStringLiteral("пароль")};
            (norm == 0 ? r.skorost : norm == 1 ? r.aritm : r.error) = v;
            return r;
        };
        StudentFixture f;
        f.registry.registerStudent(registration(value));
        // Exactly one dialog, with exactly the range message.
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(f.sound.beeps, 1);
        QCOMPARE(totalsOf(f.dir.path()), TableTotals{});
        // At the limits they pass.
        f.dialogs.clear();
        // The same fixture then accepts the limit value. The user count of 1 shows that the
        // refused attempt left no row behind.
        f.registry.registerStudent(registration(limit));
        // If a dialog does appear, its texts joined by '|' become the failure message.
        QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(f.dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(f.store.tbluser.recordCount(), 1);
    }

    // A name is refused when it is blank, hides characters that could make it read as another
    // (control characters, a NUL, direction overrides, zero-width marks), or is an existing
    // student's name but for case and the spaces around it. Nothing is stored then.
    void unclearNameIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // a part of it; empty: the name is taken
        const QString hidden = QStringLiteral("невидимые или управляющие символы");
        const QString taken = QStringLiteral("Ученик с именем «Аноним» уже есть");
        QTest::addRow("spaces only") << QStringLiteral("   ") << QStringLiteral("из одних пробелов");
        QTest::addRow("a control character") << QStringLiteral("Ан\u0001я") << hidden;
        QTest::addRow("a tab") << QStringLiteral("Ан\tя") << hidden;
        // Built by concatenation so the NUL sits inside the name, between "Аня" and "x".
        QTest::addRow("an embedded NUL")
            << (QStringLiteral("Аня") + QChar(0) + QStringLiteral("x")) << hidden;
        // U+202E is the Unicode right-to-left override, placed in front of the text.
        QTest::addRow("a direction override") << (QChar(0x202E) + QStringLiteral("лорап")) << hidden;
        QTest::addRow("a zero-width space") << QStringLiteral("Ан\u200Bя") << hidden;
        QTest::addRow("the same name") << QStringLiteral("Аноним") << taken;
        // A taken name is matched regardless of case and surrounding spaces, so "аНОНИМ" and "
        // Аноним " both collide with "Аноним".
        QTest::addRow("the same but for case") << QStringLiteral("аНОНИМ") << taken;
        QTest::addRow("the same with spaces around") << QStringLiteral("  Аноним ") << taken;
        // An empty message marks a name that must pass. It differs from the existing one by an
        // inner space and a digit.
        QTest::addRow("another name") << QStringLiteral("Аноним 2") << QString();
    }
    void unclearNameIsRefused() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        StudentFixture f;
        f.addStudent(QStringLiteral("Аноним"), QStringLiteral("1"));
        // Totals are taken after the first student, so the refusal is checked against a store that
        // is not empty.
        const TableTotals before = totalsOf(f.dir.path());
        f.addStudent(name, QStringLiteral("2"));
        if (message.isEmpty()) {
            QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(f.dialogs.last()));
            QCOMPARE(f.count(), QStringLiteral("2"));
            return;
        }
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("warning"));
        // Only part of the message is matched, because the full text varies by case.
        QVERIFY2(f.dialogs.last().contains(message), qPrintable(f.dialogs.last()));
        QCOMPARE(f.sound.beeps, 1);
        QCOMPARE(totalsOf(f.dir.path()), before);
        QCOMPARE(f.count(), QStringLiteral("1"));
    }

    // A name is stored without the spaces around it, and the registration boxes are emptied for
    // the next student: no password waits in them.
    void registrationEmptiesItsBoxes() {
        StudentFixture f;
        f.addStudent(QStringLiteral(" Маша "), QStringLiteral("пароль"));
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(f.store.tbluser.asText(UserField::User), QStringLiteral("Маша"));
        // One registration empties the registration boxes exactly once.
        QCOMPARE(f.registrationsCleared, 1);
    }

    // A name longer than 20 characters is refused with its length before anything is stored,
    // never cut to another name.
    void overlongNameStoresNothing() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Был"), QStringLiteral("1"));
        const TableTotals before = totalsOf(f.dir.path());
        // 21 characters, one over the limit, and the message reports that count.
        f.addStudent(QString(21, QChar(u'Щ')), QStringLiteral("2"));
        QCOMPARE(f.dialogs.last(), QStringLiteral("Имя — не более 20 символов, а в нём 21. Сократите его."));
        QCOMPARE(f.sound.beeps, 1);
        QCOMPARE(totalsOf(f.dir.path()), before);
        // The refusal leaves no pending insert, and the caption still names the previous student,
        // so the current row did not move.
        QCOMPARE(f.store.tbluser.state(), Table::Browsing);
        QCOMPARE(f.caption(), QStringLiteral("Был"));
        // Exactly 20 characters passes, and the new student becomes current.
        f.addStudent(QString(20, QChar(u'Щ')), QStringLiteral("2"));
        QCOMPARE(f.caption(), QString(20, QChar(u'Щ')));
    }

    // ---- The password check and the three buttons behind it ----

    void passwordCheck_data() {
        QTest::addColumn<ControlName>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<ControlName>("shown");
        QTest::addColumn<QList<ControlName>>("visible");
        QTest::addColumn<WorkMode>("workMode");
        // The tabs expected after an accepted action: one for a lesson, three for statistics, and
        // the student tab alone as the starting state.
        const QList<ControlName> lesson{Ctl::tbsh1};
        const QList<ControlName> stats{Ctl::tbsh3, Ctl::tbsh4, Ctl::tbsh5};
        const QList<ControlName> start{Ctl::tbsh3};
        const WorkMode none = WorkMode::None;
        struct Button {
            ControlName name;
            ControlName shown;
            QList<ControlName> visible;
            WorkMode workMode;
        };
        // Each button with the tab it shows on success, the tabs then visible and the WorkMode it
        // sets. btnStat leaves WorkMode at None.
        const Button buttons[] = {{Ctl::btnGo, Ctl::tbsh1, lesson, WorkMode::Urok},
                                  {Ctl::btnLoad, Ctl::tbsh1, lesson, WorkMode::Fail},
                                  {Ctl::btnStat, Ctl::tbsh4, stats, none}};
        // The password is "Ключ-Ёж"; only the exact text is taken.
        const struct {
            const char* name;
            QString typed;
            bool accepted;
        } attempts[] = {
            {"right", QStringLiteral("Ключ-Ёж"), true},    {"case only", QStringLiteral("ключ-ёж"), false},
            {"ё for е", QStringLiteral("Ключ-Еж"), false}, {"prefix", QStringLiteral("Ключ"), false},
            {"longer", QStringLiteral("Ключ-Ёж "), false}, {"empty", QString(), false}};
        // 3 buttons times 6 attempts gives 18 rows. Every refused attempt expects tbsh3, the start
        // list and WorkMode::None, whatever the button.
        for (const Button& b : buttons) {
            for (const auto& a : attempts) {
                // A wrong password leaves the student tab as it was.
                QTest::addRow("%s %s", b.name.view().data(), a.name)
                    << b.name << a.typed << a.accepted << (a.accepted ? b.shown : Ctl::tbsh3)
                    << (a.accepted ? b.visible : start) << (a.accepted ? b.workMode : none);
            }
        }
    }
    void passwordCheck() {
        QFETCH(ControlName, button);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(ControlName, shown);
        QFETCH(QList<ControlName>, visible);
        QFETCH(WorkMode, workMode);

        StudentFixture f;
        // Мария sits between two other students, and Третий's password is hers in lower case. A
        // check against the wrong row would therefore accept "case only".
        f.addStudent(QStringLiteral("Другой"), QStringLiteral("другой"));
        f.addStudent(QStringLiteral("Мария"), QStringLiteral("Ключ-Ёж"));
        f.addStudent(QStringLiteral("Третий"), QStringLiteral("ключ-ёж"));
        // Row 1 is Мария, the second student added; typed goes into f.password.
        f.choose(1, typed);

        // btnLoad goes through the fixture's startLessonFromFile. The other two call the registry
        // directly with the password box.
        if (button == Ctl::btnGo)
            f.registry.startNextExercise(f.password);
        else if (button == Ctl::btnLoad)
            f.startLessonFromFile();
        else
            f.registry.showStatistics(f.password);

        QCOMPARE(f.nav.shownTab(), shown);
        QCOMPARE(f.visibleTabs(), visible);
        QCOMPARE(f.lesson.WorkMode, workMode);
        // A password serves the one action it allowed; a wrong one stays to be corrected.
        QCOMPARE(f.password, accepted ? QString() : typed);
        // An accepted password shows nothing and makes no sound. A refused one gives one beep and
        // one kWrongPassword warning.
        if (accepted) {
            QCOMPARE(f.sound.beeps, 0);
            QVERIFY(f.dialogs.shown.isEmpty());
        } else {
            QCOMPARE(f.sound.beeps, 1);
            QCOMPARE(f.dialogs.shown.size(), 1);
            QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("warning"));
            QCOMPARE(f.dialogs.last(), kWrongPassword);
        }
    }

    void allExercisesDoneStopsOnlyTheNextExercise_data() {
        QTest::addColumn<QString>("typed");
        QTest::addRow("right password") << QStringLiteral("пароль");
        QTest::addRow("wrong password") << QStringLiteral("не тот");
        QTest::addRow("empty box") << QString();
    }
    void allExercisesDoneStopsOnlyTheNextExercise() {
        QFETCH(QString, typed);
        StudentFixture f;
        f.addStudent(QStringLiteral("Отличник"), QStringLiteral("пароль"));
        // With UrokN 94, startNextExercise answers kAllDone before looking at the password, so
        // even an empty or wrong one gets no beep and no lesson tab.
        f.setUrokN(94);
        f.password = typed;

        f.registry.startNextExercise(f.password);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("information"));
        QCOMPARE(f.dialogs.last(), kAllDone);
        QCOMPARE(f.sound.beeps, 0); // the password was not even looked at
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
        QCOMPARE(f.visibleTabs(), QList<ControlName>{Ctl::tbsh3});

        // Texts from files and the statistics stay open to the student.
        f.password = QStringLiteral("пароль");
        f.dialogs.clear();
        f.registry.showStatistics(f.password);
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh4);
        // Set again, because showStatistics just consumed the previous one.
        f.password = QStringLiteral("пароль");
        f.startLessonFromFile();
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh1);
        QCOMPARE(f.lesson.WorkMode, WorkMode::Fail);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // ---- Deletion ----

    void answeringNoDeletesNothing() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Остаюсь"), QStringLiteral("п"));
        const TableTotals before = totalsOf(f.dir.path());
        f.password = QStringLiteral("п");
        // The queued false is the answer to the deletion question. The question must still be the
        // only dialog, and nothing may change.
        f.dialogs.answers.enqueue(false);
        f.registry.deleteStudent(f.password);
        QCOMPARE(f.dialogs.texts(), QStringList{kDeleteQuestion});
        QCOMPARE(totalsOf(f.dir.path()), before);
        QCOMPARE(f.caption(), QStringLiteral("Остаюсь"));
    }

    void wrongPasswordAsksNothingAndDeletesNothing() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Остаюсь"), QStringLiteral("п"));
        const TableTotals before = totalsOf(f.dir.path());
        f.password = QStringLiteral("П");
        // "П" differs from the stored "п" only in case. The queued yes is never taken, because the
        // password is refused before the question is asked.
        f.dialogs.answers.enqueue(true);
        f.registry.deleteStudent(f.password);
        QCOMPARE(f.dialogs.texts(), QStringList{kWrongPassword});
        QCOMPARE(f.sound.beeps, 1);
        QCOMPARE(totalsOf(f.dir.path()), before);
    }

    void deletionRemovesEveryRowOfTheStudent() {
        StudentFixture f;
        f.clock.set(QDateTime(QDate(2026, 2, 20), QTime(9, 0)));
        const qint64 stays = f.addStudent(QStringLiteral("Остаюсь"), QStringLiteral("1"));
        const qint64 leaves = f.addStudent(QStringLiteral("Ухожу"), QStringLiteral("2"));
        // Days later both come back; the leaving student's row of that first day is an earlier day now.
        f.clock.set(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        // Adds a second day row for each student directly in tblStatDate, which gives the leaving
        // student two day rows: the registration day and this one.
        for (qint64 id : {stays, leaves}) {
            f.store.tblStatDate.insert();
            f.store.tblStatDate.setInt(StatDateField::IdUser, id);
            f.store.tblStatDate.setDate(StatDateField::Date, f.clock.today());
            f.store.tblStatDate.post();
        }
        QCOMPARE(rowsOf(f.dir.path(), leaves).days, 2);
        // Snapshot of the remaining student's rows, to show afterwards that deletion left them
        // untouched.
        const StudentRows staysBefore = rowsOf(f.dir.path(), stays);

        // Row 1 is Ухожу, with its own password "2".
        f.choose(1, QStringLiteral("2"));
        f.dialogs.answers.enqueue(true);
        f.registry.deleteStudent(f.password);

        QCOMPARE(f.dialogs.texts(), QStringList{kDeleteQuestion});
        // No table keeps a row of the deleted student, including the earlier day.
        QVERIFY(rowsOf(f.dir.path(), leaves).none());
        const StudentRows staysAfter = rowsOf(f.dir.path(), stays);
        QVERIFY(staysAfter.whole());
        QCOMPARE(staysAfter.days, staysBefore.days);
        // After deletion the current row moves to the remaining student, and the count and buttons
        // follow it.
        QCOMPARE(f.caption(), QStringLiteral("Остаюсь"));
        QCOMPARE(f.count(), QStringLiteral("1"));
        QVERIFY(f.actionsEnabled(true));
        QCOMPARE(f.store.tbluser.asInt(UserField::IdUser), stays);
    }

    void deletingTheOnlyStudentLeavesNone() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Один"), QStringLiteral("1"));
        f.password = QStringLiteral("1");
        f.dialogs.answers.enqueue(true);
        f.registry.deleteStudent(f.password);
        QCOMPARE(f.caption(), kNoStudents);
        QCOMPARE(f.count(), QStringLiteral("0"));
        QVERIFY(f.actionsEnabled(false));
        // Deleting the last student empties every table.
        QCOMPARE(totalsOf(f.dir.path()), TableTotals{});

        // The next registration opens the buttons again.
        f.addStudent(QStringLiteral("Новый"), QStringLiteral("2"));
        QVERIFY(f.actionsEnabled(true));
        QCOMPARE(f.caption(), QStringLiteral("Новый"));
    }

    // The buttons are disabled then; pressed from code they refuse like a wrong password.
    void buttonsWithoutStudentsRefuse() {
        StudentFixture f;
        f.password = QStringLiteral("1");
        f.dialogs.answers.enqueue(true);
        // Each of the four actions without students is refused with kWrongPassword and one beep.
        // The queued yes is never consumed, and the shown tab stays tbsh3.
        f.registry.deleteStudent(f.password);
        f.registry.startNextExercise(f.password);
        f.startLessonFromFile();
        f.registry.showStatistics(f.password);
        QCOMPARE(f.dialogs.texts(), QStringList(4, kWrongPassword));
        QCOMPARE(f.sound.beeps, 4);
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
    }

    // ---- Access on a shared machine ----

    // The views are the signed-in student's: another student picked in the list closes his
    // session, and the views belong to no one until a password is accepted again.
    void statisticsStayWithTheStudentWhoGaveThePassword() {
        StudentFixture f;
        const qint64 anna = f.addStudent(QStringLiteral("Анна"), QStringLiteral("1"));
        const qint64 boris = f.addStudent(QStringLiteral("Борис"), QStringLiteral("2"));
        // Nobody has given a password yet: the views belong to no one.
        f.store.userTbl(f.clock.today());
        QCOMPARE(f.store.tblbukva.recordCount(), 0);

        f.choose(0, QStringLiteral("1"));
        f.registry.showStatistics(f.password);
        // The accepted password opens a session for Анна, and her id becomes the filter.
        QCOMPARE(f.session.student(), anna);
        f.store.userTbl(f.clock.today());
        QCOMPARE(f.store.tblbukva.filter(), ofStudent(anna));
        // Moving the list to another row without a password closes the session. The current id
        // becomes "0", and all three view tables come back empty.
        f.store.tbluser.moveTo(1); // Борис picked in the list, no password
        QCOMPARE(f.caption(), QStringLiteral("Борис"));
        QVERIFY(!f.session.isOpen());
        QCOMPARE(f.visibleTabs(), QList<ControlName>{Ctl::tbsh3});
        f.store.userTbl(f.clock.today());
        QCOMPARE(f.store.currentUserId(), QStringLiteral("0"));
        QCOMPARE(f.store.tblbukva.recordCount(), 0);
        QCOMPARE(f.store.tblbukva2.recordCount(), 0);
        QCOMPARE(f.store.tblStatDate.recordCount(), 0);

        // Борис's own password hands the views to him.
        f.password = QStringLiteral("2");
        f.registry.showStatistics(f.password);
        f.store.userTbl(f.clock.today());
        QCOMPARE(f.store.tblbukva.filter(), ofStudent(boris));
    }

    void passwordServesOneActionForOneStudent_data() {
        QTest::addColumn<bool>("used"); // the password was used for "Смотреть статистику"
        QTest::addColumn<int>("pickedRow"); // the row picked before the deletion
        QTest::addRow("used for another action") << true << 0;
        QTest::addRow("typed, then another student picked") << false << 1;
        QTest::addRow("used, then another student picked") << true << 1;
    }
    void passwordServesOneActionForOneStudent() {
        QFETCH(bool, used);
        QFETCH(int, pickedRow);
        StudentFixture f;
        f.addStudent(QStringLiteral("Анна"), QStringLiteral("1"));
        f.addStudent(QStringLiteral("Борис"), QStringLiteral("1"));
        f.choose(0, QStringLiteral("1"));
        if (used) {
            f.registry.showStatistics(f.password);
            QCOMPARE(f.nav.shownTab(), Ctl::tbsh4);
        }
        f.store.tbluser.moveTo(pickedRow);
        // In each row the box is empty before the deletion: either the password was used, or
        // another row was picked after typing it. A deletion with an empty box is refused.
        QCOMPARE(f.password, QString());
        const TableTotals before = totalsOf(f.dir.path());
        f.dialogs.clear();
        f.dialogs.answers.enqueue(true);
        f.registry.deleteStudent(f.password);
        QCOMPARE(f.dialogs.texts(), QStringList{kWrongPassword});
        QCOMPARE(totalsOf(f.dir.path()), before);
    }

    void addButtonGoesWithTheJudgedStudent() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Анна"), QStringLiteral("1"));
        f.addStudent(QStringLiteral("Борис"), QStringLiteral("2"));
        f.choose(0, QStringLiteral("1"));
        f.registry.startNextExercise(f.password);
        // The counter is reset after Анна's accepted exercise. Moving to her own row withdraws
        // nothing; moving to Борис does.
        f.exerciseWithdrawals = 0; // Анна's lesson was judged
        f.store.tbluser.moveTo(0);
        QCOMPARE(f.exerciseWithdrawals, 0);
        f.store.tbluser.moveTo(1);
        QVERIFY(f.exerciseWithdrawals > 0);
    }

    void deletingTheSignedInStudentClosesTheStatistics() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Анна"), QStringLiteral("1"));
        const qint64 boris = f.addStudent(QStringLiteral("Борис"), QStringLiteral("2"));
        f.choose(0, QStringLiteral("1"));
        f.registry.showStatistics(f.password);
        // The student tab is shown again, and the password is typed again because showStatistics
        // consumed it.
        f.nav.showTab(Ctl::tbsh3);
        f.password = QStringLiteral("1");
        f.dialogs.answers.enqueue(true);
        f.registry.deleteStudent(f.password);
        // Deleting the signed-in student leaves only the student tab visible.
        QCOMPARE(f.visibleTabs(), QList<ControlName>{Ctl::tbsh3});
        QCOMPARE(f.store.tbluser.asInt(UserField::IdUser), boris);
        f.store.userTbl(f.clock.today());
        // Борис becomes current but has not given a password, so his rows stay hidden.
        QCOMPARE(f.store.tblbukva.recordCount(), 0); // not Борис's rows
    }

    // ---- Caption, count, password box, the tab ----

    void captionFollowsTheList() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Анна"), QStringLiteral("1"));
        f.addStudent(QStringLiteral("Борис"), QStringLiteral("2"));
        f.addStudent(QStringLiteral("Вера"), QStringLiteral("3"));
        // The caption follows each way of moving: first, next and moveTo.
        f.store.tbluser.first();
        QCOMPARE(f.caption(), QStringLiteral("Анна"));
        QCOMPARE(f.count(), QStringLiteral("3"));
        f.store.tbluser.next();
        QCOMPARE(f.caption(), QStringLiteral("Борис"));
        f.store.tbluser.moveTo(2);
        QCOMPARE(f.caption(), QStringLiteral("Вера"));
    }

    void passwordBoxNeedsAStudent() {
        StudentFixture f;
        f.password = QStringLiteral("а");
        // With no student, typing is undone by emptying the box, and a single kChoose dialog
        // appears.
        f.registry.passwordTyped(f.password);
        QCOMPARE(f.password, QString());
        QCOMPARE(f.dialogs.texts(), QStringList{kChoose});
        // Emptying the box is a change too; it asks nothing more.
        f.registry.passwordTyped(f.password);
        QCOMPARE(f.dialogs.shown.size(), 1);

        // Right after a registration the caption names the student and the box takes input.
        f.addStudent(QStringLiteral("Новый"), QStringLiteral("1"));
        f.dialogs.clear();
        f.password = QStringLiteral("1");
        // After a registration the typed text stays in the box, because a student is current.
        f.registry.passwordTyped(f.password);
        QCOMPARE(f.password, QStringLiteral("1"));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void studentTabWithoutStudents() {
        StudentFixture f;
        f.registry.showStudents();
        QVERIFY(f.nav.isTabVisible(Ctl::tbsh3));
        QCOMPARE(f.caption(), kNoStudents);
        QCOMPARE(f.count(), QStringLiteral("0"));
        QVERIFY(f.actionsEnabled(false));
        // showStudents clears the progress display exactly once, whether or not any students
        // exist.
        QCOMPARE(f.clearProgressCalls, 1);
        QCOMPARE(f.registry.status().student, QStringLiteral("Ученик: "));
        QCOMPARE(f.registry.status().norms, QStringLiteral("Норматив: Скор- ,  Ошибок- ,  Аритм- "));
    }

    void studentTabWithAStudent() {
        StudentFixture f;
        f.addStudent(QStringLiteral("Анна"), QStringLiteral("1"), 150, 12, 3);
        f.addStudent(QStringLiteral("Борис"), QStringLiteral("2"), 90, 20, 7);
        f.store.tbluser.first();
        // Counts startOffered emissions; showStudents with students present emits it once.
        QSignalSpy offered(&f.registry, &StudentRegistry::startOffered);
        f.registry.showStudents();
        QCOMPARE(f.caption(), QStringLiteral("Анна"));
        QCOMPARE(f.count(), QStringLiteral("2"));
        QCOMPARE(offered.size(), 1);
        QVERIFY(f.actionsEnabled(true));
        QCOMPARE(f.clearProgressCalls, 1);
        // The status bar names the student signed in: nobody on the student tab.
        QCOMPARE(f.registry.status().student, QStringLiteral("Ученик: "));
        QCOMPARE(f.registry.status().norms, QStringLiteral("Норматив: Скор- ,  Ошибок- ,  Аритм- "));
        f.choose(0, QStringLiteral("1"));
        f.registry.showStatistics(f.password);
        QCOMPARE(f.registry.status().student, QStringLiteral("Ученик: Анна"));
        // The status lists Скор, Ошибок, Аритм, so 150, 12, 3 as registered appear as 150, 3, 12.
        QCOMPARE(f.registry.status().norms, QStringLiteral("Норматив: Скор- 150,  Ошибок- 3,  Аритм- 12"));
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
