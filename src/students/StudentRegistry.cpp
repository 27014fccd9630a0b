#include "StudentRegistry.h"

#include "NormLimits.h"
#include "PasswordHash.h"
#include "lesson/LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "platform/Sound.h"
#include "store/KeyRows.h"
#include "store/StoreError.h"
#include "store/TableStore.h"

namespace {
const QString kNoStudents = QStringLiteral("Пользователей нет");
const QString kTablesNotOpen = QStringLiteral("Таблицы не открыты");
const QString kStudentBusy = QStringLiteral("Ученик «%1» уже занимается на другом компьютере. Одновременно "
                                            "заниматься можно только на одном: вернитесь там на вкладку "
                                            "«Ученик» или закройте программу на том компьютере.");
constexpr int kAllExercisesDone = 94;
constexpr qint64 kNobody = 0; // row keys start at 1

QString idText(qint64 idUser) {
    return QString::number(idUser);
}

// A name is shown in the list, the status bar and the message boxes: a character that moves or
// hides the others (a control character, a direction override, a zero-width mark) could make
// one name read as another.
bool hasHiddenCharacters(const QString& name) {
    for (QChar c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Other_NotAssigned || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || c.isNonCharacter())
            return true;
    }
    return false;
}

// Two names are one student's when they differ only in case or in spaces around them.
QString nameKey(const QString& name) {
    return name.trimmed().toCaseFolded();
}
} // namespace

StudentRegistry::StudentRegistry(Context& ctx, const PasswordHash& passwords)
    : m_ctx(ctx), m_passwords(passwords), m_passwordChange(ctx, passwords) {}

void StudentRegistry::connectTable() {
    m_ctx.store.tbluser.afterScroll = [this] { showCurrentStudent(); };
    m_ctx.store.tbluser.afterDelete = [this] { showNoStudents(); };
    // Nobody has given a password yet: the statistics belong to no one.
    m_ctx.store.setViewStudent(kNobody);
    m_selected = selectedStudent();
}

qint64 StudentRegistry::selectedStudent() const {
    const Table& users = m_ctx.store.tbluser;
    return users.recordCount() > 0 && users.state() == Table::Browsing ? users.asInt(UserField::IdUser)
                                                                       : kNobody;
}

void StudentRegistry::signIn() {
    const qint64 student = selectedStudent();
    if (m_ctx.store.viewStudent() != student)
        emit judgedExerciseWithdrawn(); // another student's exercise
    m_ctx.store.setViewStudent(student);
    m_ctx.session.open(student, m_ctx.store.tbluser.asText(UserField::User), m_ctx.clock.nowUtc());
    showStatus();
}

void StudentRegistry::signOut() {
    m_ctx.session.close();
    m_ctx.store.setViewStudent(kNobody);
    emit judgedExerciseWithdrawn();
    showStatus();
    m_ctx.nav.statisticsClosed();
}

void StudentRegistry::leave() {
    signOut();
    try {
        // Another machine of the lab may take the student now.
        m_ctx.store.releaseStudent();
    } catch (const VendrixError&) {
        // A lost server let him go with its connection.
    }
}

void StudentRegistry::showStatus() {
    const Table& users = m_ctx.store.tbluser;
    int row = -1;
    if (m_ctx.session.isOpen() && users.isOpen()) {
        for (int r = 0; r < users.recordCount() && row < 0; ++r)
            row = users.value(r, UserField::IdUser).toLongLong() == m_ctx.session.student() ? r : -1;
    }
    const auto field = [&](int pos) { return row >= 0 ? users.value(row, pos).toString() : QString(); };
    m_status.student = QStringLiteral("Ученик: ") + field(UserField::User);
    m_status.norms = QStringLiteral("Норматив: Скор- ") + field(UserField::Skorost) +
                     QStringLiteral(",  Ошибок- ") + field(UserField::Error) + QStringLiteral(",  Аритм- ") +
                     field(UserField::Aritm);
    emit statusChanged(m_status);
}

void StudentRegistry::setList(const StudentList& list) {
    if (list == m_list)
        return;
    m_list = list;
    emit listChanged(m_list);
}

void StudentRegistry::setActionsEnabled(bool enabled) {
    StudentList list = m_list;
    list.actionsEnabled = enabled;
    setList(list);
}

