#pragma once

#include "store/TableStore.h"

#include <QDate>
#include <QString>

// Test data written straight into the tables, without the registration logic.
namespace Fixtures {

struct StudentData {
    QString name = QStringLiteral("Тест");
    int skorost = 20;
    int aritm = 50;
    int error = 20;
    int urokN = 1;
    QString psw; // stored as given (tests of the lesson do not check passwords)
};

// Adds a student with its 95 + 95 key rows and a day row for `day`; leaves tbluser on it.
qint64 addStudent(TableStore& store, const QDate& day, const StudentData& data = {});
// Replaces the text of exercise `number` (tests only: the program never writes the base).
void setExerciseText(TableStore& store, int number, const QString& text);

} // namespace Fixtures
