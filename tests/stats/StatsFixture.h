#pragma once

#include "support/ContextRig.h"
#include "support/Fixtures.h"

#include "platform/Format.h"
#include "store/KeyRows.h"

#include <QTest>

// A fresh table folder with everything a statistics view works with, and students made
// the way registration makes them: 95 key rows in both per-key tables and a row for today.
struct StatsFixture : ContextRig {
    StatsFixture() { store.open(dir.path()); }

    // Registers a student, who becomes the current row of tbluser.
    qint64 addStudent(const QString& name = QStringLiteral("Иванов")) {
        Fixtures::StudentData data;
        data.name = name;
        data.skorost = 100;
        data.aritm = 30;
        data.error = 5;
        data.psw = QStringLiteral("1");
        const qint64 id = Fixtures::addStudent(store, clock.today(), data);
        selectStudent(id);
        return id;
    }

    void addDay(qint64 id, const QDate& date, qint64 milliseconds, qint64 chars, qint64 errors) {
        Table& t = store.tblStatDate;
        t.insert();
        t.setInt(StatDateField::IdUser, id);
        t.setDate(StatDateField::Date, date);
        t.setDuration(StatDateField::Time, milliseconds);
        t.setInt(StatDateField::CharSumma, chars);
        t.setInt(StatDateField::Error, errors);
        t.setFloat(StatDateField::Skorost, 0);
        t.setFloat(StatDateField::ErrorProc, 0);
        t.post();
    }

    // Makes the student with this id the current row of tbluser.
    void selectStudent(qint64 id) {
        Table& u = store.tbluser;
        u.setFilter(QString());
        for (u.first(); !u.eof(); u.next()) {
            if (u.asInt(UserField::IdUser) == id)
                return;
        }
        QFAIL("no such student");
    }

    // Moves a per-key table to the current student's row at a 1-based position in creation order.
    static void moveToRow(Table& t, qint64 id, int row) {
        t.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        t.setIndex(QStringLiteral("id2ind"));
        t.moveTo(row - 1);
    }

    static void setCounts(Table& t, qint64 id, int row, qint64 summa, qint64 error, double time) {
        moveToRow(t, id, row);
        t.edit();
        t.setInt(BukvaField::Summa, summa);
        t.setInt(BukvaField::Error, error);
        t.setFloat(BukvaField::Time, time);
        t.post();
    }

    static void setDerived(Table& t, qint64 id, int row, double time2, double error2) {
        moveToRow(t, id, row);
        t.edit();
        t.setFloat(BukvaField::Time2, time2);
        t.setFloat(BukvaField::Error2, error2);
        t.post();
    }

    // Counts, time2 and error2 as the map's statistics would have stored them.
    static void setTyped(Table& t, qint64 id, int row, qint64 summa, qint64 error, double time) {
        setCounts(t, id, row, summa, error, time);
        if (summa != 0)
            setDerived(t, id, row, Format::rounded(time / summa, 2),
                       Format::rounded(double(error) / summa * 100, 2));
    }
};