void StudentRegistry::showCount() {
    const Table& users = m_ctx.store.tbluser;
    StudentList list = m_list;
    list.count = users.isOpen() ? QString::number(users.recordCount()) : QString();
    setList(list);
}

// ---- Registration ----------------------------------------------------------------------

void StudentRegistry::registerStudent(const Registration& registration) {
    if (!registrationComplete(registration))
        return;
    // A student is written to four tables: with one of them write-protected, none is begun.
    m_ctx.store.requireWritable();
    const StudentAccount account{registration.name.trimmed(), registration.skorost,  registration.aritm,
                                 registration.error,          registration.password, m_ctx.clock.today()};
    m_ctx.store.registerStudent(account, [&] {
        // Hashed before anything is written, so a failure here leaves the tables alone.
        const QString storedPassword = m_passwords.hash(registration.password);
        const int rowBefore = m_ctx.store.tbluser.currentRow();
        // On a server the whole registration is one transaction: no other machine sees a student
        // that is half made, and a failure leaves nothing behind.
        m_ctx.store.beginChange();
        try {
            const qint64 idUser = postNewStudent(registration, storedPassword, rowBefore);
            addNewStudentRows(idUser, rowBefore);
            m_ctx.store.commitChange();
            return idUser;
        } catch (...) {
            rollBackChange(rowBefore);
            throw;
        }
    });

    setActionsEnabled(true);
    // The next student to register starts from empty boxes: a password left in its box would
    // wait there for anyone who sits down next.
    emit registrationCleared();
    // The insert announced the new row while it was still blank; show it now that it is
    // complete, so the password box accepts input at once.
    showCurrentStudent();
}

bool StudentRegistry::registrationComplete(const Registration& registration) {
    if (registration.name.isEmpty() || registration.password.isEmpty()) {
        m_ctx.sound.beep();
        m_ctx.dialogs.warning(QStringLiteral("Необходимо заполнить все поля"));
        return false;
    }
    const QString refused = nameRefused(registration.name);
    if (!refused.isEmpty()) {
        m_ctx.sound.beep();
        m_ctx.dialogs.warning(refused);
        return false;
    }
    // The window's spin boxes keep to these ranges; they are checked here all the same, so that
    // no norm is stored that the student could not have typed.
    const QString outOfRange =
        NormLimits::refused(registration.skorost, registration.aritm, registration.error);
    if (!outOfRange.isEmpty()) {
        m_ctx.sound.beep();
        m_ctx.dialogs.warning(outOfRange);
        return false;
    }
    return true;
}

QString StudentRegistry::nameRefused(const QString& name) const {
    const QString stored = name.trimmed();
    if (stored.isEmpty())
        return QStringLiteral("Имя не может состоять из одних пробелов");
    // Said, not cut: a name cut without a word would be another name than the one typed.
    if (stored.size() > NameLimit)
        return QStringLiteral("Имя — не более %1 символов, а в нём %2. Сократите его.")
            .arg(NameLimit)
            .arg(stored.size());
    if (hasHiddenCharacters(name))
        return QStringLiteral("В имени есть невидимые или управляющие символы (например, скопированные "
                              "вместе с текстом). Наберите имя заново с клавиатуры.");
    const Table& users = m_ctx.store.tbluser;
    const QString key = nameKey(name);
    for (int row = 0; row < users.recordCount(); ++row) {
        const QString existing = users.value(row, UserField::User).toString();
        if (nameKey(existing) == key)
            return QStringLiteral("Ученик с именем «%1» уже есть. Выберите другое имя.")
                .arg(existing.trimmed());
    }
    return QString();
}

qint64 StudentRegistry::postNewStudent(const Registration& registration, const QString& storedPassword,
                                       int rowBefore) {
    Table& users = m_ctx.store.tbluser;
    users.insert();
    try {
        users.setText(UserField::User, registration.name.trimmed());
        users.setInt(UserField::Skorost, registration.skorost);
        users.setInt(UserField::Aritm, registration.aritm);
        users.setInt(UserField::Error, registration.error);
        users.setInt(UserField::UrokN, 1);
        users.setText(UserField::Psw, storedPassword);
        users.post();
    } catch (...) {
        try {
            cancelEdits();
            reloadStudents(rowBefore);
        } catch (...) {
        }
        throw;
    }
    return users.asInt(UserField::IdUser);
}

