#pragma once

// A trainer's context over a fresh table folder, with fakes for the clock, the beep and the
// message boxes, and the student registry wired to the student table.

#include "support/ContextRig.h"
#include "support/Passwords.h"

#include "store/Schema.h"
#include "store/Table.h"
#include "students/StudentRegistry.h"

struct StudentFixture : ContextRig {
    int clearProgressCalls = 0;
    PasswordHash passwords = TestPasswords::fast();
    StudentRegistry registry{ctx, passwords};
    // The password box as the registry leaves it: a test types into it, the registry empties it.
    QString password;
    int registrationsCleared = 0; // the registration boxes emptied for the next student
    int exerciseWithdrawals = 0;  // the judged exercise no longer the current student's

    // `server`: the tables on that server, as the program keeps them, instead of this run's backend.
    explicit StudentFixture(const std::optional<ServerSettings>& server = std::nullopt) {
        if (server)
            store.setServer(server);
        QObject::connect(&registry, &StudentRegistry::passwordCleared, [this] { password.clear(); });
        QObject::connect(&registry, &StudentRegistry::registrationCleared,
                         [this] { ++registrationsCleared; });
        QObject::connect(&registry, &StudentRegistry::judgedExerciseWithdrawn,
                         [this] { ++exerciseWithdrawals; });
        store.open(dir.path());
        registry.connectTable();
        ctx.hooks.clearProgress = [this] { ++clearProgressCalls; };
        nav.windowShown();
        lesson.WorkMode = WorkMode::None;
    }
    ~StudentFixture() {
        store.tbluser.afterScroll = nullptr;
        store.tbluser.afterDelete = nullptr;
    }

    // Registers as the registration group would; returns the new student's id.
    qint64 addStudent(const QString& name, const QString& newPassword, int skorost = 20, int aritm = 0,
                      int error = 0) {
        registry.registerStudent({name, newPassword, skorost, aritm, error});
        return store.tbluser.asInt(UserField::IdUser);
    }

    // "Загрузить из файла" as the trainer runs it: the password, then the lesson's tab, which asks
    // for the file.
    void startLessonFromFile() {
        if (registry.acceptFileLesson(password))
            nav.lessonAccepted();
    }

    // Makes the student at a 0-based row of the list current and types the password.
    void choose(int row, const QString& typed) {
        store.tbluser.moveTo(row);
        password = typed;
    }

    void setUrokN(int urokN) {
        store.tbluser.edit();
        store.tbluser.setInt(UserField::UrokN, urokN);
        store.tbluser.post();
    }

    bool actionsEnabled(bool enabled) const { return registry.list().actionsEnabled == enabled; }
    QString caption() const { return registry.list().caption; }
    QString count() const { return registry.list().count; }

    QList<ControlName> visibleTabs() const {
        QList<ControlName> tabs;
        for (ControlName tab : Navigation::tabs()) {
            if (nav.isTabVisible(tab))
                tabs << tab;
        }
        return tabs;
    }
};

// Counts rows of a table file through a cursor of its own, so the trainer's cursors keep their
// filters and positions. An empty filter counts every row.
inline int countRows(const QString& folder, const TableSchema& schema, const QString& filter = QString()) {
    Table table(schema);
    openTestTable(table, folder, false);
    table.setFilter(filter);
    const int count = table.recordCount();
    table.close();
    return count;
}

inline QString ofStudent(qint64 idUser) {
    return QStringLiteral("IdUser='%1'").arg(idUser);
}

// The rows one student has in the four tables: user.db, bukva.db, bukva2.db, StatDate.db.
struct StudentRows {
    int user = 0, bukva = 0, bukva2 = 0, days = 0;
    bool whole() const { return user == 1 && bukva == 95 && bukva2 == 95 && days >= 1; }
    bool none() const { return user == 0 && bukva == 0 && bukva2 == 0 && days == 0; }
};

inline StudentRows rowsOf(const QString& folder, qint64 idUser) {
    StudentRows rows;
    rows.user = countRows(folder, Schemas::user(), QStringLiteral("IdUser=%1").arg(idUser));
    rows.bukva = countRows(folder, Schemas::bukva(), ofStudent(idUser));
    rows.bukva2 = countRows(folder, Schemas::bukva2(), ofStudent(idUser));
    rows.days = countRows(folder, Schemas::statDate(), QStringLiteral("(IdUser='%1')").arg(idUser));
    return rows;
}

struct TableTotals {
    int user = 0, bukva = 0, bukva2 = 0, days = 0;
    friend bool operator==(const TableTotals&, const TableTotals&) = default;
};

inline TableTotals totalsOf(const QString& folder) {
    return {countRows(folder, Schemas::user()), countRows(folder, Schemas::bukva()),
            countRows(folder, Schemas::bukva2()), countRows(folder, Schemas::statDate())};
}
