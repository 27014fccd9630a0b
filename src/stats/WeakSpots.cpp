/*
 * Reads the current student's weak spots into display tables and a line, and launches the
 * weak-spot practice as a lesson. refresh and showConfusionsLine read by the store's current user
 * id and emit their signal even with no student, leaving the results empty. practiseWeakSpots
 * first checks that the signed-in student is the selected row. It then builds the input from the
 * key summary, confusions, slow pairs and exercise base, and builds the text from a seed. When
 * there is a text, it places that text in the lesson state and tells navigation the lesson is
 * accepted.
 */
#include "WeakSpots.h"

#include "lesson/LessonState.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "store/TableStore.h"

#include <QRandomGenerator>

namespace {
const QString NoStudent = QStringLiteral(
    "Тренировка слабых мест — для ученика, который вошёл со своим паролем: выберите себя в списке, "
    "введите пароль и нажмите «Смотреть статистику».");
constexpr int LastExercise = 93;
} // namespace

WeakSpots::WeakSpots(Context& ctx) : m_ctx(ctx) {}

void WeakSpots::refresh() {
    TableStore& store = m_ctx.store;
    const QString id = store.currentUserId();
    // Cleared first, so with no current student the tables come out empty rather than keeping the
    // previous student's.
    m_tables = {};
    if (!id.isEmpty()) {
        m_tables.confusions = Confusions::cells(Confusions::read(store, id, WeakScope::Summary));
        m_tables.confusions2 = Confusions::cells(Confusions::read(store, id, WeakScope::Exercise));
        m_tables.pairs = SlowPairs::cells(SlowPairs::read(store, id, WeakScope::Summary));
        m_tables.pairs2 = SlowPairs::cells(SlowPairs::read(store, id, WeakScope::Exercise));
    }
    emit tablesChanged();
}

void WeakSpots::showConfusionsLine() {
    TableStore& store = m_ctx.store;
    const QString id = store.currentUserId();
    m_confusionsLine =
        id.isEmpty() ? QString() : Confusions::topLine(Confusions::read(store, id, WeakScope::Exercise));
    emit confusionsLineChanged();
}

PracticeText::Input WeakSpots::practiceInput(const QString& id) {
    TableStore& store = m_ctx.store;
    PracticeText::Input in;
    // The summary's cursor is read under the student's filter and given its own back.
    Table& keys = store.tblbukva;
    // The summary table's filter is saved here and put back after the loop, since other views read
    // the same table.
    const QString shown = keys.filter();
    keys.setFilter(QStringLiteral("IdUser='%1'").arg(id));
    for (int row = 0; row < keys.recordCount(); ++row) {
        const QString c = keys.value(row, BukvaField::Bukva).toString();
        // Only entries of exactly one character become key figures; any other entry is skipped.
        if (c.size() == 1)
            in.keys << PracticeText::KeyStat{c.front(), keys.value(row, BukvaField::Summa).toLongLong(),
                                             keys.value(row, BukvaField::Error).toLongLong(),
                                             keys.value(row, BukvaField::Time).toDouble()};
    }
    keys.setFilter(shown);
    in.confusions = Confusions::read(store, id, WeakScope::Summary);
    in.slowPairs = SlowPairs::read(store, id, WeakScope::Summary);
    // The student's reached exercise is clamped to 1..LastExercise, so a zero or oversized value
    // still selects at least exercise 1.
    const int reached = qBound(1, int(store.tbluser.asInt(UserField::UrokN)), LastExercise);
    Table& base = store.tblurok;
    base.setFilter(QString());
    // Every exercise text goes into words; only those numbered up to the reached exercise also go
    // into reached.
    for (int row = 0; row < base.recordCount(); ++row) {
        const QString text = base.value(row, UrokField::Tekst).toString();
        if (base.value(row, UrokField::Nupr).toInt() <= reached)
            in.reached << text;
        in.words << text;
    }
    return in;
}

PracticeText::Result WeakSpots::practice(quint32 seed) {
    return PracticeText::build(practiceInput(m_ctx.store.currentUserId()), seed);
}

// The lesson is typed by the student signed in, whose row the student list stands on (picking
// another student ends his session).
bool WeakSpots::sessionStudentSelected() const {
    const Session& session = m_ctx.session;
    const Table& users = m_ctx.store.tbluser;
    // The student list must be open and browsing, not editing, with its current row on the
    // session's student.
    return session.isOpen() && users.isOpen() && users.recordCount() > 0 &&
           users.state() == Table::Browsing && users.asInt(UserField::IdUser) == session.student();
}

void WeakSpots::practiseWeakSpots() {
    if (!sessionStudentSelected()) {
        m_ctx.dialogs.information(NoStudent);
        return;
    }
    // A seed fixed by setSeed gives a repeatable text; otherwise each press draws a new random
    // seed.
    const PracticeText::Result result = practice(m_seed ? *m_seed : QRandomGenerator::global()->generate());
    if (result.text.isEmpty()) {
        m_ctx.dialogs.information(result.message);
        return;
    }
    // The lesson state is filled before lessonAccepted, so the lesson starts with the practice
    // text and its keys already in place.
    m_ctx.lesson.WorkMode = WorkMode::Fail;
    m_ctx.lesson.PracticeText = result.text;
    m_ctx.lesson.PracticeKeys = result.weakKeys;
    m_ctx.nav.lessonAccepted();
}