// The new student's key rows and first day, as one student change: a failure takes the
// student out again.
void StudentRegistry::addNewStudentRows(qint64 idUser, int rowBefore) {
    TableStore& store = m_ctx.store;
    try {
        store.beginStudentChange(idUser, TableStore::StudentChange::Registration);
        showCount();
        // Bind the per-student views to the new student first: each stored row re-reads its
        // view, which then holds only this student's few rows instead of everyone's.
        store.userTbl(m_ctx.clock.today());
        addStudentRows(idUser);
        store.endStudentChange(idUser);
    } catch (...) {
        removeStudentAfterFailure(idUser);
        try {
            reloadStudents(rowBefore);
        } catch (...) {
        }
        throw;
    }
}

void StudentRegistry::addStudentRows(qint64 idUser) {
    TableStore& store = m_ctx.store;
    for (Table* keys : {&store.tblbukva, &store.tblbukva2}) {
        for (const KeyRow& key : KeyRows::all()) {
            keys->insert();
            keys->setInt(BukvaField::IdUser, idUser);
            keys->setText(BukvaField::Bukva, QString(key.character));
            keys->setInt(BukvaField::Summa, 0);
            keys->setInt(BukvaField::Error, 0);
            keys->setFloat(BukvaField::Time, 0);
            keys->setInt(BukvaField::Palez, key.finger);
            keys->post();
        }
    }
    Table& days = store.tblStatDate;
    days.insert();
    days.setInt(StatDateField::IdUser, idUser);
    days.setDate(StatDateField::Date, m_ctx.clock.today());
    days.setDuration(StatDateField::Time, 0);
    days.setInt(StatDateField::CharSumma, 0);
    days.setFloat(StatDateField::Skorost, 0);
    days.setInt(StatDateField::Error, 0);
    days.setFloat(StatDateField::ErrorProc, 0);
    days.post();
}

void StudentRegistry::rollBackChange(int rowBefore) {
    try {
        cancelEdits();
        // Changes taken back by the store leave the list to be read again.
        if (m_ctx.store.rollbackChange())
            reloadStudents(rowBefore);
    } catch (...) {
        // The first error is the one the user sees.
    }
}

void StudentRegistry::cancelEdits() {
    TableStore& store = m_ctx.store;
    for (Table* table : QList<Table*>{&store.tbluser} + store.studentTables()) {
        if (table->state() != Table::Browsing)
            table->cancel();
    }
}

void StudentRegistry::removeStudentAfterFailure(qint64 idUser) {
    TableStore& store = m_ctx.store;
    try {
        cancelEdits();
    } catch (...) {
    }
    try {
        store.abandonStudentChange(idUser);
    } catch (...) {
        // A mark stays in the journal; the next opening of the tables removes the student.
    }
}

void StudentRegistry::reloadStudents(int row) {
    Table& users = m_ctx.store.tbluser;
    users.setFilter(users.filter()); // reads the rows again and moves to the first
    const int count = users.recordCount();
    if (count > 0 && row > 0)
        users.moveTo(qMin(row, count - 1));
    showCurrentStudent();
}

// ---- The password and the four actions -------------------------------------------------

bool StudentRegistry::passwordAccepted(const QString& password) {
    const Table& users = m_ctx.store.tbluser;
    const bool match =
        users.recordCount() > 0 && m_ctx.store.logIn(selectedStudent(), password, [&](const QString& typed) {
            return PasswordHash::verify(users.asText(UserField::Psw), typed);
        });
    if (!match) {
        m_ctx.sound.beep();
        m_ctx.dialogs.warning(QStringLiteral("Неправильный пароль"));
        return false;
    }
    // On a machine that students take turns at, a password left in the box would let the next
    // person act as this student: it serves one action only.
    emit passwordCleared();
    // In a lab sharing one server, a student types on one machine at a time: two lessons
    // would write the same rows.
    if (!m_ctx.store.claimStudent(selectedStudent())) {
        m_ctx.sound.beep();
        m_ctx.dialogs.warning(kStudentBusy.arg(users.asText(UserField::User)));
        return false;
    }
    if (!m_passwordChange.ownPasswordReady())
        return false;
    signIn();
    return true;
}

