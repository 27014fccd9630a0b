/*
 * Checks TableModel, an item model built over a Table from a list of fields, header titles and,
 * optionally, decimals per column. The model follows its table's cursor: setFilter and setIndex
 * reset it, a posted edit emits dataChanged for its row, and deleteRow or a posted insert changes
 * rowCount at once. QAbstractItemModelTester watches each model and fails the test on any
 * inconsistent signal or index.
 */
#include "StoreFixture.h"
#include "store/TableModel.h"
#include "support/Backend.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestTableModel : public QObject {
    Q_OBJECT
private slots:
    // The Russian locale gives the comma decimals and day.month.year dates expected below.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void followsTheViewOfItsTable() {
        QTemporaryDir dir;
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        const qint64 first = addStudent(store, QStringLiteral("Первый"));
        const qint64 second = addStudent(store, QStringLiteral("Второй"));
        Table& keys = store.tblbukva2;

        // Shows four columns of tblbukva2; the header titles follow in the same order.
        TableModel model(keys, {BukvaField::Bukva, BukvaField::Summa, BukvaField::Time2, BukvaField::Palez},
                         {QStringLiteral("Буква"), QStringLiteral("Клики"), QStringLiteral("Ср. реакция"),
                          QStringLiteral("Палец")});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Клики"));
        // A freshly opened table reads its view at the cursor's first use, and the grid follows.
        QCOMPARE(model.rowCount(), 0);
        keys.first();
        // Both students' rows appear, since no filter is set.
        QCOMPARE(model.rowCount(), 2 * KeyRows::RowCount);

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Setting a filter resets the model once and leaves only the second student's rows.
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(second));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), KeyRows::RowCount);
        QCOMPARE(model.index(47, 0).data().toString(), QStringLiteral("Ё"));
        QCOMPARE(model.index(0, 2).data().toString(), QString()); // never computed

        // A posted edit changes its row in place.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        keys.moveTo(5);
        keys.edit();
        keys.setInt(BukvaField::Summa, 7);
        keys.setFloat(BukvaField::Time2, 0.25);
        keys.post();
        // The posted edit of row 5 gives a single dataChanged starting at row 5, and Time2 is
        // shown with the locale's comma.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 5);
        QCOMPARE(model.index(5, 1).data().toString(), QStringLiteral("7"));
        QCOMPARE(model.index(5, 2).data().toString(), QStringLiteral("0,25"));

        // A sorting index reorders the rows; a narrower filter shrinks them.
        keys.setIndex(QStringLiteral("summa2inddesc"));
        // The index change is a second reset; descending Summa puts the edited row first.
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("7"));
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(second));
        QCOMPARE(model.rowCount(), 1);
        // The first student has no nonzero Summa, so the grid is empty.
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(first));
        QCOMPARE(model.rowCount(), 0);

        // Rows added or deleted through the cursor show at once.
        keys.setFilter(QStringLiteral("IdUser='%1'").arg(first));
        // deleteRow removes one row from the first student's view at once, and a posted insert for
        // that student brings the count back to RowCount.
        keys.deleteRow();
        QCOMPARE(model.rowCount(), KeyRows::RowCount - 1);
        keys.insert();
        keys.setInt(BukvaField::IdUser, first);
        keys.post();
        QCOMPARE(model.rowCount(), KeyRows::RowCount);
    }

    void showsDatesAndDurationsAsTheUserReadsThem() {
        QTemporaryDir dir;
        TableStore store;
        useTestBackend(store);
        store.open(dir.path());
        addStudent(store, QStringLiteral("Первый"), QDate(2026, 3, 2));
        Table& days = store.tblStatDate;
        days.first();
        days.edit();
        // (3600 + 2 * 60 + 5) * 1000 = 3725000 ms, one hour, two minutes and five seconds, shown
        // below as 01:02:05.
        days.setDuration(StatDateField::Time, (3600 + 2 * 60 + 5) * 1000);
        days.setFloat(StatDateField::ErrorProc, 2.5);
        days.setFloat(StatDateField::Skorost, 95);
        days.post();
        // The last list gives decimals per column: 2 turns 2.5 into 2,50 and 0 shows 95 with no
        // fraction, while the date and the duration keep their own formats.
        TableModel model(
            days,
            {StatDateField::Date, StatDateField::Time, StatDateField::ErrorProc, StatDateField::Skorost},
            {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("% ошибок"),
             QStringLiteral("Ср скор")},
            {2, 2, 2, 0});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("02.03.2026"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("01:02:05"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("2,50"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("95"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
