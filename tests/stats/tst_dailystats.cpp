#include "StatsFixture.h"

#include "stats/DailyStats.h"

#include <QLocale>
#include <memory>

namespace {
qint64 ms(int h, int m, int s, int milli = 0) {
    return ((h * 60LL + m) * 60 + s) * 1000 + milli;
}
} // namespace

class TestDailyStats : public QObject {
    Q_OBJECT

    std::unique_ptr<StatsFixture> f;
    std::unique_ptr<DailyStats> daily;
    qint64 id = 0;

    QStringList totals() const {
        const DailyTotals& t = daily->totals();
        return {t.time, t.characters, t.speed, t.errors, t.errorShare};
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void init() {
        f = std::make_unique<StatsFixture>();
        daily = std::make_unique<DailyStats>(f->ctx);
        // Registered a week ago: the registration row has all zeros.
        f->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        id = f->addStudent();
        f->clock.set(QDateTime(QDate(2026, 3, 9), QTime(18, 0)));
    }
    void cleanup() {
        daily.reset();
        f.reset();
    }

    void totalsOverDays_data() {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("chars");
        QTest::addColumn<QList<qint64>>("errors");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("two days") << QList<qint64>{ms(0, 20, 30), ms(1, 45, 10)} << QList<qint64>{3000, 9000}
                                  << QList<qint64>{30, 90}
                                  << QStringList{"02:05:40", "12000", "95", "120", "1,00"};
        // The speed takes the time to the millisecond, as the lesson's panel does: 200 characters
        // in 21.2 s are 566 a minute (not 600 over 20 whole seconds).
        QTest::addRow("fractions of a second")
            << QList<qint64>{ms(0, 0, 10, 600), ms(0, 0, 10, 600)} << QList<qint64>{100, 100}
            << QList<qint64>{1, 2} << QStringList{"00:00:21", "200", "566", "3", "1,50"};
        // A day or more is shown in whole hours and the speed uses all of it (9738 / 1623.17 min).
        QTest::addRow("more than a day")
            << QList<qint64>{ms(20, 0, 0), ms(7, 3, 10)} << QList<qint64>{6000, 3738} << QList<qint64>{0, 7}
            << QStringList{"27:03:10", "9738", "6", "7", "0,07"};
        QTest::addRow("characters without time") << QList<qint64>{0} << QList<qint64>{500} << QList<qint64>{5}
                                                 << QStringList{"00:00:00", "500", "0", "5", "1,00"};
    }
    void totalsOverDays() {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, chars);
        QFETCH(QList<qint64>, errors);
        QFETCH(QStringList, expected);
        for (int i = 0; i < times.size(); ++i)
            f->addDay(id, QDate(2026, 3, 3 + i), times[i], chars[i], errors[i]);
        // Another student's days never count.
        const qint64 other = f->addStudent(QStringLiteral("Петров"));
        f->addDay(other, QDate(2026, 3, 4), ms(5, 0, 0), 7777, 77);
        f->selectStudent(id);

        daily->showDays();

        QCOMPARE(totals(), expected);
        QVERIFY(f->dialogs.shown.isEmpty());
        Table& t = f->store.tblStatDate;
        QCOMPARE(t.filter(), QStringLiteral("(IdUser='%1')").arg(id));
        QCOMPARE(t.recordCount(), times.size() + 1);
        QCOMPARE(t.currentRow(), t.recordCount() - 1);
        QVERIFY(daily->columnsCreated());
    }

    // A day's speed comes from its time to the millisecond, as the lesson's panel shows it: 67
    // characters in 19.205 s are 209 a minute in the grid and the totals, while the day's stored
    // Skorost, over 19 whole seconds, stays 212.
    void daySpeedAsTheLessonShowsIt() {
        f->addDay(id, QDate(2026, 3, 3), 19205, 67, 3);
        Table& t = f->store.tblStatDate;
        t.edit();
        t.setFloat(StatDateField::Skorost, 212);
        t.post();
        f->selectStudent(id);
        daily->showDays();
        QCOMPARE(totals().at(2), QStringLiteral("209"));
        int row = -1;
        for (int r = 0; r < t.recordCount(); ++r)
            if (t.value(r, StatDateField::CharSumma).toLongLong() == 67)
                row = r;
        QVERIFY(row >= 0);
        const GridColumn& speed = DailyStats::columns().at(3);
        QCOMPARE(speed.heading, QStringLiteral("Ср скор"));
        QVERIFY(speed.text);
        QCOMPARE(speed.text(t, row), QStringLiteral("209"));
        QCOMPARE(t.value(row, StatDateField::Skorost).toDouble(), 212.0);
    }

    void registrationRowOnly() {
        // Totals left from another student.
        const qint64 other = f->addStudent(QStringLiteral("Петров"));
        f->addDay(other, f->clock.today(), ms(0, 1, 0), 123, 0);
        daily->showDays();
        QCOMPARE(totals().at(1), QStringLiteral("123"));
        f->selectStudent(id);
        f->dialogs.shown.clear();
        daily->showDays();
        QCOMPARE(f->dialogs.texts(), QStringList{DailyStats::NoStatisticsText});
        QCOMPARE(totals(), (QStringList{"00:00:00", "0", "0", "0", "0"}));
        QCOMPARE(f->store.tblStatDate.recordCount(), 1);
    }

    void leavingTabThenFinishingKeepsOneRowForToday() {
        f->addDay(id, QDate(2026, 3, 5), ms(0, 10, 0), 600, 6);
        f->addDay(id, f->clock.today(), ms(0, 5, 0), 300, 3);
        daily->showDays();
        daily->leaveDays();

        Table& t = f->store.tblStatDate;
        QCOMPARE(
            t.filter(),
            QStringLiteral("(IdUser='%1')and(Date='%2')").arg(id).arg(Format::shortDate(f->clock.today())));
        QCOMPARE(t.recordCount(), 1);
        // The end of an exercise adds to the row it finds, or makes one.
        if (t.recordCount() == 0) {
            t.insert();
            t.setInt(StatDateField::IdUser, id);
            t.setDate(StatDateField::Date, f->clock.today());
        } else {
            t.edit();
        }
        t.setInt(StatDateField::CharSumma, t.asInt(StatDateField::CharSumma) + 100);
        t.post();

        t.setFilter(
            QStringLiteral("(IdUser='%1')and(Date='%2')").arg(id).arg(Format::shortDate(f->clock.today())));
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.asInt(StatDateField::CharSumma), 400);
    }
};

QTEST_GUILESS_MAIN(TestDailyStats)
#include "tst_dailystats.moc"