void StudentRegistry::startNextExercise(const QString& password) {
    // Asked before the password: there is no next exercise to start.
    if (m_ctx.store.tbluser.recordCount() > 0 &&
        m_ctx.store.tbluser.asInt(UserField::UrokN) >= kAllExercisesDone) {
        m_ctx.dialogs.information(QStringLiteral("Все уроки пройдены. Поздравляем!"));
        return;
    }
    if (!passwordAccepted(password))
        return;
    m_ctx.lesson.WorkMode = WorkMode::Urok;
    m_ctx.nav.lessonAccepted();
}

bool StudentRegistry::acceptFileLesson(const QString& password) {
    if (!passwordAccepted(password))
        return false;
    m_ctx.lesson.WorkMode = WorkMode::Fail;
    return true;
}

void StudentRegistry::showStatistics(const QString& password) {
    if (!passwordAccepted(password))
        return;
    m_ctx.nav.statisticsAccepted();
}

void StudentRegistry::changePassword(const QString& password) {
    m_passwordChange.requireWritable();
    // A password given by someone else is replaced as it is accepted, by the same question.
    if (passwordAccepted(password))
        m_passwordChange.changeOwn();
    // The change starts nothing: the student stays on the student tab, and is signed out.
    if (m_ctx.session.isOpen())
        signOut();
}

// ---- Deletion --------------------------------------------------------------------------

void StudentRegistry::deleteStudent(const QString& password) {
    TableStore& store = m_ctx.store;
    // A deletion that has begun is finished at the next start: with a table write-protected,
    // none is begun, or the student would go later although this one failed.
    store.requireWritable();
    // The password first: the views are bound to the student who gave it.
    if (!passwordAccepted(password))
        return;
    store.userTbl(m_ctx.clock.today());
    if (!m_ctx.dialogs.askYesNo(QStringLiteral("Подтверждение удаления пользователя"),
                                QStringLiteral("Действительно хотите удалить пользователя?"))) {
        leave(); // the student tab stays, with nobody signed in
        return;
    }

    Table& users = store.tbluser;
    const qint64 idUser = users.asInt(UserField::IdUser);
    const QString dayFilter = store.tblStatDate.filter();
    try {
        store.deleteStudent(idUser, [&] {
            store.beginChange();
            store.beginStudentChange(idUser, TableStore::StudentChange::Deletion);
            deleteStudentRows(idUser);
            store.tblStatDate.setFilter(dayFilter);
            signOut();
            users.deleteRow();
            store.endStudentChange(idUser);
            store.commitChange();
        });
        // Where the server deleted him itself, his statistics close now and the list shows
        // whoever it stands on.
        if (store.viewStudent() == idUser)
            signOut();
        showNoStudents();
        store.releaseStudent();
    } catch (...) {
        // A deletion that has begun is taken back whole or finished: no half-deleted student
        // stays behind.
        const int row = users.currentRow();
        removeStudentAfterFailure(idUser);
        try {
            store.tblStatDate.setFilter(dayFilter);
            store.tblbukva.setFilter(store.tblbukva.filter());
            store.tblbukva2.setFilter(store.tblbukva2.filter());
            reloadStudents(row);
            if (users.recordCount() == 0)
                showNoStudents();
        } catch (...) {
        }
        throw;
    }
}

void StudentRegistry::deleteStudentRows(qint64 idUser) {
    TableStore& store = m_ctx.store;
    // The key rows are in the student's views that userTbl has just set.
    for (Table* keys : {&store.tblbukva, &store.tblbukva2}) {
        keys->first();
        while (!keys->eof())
            keys->deleteRow();
    }
    // Every day of the student goes, not only today: a later student must not inherit them.
    Table& days = store.tblStatDate;
    days.setFilter(QStringLiteral("(IdUser='%1')").arg(idText(idUser)));
    while (!days.eof())
        days.deleteRow();
    // The confusions and pairs, of the exercise and of the summary, and the kept lessons, in one
    // transaction each.
    for (Table* rows : {&store.tblconfusion, &store.tblpairs, &store.tbllessons}) {
        rows->setFilter(QStringLiteral("IdUser='%1'").arg(idText(idUser)));
        rows->beginBulk();
        try {
            while (!rows->eof())
                rows->deleteRow();
            rows->commitBulk();
        } catch (...) {
            rows->rollbackBulk();
            throw;
        }
    }
}

