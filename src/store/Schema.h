#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

enum class FieldType { Integer, Float, Text, Date, Duration };

struct FieldDef {
    QString name;
    FieldType type;
    bool rowKey = false; // grows with creation, never reused
    int maxLength = 0;   // text fields; 0 = no limit
    // Not read with the view's rows but from the file when a row's value is asked for: a
    // field that is long, rarely read and the same for no two rows (a password hash).
    bool onDemand = false;
};

struct IndexDef {
    QString name;
    QString field;
    bool descending = false;
};

// One table: its file in the program's folder, its fields in positional order, its named indexes.
struct TableSchema {
    QString fileName;  // "user.db"
    QString tableName; // the SQLite table inside the file
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    // SQLite indexes (lists of field names) that serve the filters the program sets.
    QVector<QStringList> lookups;

    // Position of a field, matched without regard to case; -1 if there is none.
    int fieldIndex(const QString& name) const;
    const IndexDef* index(const QString& name) const;
    int keyField() const;
};

namespace Schemas {
const TableSchema& user();     // user.db, cursor tbluser
const TableSchema& urok();     // uprtekst.db, cursor tblurok
const TableSchema& bukva();    // bukva.db, cursor tblbukva
const TableSchema& bukva2();   // bukva2.db, cursor tblbukva2
const TableSchema& statDate(); // StatDate.db, cursor tblStatDate
// The five, in the order the tables open.
const QVector<const TableSchema*>& all();
} // namespace Schemas

// Field positions, for readable code at the call sites.
namespace UserField {
enum { IdUser = 0, User = 1, Skorost = 2, Aritm = 3, Error = 4, UrokN = 5, Psw = 6 };
}
namespace UrokField {
enum { Id = 0, Nupr = 1, Tekst = 2 };
}
namespace BukvaField {
enum { Id = 0, IdUser = 1, Bukva = 2, Summa = 3, Error = 4, Time = 5, Palez = 6, Time2 = 7, Error2 = 8 };
}
namespace StatDateField {
enum { Id = 0, IdUser = 1, Date = 2, Time = 3, CharSumma = 4, Skorost = 5, Error = 6, ErrorProc = 7 };
}
