/*
 * Exercises the Table cursor of a TableStore against a test backend, with one private slot per
 * behaviour. init opens a fresh store in a temporary directory and adds two students before every
 * test, and cleanup tears both down, so each test starts from the same rows and sees no other
 * test's edits. The tests drive a table through setFilter, setIndex, moves, insert, edit, post,
 * cancel and deleteRow. They then check what the cursor reports and, through totalRows, what the
 * whole table holds. Store failures surface as StoreError, which the tests expect with
 * QVERIFY_THROWS_EXCEPTION.
 */
#include "StoreFixture.h"
#include "store/StoreError.h"
#include "support/Backend.h"
#include "support/StoreFaults.h"
#include "support/WriteWatch.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestTable : public QObject {
    Q_OBJECT
private:
    // Owned by the fixture: created in init and deleted in cleanup after the store.
    QTemporaryDir* m_dir = nullptr;
    // Recreated for every test, so no filter, index or pending edit carries over between tests.
    TableStore* m_store = nullptr;
    // Keys returned by addStudent for the two students; the filters use them to select one
    // student's rows.
    qint64 m_first = 0, m_second = 0;

private slots:
    // Sets a Russian default locale once, which the expected texts rely on: decimal commas such as
    // 1,25 and dates written as 02.03.2026.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // The test backend is chosen before open, and both students are added after it, so every test
    // begins with both students' key rows present.
    void init() {
        m_dir = new QTemporaryDir;
        m_store = new TableStore;
        useTestBackend(*m_store);
        m_store->open(m_dir->path());
        m_first = addStudent(*m_store, QStringLiteral("Первый"));
        m_second = addStudent(*m_store, QStringLiteral("Второй"));
    }
    // Deletes the store before the directory, because QTemporaryDir removes the folder that holds
    // the store's files when it is destroyed.
    void cleanup() {
        delete m_store;
        delete m_dir;
    }

    // Filters compare Bukva case-sensitively: е and Е each select one row, with different ids, and
    // ё is a separate row with Palez 1.
    void lowerAndUpperLettersAreDifferentRows() {
        Table& t = m_store->tblbukva2;
        t.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='е')").arg(m_first));
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral("е"));
        const qint64 lower = t.asInt(BukvaField::Id);
        t.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='Е')").arg(m_first));
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral("Е"));
        QVERIFY(t.asInt(BukvaField::Id) != lower);
        t.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='ё')").arg(m_first));
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.asInt(BukvaField::Palez), 1);
    }

    // Rows come back in creation order: row 0 is ё, stepping KeyCount rows forward reaches Ё, and
    // the last row is the blank with Palez 9.
    void studentViewHasTheKeyRowsInCreationOrder() {
        Table& t = m_store->tblbukva;
        t.setFilter(QStringLiteral("IdUser='%1'").arg(m_second));
        QCOMPARE(t.recordCount(), KeyRows::RowCount);
        QCOMPARE(t.currentRow(), 0);
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral("ё"));
        for (int i = 0; i < KeyRows::KeyCount; ++i)
            t.next();
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral("Ё"));
        t.last();
        QVERIFY(!t.eof());
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral(" "));
        QCOMPARE(t.asInt(BukvaField::Palez), 9);
        // Moving past the end sets eof without leaving the last row, so a read after it still sees
        // that row.
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral(" ")); // stays on the last row

        // A sorting index keeps the filter; ties keep creation order; id2ind restores it.
        t.setIndex(QStringLiteral("palez2ind"));
        QCOMPARE(t.recordCount(), KeyRows::RowCount);
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral("ё"));
        t.last();
        QCOMPARE(t.asInt(BukvaField::Palez), 9);
        // The index is named in capitals here and is still accepted; moveTo(47) then reads Ё, the
        // same row the creation-order walk reached.
        t.setIndex(QStringLiteral("ID2IND"));
        t.moveTo(47);
        QCOMPARE(t.asText(BukvaField::Bukva), QStringLiteral("Ё"));
    }

    // A posted insert gets a key larger than either student's and stays current at the end of the
    // view, at row before, holding the text it was given.
    void newRowStaysCurrentWithItsKey() {
        Table& user = m_store->tbluser;
        const int before = user.recordCount();
        user.insert();
        QCOMPARE(user.state(), Table::Inserting);
        // While inserting, the key is still null; post assigns it.
        QVERIFY(user.isNull(UserField::IdUser));
        user.setText(UserField::User, QStringLiteral("Третий"));
        user.post();
        QCOMPARE(user.state(), Table::Browsing);
        QCOMPARE(user.recordCount(), before + 1);
        QVERIFY(user.asInt(UserField::IdUser) > m_second);
        QCOMPARE(user.asText(UserField::User), QStringLiteral("Третий"));
        QCOMPARE(user.currentRow(), before);

        // A new row outside the filtered view still stays current and readable.
        Table& keys = m_store->tblbukva;
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(m_first));
        keys.insert();
        keys.setInt(BukvaField::IdUser, m_second);
        keys.setText(BukvaField::Bukva, QStringLiteral("x"));
        keys.post();
        // The new row belongs to the second student, so the first student's count is unchanged,
        // yet the cursor still reads the new row until it moves; first() goes back to the view's
        // own row 0.
        QCOMPARE(keys.recordCount(), KeyRows::RowCount);
        QVERIFY(keys.asInt(BukvaField::Id) > 0);
        QCOMPARE(keys.asText(BukvaField::Bukva), QStringLiteral("x"));
        keys.first();
        QCOMPARE(keys.asText(BukvaField::Bukva), QStringLiteral("ё"));
    }

    // Dates in a filter are written day.month.year; a filter that matches nothing gives
    // recordCount 0 and sets eof.
    void recordCountFollowsTheFilter() {
        Table& days = m_store->tblStatDate;
        days.setFilter(QStringLiteral("(IdUser='%1')and(Date='02.03.2026')").arg(m_first));
        QCOMPARE(days.recordCount(), 1);
        QCOMPARE(days.asDate(StatDateField::Date), QDate(2026, 3, 2));
        days.setFilter(QStringLiteral("(IdUser='%1')and(Date='03.03.2026')").arg(m_first));
        QCOMPARE(days.recordCount(), 0);
        QVERIFY(days.eof());
        days.setFilter(QStringLiteral("(IdUser='%1')").arg(m_first));
        QCOMPARE(days.recordCount(), 1);

        Table& keys = m_store->tblbukva2;
        // At first no key row has a nonzero Summa; after the Palez 9 row gets Summa 3 and is
        // posted, a fresh filter on Summa<>0 finds exactly that row, the blank.
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Palez=9)and(Summa<>0)").arg(m_first));
        QCOMPARE(keys.recordCount(), 0);
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Palez=9)").arg(m_first));
        QCOMPARE(keys.recordCount(), 1);
        keys.edit();
        keys.setInt(BukvaField::Summa, 3);
        keys.post();
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(m_first));
        QCOMPARE(keys.recordCount(), 1);
        QCOMPARE(keys.asText(BukvaField::Bukva), QStringLiteral(" "));
    }

    // Starting mid-view at row 50, deleting until eof removes the whole view, so deleteRow keeps
    // landing on a remaining row until none is left; the count equal to RowCount shows that no row
    // of the view survived.
    void deletingUntilEofTouchesNoOtherStudent() {
        Table& keys = m_store->tblbukva;
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(m_first));
        keys.moveTo(50);
        int deleted = 0;
        while (!keys.eof()) {
            keys.deleteRow();
            ++deleted;
        }
        QCOMPARE(deleted, KeyRows::RowCount);
        QCOMPARE(keys.recordCount(), 0);
        // Deleting from an empty view throws.
        QVERIFY_THROWS_EXCEPTION(StoreError, keys.deleteRow());
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(m_second));
        QCOMPARE(keys.recordCount(), KeyRows::RowCount);
        // Only the second student's rows remain in tblbukva, and tblbukva2 still holds both
        // students' rows, so these deletes reach no other table.
        QCOMPARE(totalRows(keys), KeyRows::RowCount);
        QCOMPARE(totalRows(m_store->tblbukva2), 2 * KeyRows::RowCount);
    }

    // A field that was never written is null and reads as zero or empty in every form: 0.0, 0 and
    // an empty string.
    void neverWrittenFieldsReadAsZero() {
        Table& keys = m_store->tblbukva2;
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(m_first));
        QVERIFY(keys.isNull(BukvaField::Time2));
        QCOMPARE(keys.asFloat(BukvaField::Time2), 0.0);
        QCOMPARE(keys.asFloat(BukvaField::Error2), 0.0);
        QCOMPARE(keys.asInt(BukvaField::Error2), 0);
        QCOMPARE(keys.asText(BukvaField::Time2), QString());

        Table& days = m_store->tblStatDate;
        // A row posted with no fields set reads the same way, and its date is invalid rather than
        // some default day.
        days.insert();
        days.post();
        QCOMPARE(days.asDuration(StatDateField::Time), 0);
        QCOMPARE(days.asInt(StatDateField::CharSumma), 0);
        QVERIFY(!days.asDate(StatDateField::Date).isValid());
        QCOMPARE(days.asText(StatDateField::IdUser), QString());
    }

    // Editing needs a current row: on an empty view edit throws and leaves the cursor browsing,
    // writes throw too, and post has no row to store, so the table total is unchanged.
    void editOnAnEmptyViewCreatesNothing() {
        Table& keys = m_store->tblbukva2;
        const int total = totalRows(keys);
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='x')").arg(m_first));
        QCOMPARE(keys.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(StoreError, keys.edit());
        QCOMPARE(keys.state(), Table::Browsing);
        QVERIFY_THROWS_EXCEPTION(StoreError, keys.setInt(BukvaField::Summa, 1));
        keys.post(); // nothing to store
        QCOMPARE(totalRows(keys), total);
    }

    // Each row names the table, the field position, the typed text, whether setText accepts it and
    // what asText reads back after post. Integers accept surrounding blanks but not words or
    // fractions, floats use the locale's decimal comma, Bukva takes one character, User accepts 20
    // characters but not 21, and Psw takes 97.
    void valuesAreCheckedAndConverted_data() {
        QTest::addColumn<int>("table"); // 0 user, 1 bukva2
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("readBack");
        QTest::addRow("digits on an integer field") << 1 << int(BukvaField::Summa) << "1" << true << "1";
        QTest::addRow("blanks around digits") << 1 << int(BukvaField::Summa) << " 42 " << true << "42";
        QTest::addRow("word on an integer field") << 1 << int(BukvaField::Summa) << "один" << false << "";
        QTest::addRow("fraction on an integer field") << 1 << int(BukvaField::Error) << "1,5" << false << "";
        QTest::addRow("decimal comma on a float field")
            << 1 << int(BukvaField::Time) << "1,25" << true << "1,25";
        QTest::addRow("two characters in bukva") << 1 << int(BukvaField::Bukva) << "ab" << false << "";
        QTest::addRow("name of 20 characters")
            << 0 << int(UserField::User) << QString(20, u'я') << true << QString(20, u'я');
        QTest::addRow("name of 21 characters")
            << 0 << int(UserField::User) << QString(21, u'я') << false << "";
        QTest::addRow("password hash of 97 characters")
            << 0 << int(UserField::Psw) << QString(97, u'a') << true << QString(97, u'a');
    }
    void valuesAreCheckedAndConverted() {
        QFETCH(int, table);
        QFETCH(int, pos);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, readBack);
        // Row 0 of the chosen table is edited in every case; a refused value throws from setText,
        // and cancel drops the edit, so nothing is stored.
        Table& t = table == 0 ? m_store->tbluser : m_store->tblbukva2;
        t.first();
        t.edit();
        if (!accepted) {
            QVERIFY_THROWS_EXCEPTION(StoreError, t.setText(pos, text));
            t.cancel();
            return;
        }
        t.setText(pos, text);
        t.post();
        t.first();
        // The value read back is in its converted form, for example 42 without the blanks and 1,25
        // with the comma.
        QCOMPARE(t.asText(pos), readBack);
    }

    // Writes outside edit or insert throw, and the Id field is refused even while editing; cancel
    // ends the edit.
    void writesNeedEditingAndNeverTouchTheKey() {
        Table& keys = m_store->tblbukva2;
        keys.first();
        QVERIFY_THROWS_EXCEPTION(StoreError, keys.setInt(BukvaField::Summa, 1));
        keys.edit();
        QVERIFY_THROWS_EXCEPTION(StoreError, keys.setInt(BukvaField::Id, 1));
        keys.cancel();
    }

    // In a view sorted by summa2inddesc, editing the row at 10 so that it would sort first does
    // not move it: post emits rowChanged once with row 10 and no viewReset, and the cursor stays
    // at 10 until the index is set again.
    void postedEditKeepsItsPlace() {
        Table& keys = m_store->tblbukva2;
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(m_first));
        keys.setIndex(QStringLiteral("summa2inddesc"));
        keys.moveTo(10);
        const QString character = keys.asText(BukvaField::Bukva);
        QSignalSpy changed(&keys, &Table::rowChanged);
        QSignalSpy reset(&keys, &Table::viewReset);
        keys.edit();
        keys.setInt(BukvaField::Summa, 100);
        keys.post();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 10);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(keys.currentRow(), 10);
        QCOMPARE(keys.value(10, BukvaField::Summa).toInt(), 100);
        keys.setIndex(QStringLiteral("summa2inddesc")); // read again: now sorted first
        QCOMPARE(keys.asText(BukvaField::Bukva), character);
    }

    // A keystroke's post adds to one or two counters of one row: it writes those fields only,
    // and so one page of the table and none of its lookup index.
    void postWritesOnlyTheFieldsThatChanged_data() {
        // The columns say which counters the second edit changes, whether Palez is given its own
        // value, and which SQLite columns post should write.
        QTest::addColumn<bool>("countSumma");
        QTest::addColumn<bool>("countError");
        QTest::addColumn<bool>("addTime");
        QTest::addColumn<bool>("restatePalez");
        QTest::addColumn<QStringList>("written");
        QTest::addRow("a correct key") << true << false << true << false << QStringList{"summa", "time"};
        QTest::addRow("a wrong key") << false << true << false << false << QStringList{"error"};
        QTest::addRow("a field given its own value")
            << true << false << false << true << QStringList{"summa"};
        QTest::addRow("nothing changed") << false << false << false << true << QStringList{};
    }
    void postWritesOnlyTheFieldsThatChanged() {
        SKIP_ON_SERVER("SQLite's log frames and triggers of the connection");
        QFETCH(bool, countSumma);
        QFETCH(bool, countError);
        QFETCH(bool, addTime);
        QFETCH(bool, restatePalez);
        QFETCH(QStringList, written);
        Table& keys = m_store->tblbukva2;
        const QString filter = QStringLiteral("(IdUser='%1')and(Bukva='ж')").arg(m_first);
        // The first edit sets known values, Summa 4, Error 2 and Time 1.5, before the watch
        // starts, so only the second post is measured.
        keys.setFilter(filter);
        keys.edit();
        keys.setInt(BukvaField::Summa, 4);
        keys.setInt(BukvaField::Error, 2);
        keys.setFloat(BukvaField::Time, 1.5);
        keys.post();
        const QStringList all{"IdUser", "bukva", "summa", "error", "time", "palez", "time2", "error2"};
        // The watch is given the file, the table and every column name; its reports on written
        // columns, commits and frames per commit are compared below.
        WriteWatch watch(QStringLiteral("bukva2.db"), QStringLiteral("bukva2"), all);
        QVERIFY(watch.isValid());

        keys.setFilter(filter);
        keys.edit();
        if (countSumma)
            keys.setInt(BukvaField::Summa, keys.asInt(BukvaField::Summa) + 1);
        if (countError)
            keys.setInt(BukvaField::Error, keys.asInt(BukvaField::Error) + 1);
        if (addTime)
            keys.setFloat(BukvaField::Time, keys.asFloat(BukvaField::Time) + 0.25);
        // Writing a field's own value does not count as a change, so palez never appears among the
        // written columns.
        if (restatePalez)
            keys.setInt(BukvaField::Palez, keys.asInt(BukvaField::Palez));
        keys.post();

        // An edit with no real change writes and commits nothing; any other edit gives exactly one
        // commit of one frame.
        QCOMPARE(watch.writtenFields(), QSet<QString>(written.cbegin(), written.cend()));
        QCOMPARE(watch.commits(), written.isEmpty() ? 0 : 1);
        QCOMPARE(watch.mostFramesInACommit(), written.isEmpty() ? 0 : 1);
        // What was posted is what the file holds.
        keys.setFilter(QString());
        keys.setFilter(filter);
        // Because the filter was cleared and set again, the row is read anew, so these values come
        // from the store, for example Summa 4 + 1 = 5 when countSumma is set.
        QCOMPARE(keys.asInt(BukvaField::Summa), countSumma ? 5 : 4);
        QCOMPARE(keys.asInt(BukvaField::Error), countError ? 3 : 2);
        QCOMPARE(keys.asFloat(BukvaField::Time), addTime ? 1.75 : 1.5);
        QCOMPARE(keys.asText(BukvaField::Bukva), QStringLiteral("ж"));
        QCOMPARE(keys.asInt(BukvaField::IdUser), m_first);
    }

    // Views read before a post show the posted values when their filter is set again, and a
    // view whose filter or order depends on a posted field is read anew.
    void viewsSetAgainShowWhatWasPosted() {
        // Three filters on the first student: rows with typed counts, the ы row alone, and all of
        // the student's rows.
        Table& keys = m_store->tblbukva2;
        const QString typed = QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(m_first);
        const QString letter = QStringLiteral("(IdUser='%1')and(Bukva='ы')").arg(m_first);
        const QString student = QStringLiteral("IdUser='%1'").arg(m_first);
        // The typed view is read while it is still empty, so the later count of 1 shows it was
        // read again after the post.
        keys.setFilter(typed);
        QCOMPARE(keys.recordCount(), 0);
        keys.setFilter(student);
        keys.setFilter(letter);
        keys.edit();
        keys.setInt(BukvaField::Summa, 3);
        keys.post();

        keys.setFilter(typed);
        QCOMPARE(keys.recordCount(), 1);
        QCOMPARE(keys.asText(BukvaField::Bukva), QStringLiteral("ы"));
        keys.setFilter(student);
        // This student has 95 rows in tblbukva2, with ы at row 27 carrying Summa 3; under
        // summa2inddesc ы comes first, being the only row with a nonzero Summa.
        QCOMPARE(keys.recordCount(), 95);
        keys.moveTo(27);
        QCOMPARE(keys.asText(BukvaField::Bukva), QStringLiteral("ы"));
        QCOMPARE(keys.asInt(BukvaField::Summa), 3);
        keys.setIndex(QStringLiteral("summa2inddesc"));
        QCOMPARE(keys.asText(BukvaField::Bukva), QStringLiteral("ы"));
        // An empty name drops the sorting index.
        keys.setIndex(QString());

        // A row added or removed is in or out of every view set after it.
        keys.setFilter(letter);
        // After ы is deleted, the student's view has 94 rows and the letter view is at eof.
        keys.deleteRow();
        keys.setFilter(student);
        QCOMPARE(keys.recordCount(), 94);
        keys.setFilter(letter);
        QVERIFY(keys.eof());
    }

    // Runs the failure case once for an edited row and once for a new row.
    void failedPostLeavesNothingPending_data() {
        QTest::addColumn<bool>("inserting");
        QTest::addRow("edited row") << false;
        QTest::addRow("new row") << true;
    }
    void failedPostLeavesNothingPending() {
        QFETCH(bool, inserting);
        Table& day = m_store->tblStatDate;
        day.setFilter(QStringLiteral("IdUser='%1'").arg(m_first));
        const qint64 before = day.asInt(StatDateField::CharSumma);
        if (inserting) {
            day.insert();
            day.setInt(StatDateField::IdUser, m_first);
            day.setDate(StatDateField::Date, QDate(2026, 3, 3));
        } else {
            day.edit();
        }
        day.setInt(StatDateField::CharSumma, before + 18);
        // StoreFaults is armed just before post, so post throws StoreError and the cursor is back
        // to browsing with no edit pending.
        StoreFaults::failAfter(1);
        QVERIFY_THROWS_EXCEPTION(StoreError, day.post());
        QCOMPARE(day.state(), Table::Browsing);

        // Neither the next move nor a new filter writes what failed.
        day.first();
        day.next();
        day.setFilter(QStringLiteral("IdUser='%1'").arg(m_first));
        // The filter reads the student's day again: still one row with the old CharSumma, and the
        // whole table holds two rows, so neither the new day nor before + 18 was stored.
        QCOMPARE(day.recordCount(), 1);
        QCOMPARE(day.asInt(StatDateField::CharSumma), before);
        QCOMPARE(totalRows(day), 2);
    }

    // Counts afterScroll and afterDelete calls on a standalone bukva table. Opening scrolls once
    // and the first insert scrolls again, while its post does not. The second insert and post
    // together add one more, the five moves bring the total to 8, and setFilter and setIndex bring
    // it to 10. Edit and post add none, and deleteRow fires each callback once.
    void notificationsFollowEveryMoveButPost() {
        Table t(Schemas::bukva());
        int scrolls = 0, deletes = 0;
        // The callbacks are set before openTestTable, so the scroll on opening is counted.
        t.afterScroll = [&] { ++scrolls; };
        t.afterDelete = [&] { ++deletes; };
        QTemporaryDir dir;
        openTestTable(t, dir.path());
        QCOMPARE(scrolls, 1);
        t.insert();
        QCOMPARE(scrolls, 2);
        t.setInt(BukvaField::IdUser, 1);
        t.post();
        QCOMPARE(scrolls, 2);
        t.insert();
        t.setInt(BukvaField::IdUser, 1);
        t.post();
        QCOMPARE(scrolls, 3);
        t.first();
        t.next();
        t.prior();
        t.last();
        t.moveTo(0);
        QCOMPARE(scrolls, 8);
        t.setFilter(QStringLiteral("IdUser=1"));
        t.setIndex(QStringLiteral("summa2ind"));
        QCOMPARE(scrolls, 10);
        t.edit();
        t.setInt(BukvaField::Summa, 1);
        t.post();
        QCOMPARE(scrolls, 10);
        QCOMPARE(deletes, 0);
        t.deleteRow();
        QCOMPARE(scrolls, 11);
        QCOMPARE(deletes, 1);
    }

    // Ids keep growing past every key already handed out: a deleted row's key is not given again,
    // either in the same session or after close and openTestTable reopen the table from the same
    // directory.
    void keysAreNeverReused() {
        Table& days = m_store->tblStatDate;
        days.insert();
        days.post();
        const qint64 key = days.asInt(StatDateField::Id);
        days.deleteRow();
        days.insert();
        days.post();
        QVERIFY(days.asInt(StatDateField::Id) > key);
        const qint64 second = days.asInt(StatDateField::Id);
        days.deleteRow();

        // Nor after the file is opened again.
        m_store->tblStatDate.close();
        openTestTable(m_store->tblStatDate, m_dir->path());
        days.insert();
        days.post();
        QVERIFY(days.asInt(StatDateField::Id) > second);
    }

    // An unknown index name throws a StoreError whose message names it in «» quotes, and the table
    // is left with no index.
    void unknownIndexIsRefused() {
        Table& keys = m_store->tblbukva;
        try {
            keys.setIndex(QStringLiteral("speedind"));
            QFAIL("accepted");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("«speedind»")), qPrintable(e.message()));
        }
        QVERIFY(keys.indexName().isEmpty());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