// ---- The caption, the count and the password box ---------------------------------------

void StudentRegistry::showStudents() {
    const Table& users = m_ctx.store.tbluser;
    // Back on the student tab, the student who signed in has left: his statistics close.
    signOut();
    // Students registered or deleted on the other machines of the lab appear and go.
    try {
        // Another machine of the lab may take the student now.
        m_ctx.store.releaseStudent();
        m_ctx.store.readStudentsAgain();
    } catch (const ServerLost&) {
        // The list stays as it was read; the loss was reported where it was met.
    }
    const bool haveStudent = users.isOpen() && users.recordCount() > 0;
    StudentList list = m_list;
    if (!users.isOpen()) {
        // Not "no students": the students are in the tables that could not be opened.
        list.caption = kTablesNotOpen;
        list.actionsEnabled = false;
        list.registrationEnabled = false;
    } else if (!haveStudent) {
        list.caption = kNoStudents;
        list.actionsEnabled = false;
        list.registrationEnabled = true; // the tables may have been opened since the start
    } else {
        list.registrationEnabled = true;
        // A list that was empty may have been filled at another machine meanwhile.
        list.actionsEnabled = true;
        list.caption = users.asText(UserField::User);
    }
    setList(list);
    if (haveStudent)
        emit startOffered();
    showCount();
    if (m_ctx.hooks.clearProgress)
        m_ctx.hooks.clearProgress();
}

void StudentRegistry::followOtherMachines() {
    Table& users = m_ctx.store.tbluser;
    if (!users.isOpen() || users.state() != Table::Browsing)
        return;
    const bool hadStudent = users.recordCount() > 0;
    m_ctx.store.readStudentsAgain();
    const bool haveStudent = users.recordCount() > 0;
    if (haveStudent != hadStudent)
        setActionsEnabled(haveStudent);
    // The current student stays current; one deleted elsewhere gives way to the row the table
    // moved to, and a password typed for him is emptied.
    showCurrentStudent();
}

void StudentRegistry::listChangedElsewhere() {
    Table& users = m_ctx.store.tbluser;
    if (!users.isOpen() || users.state() != Table::Browsing)
        return;
    // A student deleted by the teacher takes his statistics with him.
    const std::optional<qint64> viewed = m_ctx.store.viewStudent();
    if (viewed && *viewed != kNobody && m_ctx.store.userRow(*viewed).isEmpty())
        signOut();
    setActionsEnabled(users.recordCount() > 0);
    showCurrentStudent();
    showNoStudents();
    showStatus(); // the teacher may have changed the norms of the student signed in
}

void StudentRegistry::showCurrentStudent() {
    const Table& users = m_ctx.store.tbluser;
    const qint64 selected = selectedStudent();
    if (selected != m_selected) {
        // A password typed for one student is never used for another.
        m_selected = selected;
        emit passwordCleared();
    }
    // Another student picked: the one signed in has left. (A row being made is nobody yet: the
    // registration shows its student once he is stored.)
    if (m_ctx.session.isOpen() && users.state() == Table::Browsing && selected != m_ctx.session.student())
        signOut();
    // The exercise waiting to be added belongs to the student who typed it.
    if (selected != m_ctx.store.viewStudent())
        emit judgedExerciseWithdrawn();
    // With no row left the caption says so, whichever of the two notifications comes last.
    StudentList list = m_list;
    list.caption = users.recordCount() > 0 || users.state() == Table::Inserting
                       ? users.asText(UserField::User)
                       : kNoStudents;
    setList(list);
    showCount();
}

void StudentRegistry::showNoStudents() {
    if (m_ctx.store.tbluser.recordCount() > 0)
        return;
    StudentList list = m_list;
    list.caption = kNoStudents;
    list.count = QStringLiteral("0");
    list.actionsEnabled = false;
    setList(list);
}

void StudentRegistry::passwordTyped(const QString& text) {
    // Emptying the box changes its text again; that second change asks nothing.
    if (!m_list.caption.isEmpty() || text.isEmpty())
        return;
    emit passwordCleared();
    m_ctx.dialogs.warning(QStringLiteral("Выберите пользователя"));
}
