#pragma once

#include "support/Fakes.h"

#include "app/core/Navigation.h"
#include "lesson/LessonState.h"
#include "platform/Context.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "store/KeyRows.h"
#include "store/TableStore.h"

#include <QTemporaryDir>
#include <QTest>

// A fresh table folder with everything a statistics view works with, and students made
// the way registration makes them: 95 key rows in both per-key tables and a row for today.
struct StatsFixture {
    QTemporaryDir dir;
    TableStore store;
    FormModel form;
    LessonState lesson;
    Navigation nav{form};
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Context ctx{store, form, lesson, nav, clock, sound, dialogs, {}};

    StatsFixture() { store.open(dir.path()); }

    // Registers a student, who becomes the current row of tbluser.
    qint64 addStudent(const QString& name = QStringLiteral("Иванов"))
    {
        Table& u = store.tbluser;
        u.insert();
        u.setText(UserField::User, name);
        u.setInt(UserField::Skorost, 100);
        u.setInt(UserField::Aritm, 30);
        u.setInt(UserField::Error, 5);
        u.setInt(UserField::UrokN, 1);
        u.setText(UserField::Psw, QStringLiteral("1"));
        u.post();
        const qint64 id = u.asInt(UserField::IdUser);
        store.beginBulk(); // one transaction, and no reading of the views after each row
        for (Table* t : {&store.tblbukva, &store.tblbukva2}) {
            for (const KeyRow& row : KeyRows::all()) {
                t->insert();
                t->setInt(BukvaField::IdUser, id);
                t->setText(BukvaField::Bukva, QString(row.character));
                t->setInt(BukvaField::Summa, 0);
                t->setInt(BukvaField::Error, 0);
                t->setFloat(BukvaField::Time, 0);
                t->setInt(BukvaField::Palez, row.finger);
                t->post();
            }
        }
        addDay(id, clock.today(), 0, 0, 0);
        store.commitBulk();
        selectStudent(id);
        return id;
    }

    void addDay(qint64 id, const QDate& date, qint64 milliseconds, qint64 chars, qint64 errors)
    {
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
    void selectStudent(qint64 id)
    {
        Table& u = store.tbluser;
        u.setFilter(QString());
        for (u.first(); !u.eof(); u.next()) {
            if (u.asInt(UserField::IdUser) == id)
                return;
        }
        QFAIL("no such student");
    }

    // Moves a per-key table to the current student's row at a 1-based position in creation order.
    static void moveToRow(Table& t, qint64 id, int row)
    {
        t.setFilter(QStringLiteral("IdUser='%1'").arg(id));
        t.setIndex(QStringLiteral("id2ind"));
        t.moveTo(row - 1);
    }

    static void setCounts(Table& t, qint64 id, int row, qint64 summa, qint64 error, double time)
    {
        moveToRow(t, id, row);
        t.edit();
        t.setInt(BukvaField::Summa, summa);
        t.setInt(BukvaField::Error, error);
        t.setFloat(BukvaField::Time, time);
        t.post();
    }

    static void setDerived(Table& t, qint64 id, int row, double time2, double error2)
    {
        moveToRow(t, id, row);
        t.edit();
        t.setFloat(BukvaField::Time2, time2);
        t.setFloat(BukvaField::Error2, error2);
        t.post();
    }

    // Counts, time2 and error2 as the map's statistics would have stored them.
    static void setTyped(Table& t, qint64 id, int row, qint64 summa, qint64 error, double time)
    {
        setCounts(t, id, row, summa, error, time);
        if (summa != 0)
            setDerived(t, id, row, Format::rounded(time / summa, 2),
                       Format::rounded(double(error) / summa * 100, 2));
    }

    // Every texts of the keyboard map, for "nothing changed" checks.
    QStringList mapTexts() const
    {
        QStringList texts;
        for (int n = 1; n <= 188; ++n)
            texts << form.text(QStringLiteral("L%1").arg(n));
        texts << form.text(QStringLiteral("L189")) << form.text(QStringLiteral("l190"))
              << form.text(QStringLiteral("L191"));
        for (int k = 1; k <= 47; ++k)
            texts << (form.isFilled(QStringLiteral("dr%1").arg(k)) ? QStringLiteral("filled")
                                                                   : QStringLiteral("open"));
        return texts;
    }
};
