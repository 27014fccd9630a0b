#include "IdReconciler.h"

#include "KeyRows.h"
#include "TableStore.h"

#include <algorithm>

QSet<qint64> IdReconciler::studentsIn(Table& table) {
    QSet<qint64> ids;
    for (const QVariantList& row :
         table.select(QStringLiteral("SELECT DISTINCT \"IdUser\" FROM \"%1\"").arg(table.schema().tableName)))
        ids.insert(row.value(0).toLongLong());
    return ids;
}

void IdReconciler::reconcile(QStringList& notes) {
    TableStore& s = m_store;
    // The largest id in use, from each table's index: reading the ids themselves would read
    // every key row of every student at each start.
    qint64 highest = 0;
    for (Table* t : QList<Table*>{&s.tbluser} + s.studentTables()) {
        const QVector<QVariantList> max =
            t->select(QStringLiteral("SELECT MAX(\"IdUser\") FROM \"%1\"").arg(t->schema().tableName));
        if (!max.isEmpty())
            highest = qMax(highest, max[0].value(0).toLongLong());
    }
    keepIdsAbove(highest);

    if (s.tbluser.wasBuilt()) {
        // The students are gone with the old file; their rows in the other tables belong to no one.
        QSet<qint64> orphans;
        for (Table* t : s.studentTables())
            orphans.unite(studentsIn(*t));
        if (!orphans.isEmpty()) {
            notes << QStringLiteral(
                         "Файл учеников user.db отсутствовал или был пуст и создан заново, а в таблицах "
                         "статистики остались данные учеников, которых в нём нет (%1). Эти данные "
                         "сохранены, но ни одному ученику не принадлежат; новые ученики получат другие "
                         "номера и начнут с пустой статистики. Если сохранилась копия user.db, закройте "
                         "программу и верните её на место.")
                         .arg(orphans.size());
        }
        return;
    }
    struct Lost {
        Table* table;
        const char* what;
    };
    for (const Lost& lost :
         {Lost{&s.tblbukva, "сводная статистика учеников потеряна, строки клавиш созданы заново с нулями"},
          Lost{&s.tblbukva2,
               "статистика текущего упражнения потеряна, строки клавиш созданы заново с нулями"},
          Lost{&s.tblStatDate, "статистика по дням потеряна"}}) {
        if (lost.table->wasBuilt() && s.tbluser.recordCount() > 0)
            notes << QStringLiteral("Таблица %1 отсутствовала или была пуста и создана заново: %2.")
                         .arg(lost.table->name(), QString::fromUtf8(lost.what));
    }
    // The weak-spots tables and the lessons are missing in a folder of an older version, which is
    // no loss; a file that was there and held no table lost what it had.
    for (const Lost& lost : {Lost{&s.tblconfusion, "частые ошибки учеников потеряны"},
                             Lost{&s.tblpairs, "медленные переходы учеников потеряны"},
                             Lost{&s.tbllessons, "уроки учеников потеряны"}}) {
        if (lost.table->replacedFile() && s.tbluser.recordCount() > 0)
            notes << QStringLiteral("Таблица %1 была пуста и создана заново: %2.")
                         .arg(lost.table->name(), QString::fromUtf8(lost.what));
    }
    // Every student needs both sets of key rows, or no exercise could be added to the summary.
    // Only a table built anew at this start can lack them: registration and deletion change
    // all the tables as one (see StudentJournal).
    for (Table* keys : {&s.tblbukva, &s.tblbukva2}) {
        if (keys->wasBuilt())
            addMissingKeyRows(*keys, studentsIn(s.tbluser));
    }
}

void IdReconciler::keepIdsAbove(qint64 highest) {
    // The student table's own counter never hands out an id that rows of the other tables
    // still carry: a new student would inherit them.
    const QVector<QVariantList> counter = m_store.tbluser.select(
        QStringLiteral("SELECT \"seq\" FROM \"sqlite_sequence\" WHERE \"name\" = 'user'"));
    if (!counter.isEmpty() && counter[0].value(0).toLongLong() >= highest)
        return;
    if (counter.isEmpty() && highest == 0)
        return;
    if (counter.isEmpty())
        m_store.tbluser.exec(
            QStringLiteral("INSERT INTO \"sqlite_sequence\" (\"name\", \"seq\") VALUES ('user', ?)"),
            {highest});
    else
        m_store.tbluser.exec(
            QStringLiteral("UPDATE \"sqlite_sequence\" SET \"seq\" = ? WHERE \"name\" = 'user'"), {highest});
}

void IdReconciler::addMissingKeyRows(Table& keys, const QSet<qint64>& students) {
    const QSet<qint64> missing = students - studentsIn(keys);
    if (missing.isEmpty())
        return;
    const QString insert =
        QStringLiteral("INSERT INTO \"%1\" (\"IdUser\", \"bukva\", \"summa\", \"error\", \"time\", "
                       "\"palez\") VALUES (?, ?, 0, 0, 0, ?)")
            .arg(keys.schema().tableName);
    QList<qint64> ids(missing.cbegin(), missing.cend());
    std::sort(ids.begin(), ids.end());
    keys.beginBulk();
    try {
        for (qint64 id : ids) {
            for (const KeyRow& key : KeyRows::all())
                keys.exec(insert, {id, QString(key.character), key.finger});
        }
        keys.commitBulk();
    } catch (...) {
        keys.rollbackBulk();
        throw;
    }
}
