#pragma once

#include "store/KeyRows.h"
#include "store/TableStore.h"

#include <QDate>

// Registers a student the way the trainer does: the user row, 95 key rows in each per-key
// table and the row of the given day.
inline qint64 addStudent(TableStore& store, const QString& name, const QDate& day = QDate(2026, 3, 2))
{
    Table& user = store.tbluser;
    user.insert();
    user.setText(UserField::User, name);
    user.setInt(UserField::Skorost, 20);
    user.setInt(UserField::Aritm, 0);
    user.setInt(UserField::Error, 0);
    user.setInt(UserField::UrokN, 1);
    user.setText(UserField::Psw, QStringLiteral("hash"));
    user.post();
    const qint64 id = user.asInt(UserField::IdUser);
    for (Table* t : {&store.tblbukva, &store.tblbukva2}) {
        for (const KeyRow& row : KeyRows::all()) {
            t->insert();
            t->setInt(BukvaField::IdUser, id);
            t->setText(BukvaField::Bukva, QString(row.character));
            t->setInt(BukvaField::Summa, 0);
            t->setInt(BukvaField::Error, 0);
            t->setFloat(BukvaField::Time, 0.0);
            t->setInt(BukvaField::Palez, row.finger);
            t->post();
        }
    }
    Table& days = store.tblStatDate;
    days.insert();
    days.setInt(StatDateField::IdUser, id);
    days.setDate(StatDateField::Date, day);
    days.setDuration(StatDateField::Time, 0);
    days.setInt(StatDateField::CharSumma, 0);
    days.setFloat(StatDateField::Skorost, 0);
    days.setInt(StatDateField::Error, 0);
    days.setFloat(StatDateField::ErrorProc, 0);
    days.post();
    return id;
}

// Rows of a table with every filter off.
inline int totalRows(Table& table)
{
    const QString filter = table.filter();
    table.setFilter(QString());
    const int n = table.recordCount();
    table.setFilter(filter);
    return n;
}
