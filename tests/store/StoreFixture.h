#pragma once

#include "store/KeyRows.h"
#include "store/TableStore.h"
#include "support/Fixtures.h"

#include <QDate>

// A registered student: the user row, 95 key rows in each per-key table and the row of `day`.
inline qint64 addStudent(TableStore& store, const QString& name, const QDate& day = QDate(2026, 3, 2)) {
    Fixtures::StudentData data;
    data.name = name;
    data.psw = QStringLiteral("hash");
    return Fixtures::addStudent(store, day, data);
}

// Rows of a table with every filter off.
inline int totalRows(Table& table) {
    const QString filter = table.filter();
    table.setFilter(QString());
    const int n = table.recordCount();
    table.setFilter(filter);
    return n;
}
