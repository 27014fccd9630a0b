/*
 * Writes a student straight into the tables. The user row comes first. Then, in one bulk
 * transaction, come zeroed key rows for every KeyRows entry in both key tables and an empty day
 * row. setExerciseText inserts or overwrites the text of one exercise.
 */
#include "Fixtures.h"

#include "store/KeyRows.h"

namespace Fixtures {

qint64 addStudent(TableStore& store, const QDate& day, const StudentData& data) {
    Table& user = store.tbluser;
    user.insert();
    user.setText(UserField::User, data.name);
    user.setInt(UserField::Skorost, data.skorost);
    user.setInt(UserField::Aritm, data.aritm);
    user.setInt(UserField::Error, data.error);
    user.setInt(UserField::UrokN, data.urokN);
    user.setText(UserField::Psw, data.psw);
    user.post();
    // Read after post, so it is the key of the row just stored, which the key and day rows point
    // to.
    const qint64 id = user.asInt(UserField::IdUser);
    store.beginBulk(); // one transaction, and no reading of the views after each row
    // Both key tables get the same zeroed rows, each carrying its key's finger.
    for (Table* keys : {&store.tblbukva, &store.tblbukva2}) {
        for (const KeyRow& row : KeyRows::all()) {
            keys->insert();
            keys->setInt(BukvaField::IdUser, id);
            keys->setText(BukvaField::Bukva, QString(row.character));
            keys->setInt(BukvaField::Summa, 0);
            keys->setInt(BukvaField::Error, 0);
            keys->setFloat(BukvaField::Time, 0);
            keys->setInt(BukvaField::Palez, row.finger);
            keys->post();
        }
    }
    Table& days = store.tblStatDate;
    days.insert();
    days.setInt(StatDateField::IdUser, id);
    days.setDate(StatDateField::Date, day);
    days.setDuration(StatDateField::Time, 0);
    for (int f : {StatDateField::CharSumma, StatDateField::Error})
        days.setInt(f, 0);
    days.setFloat(StatDateField::Skorost, 0);
    days.setFloat(StatDateField::ErrorProc, 0);
    days.post();
    store.commitBulk();
    return id;
}

void setExerciseText(TableStore& store, int number, const QString& text) {
    Table& urok = store.tblurok;
    // The number goes in as a quoted literal, so 3 gives Nupr='3'. With no match a new row is
    // inserted; otherwise the row the filter lands on is edited.
    urok.setFilter(QStringLiteral("Nupr='%1'").arg(number));
    if (urok.eof()) {
        urok.insert();
        urok.setInt(UrokField::Nupr, number);
    } else {
        urok.edit();
    }
    urok.setText(UrokField::Tekst, text);
    urok.post();
}

} // namespace Fixtures
