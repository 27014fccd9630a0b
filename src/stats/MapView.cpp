#include "MapView.h"

#include "lesson/LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/FormModel.h"
#include "platform/Format.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"

const QString MapView::ShowRelative = QStringLiteral("Показать отн");
const QString MapView::ShowAbsolute = QStringLiteral("Показать абс");
const QString MapView::ShowSummary = QStringLiteral("Показать общ статист");
const QString MapView::ShowCurrent = QStringLiteral("Показать текущ статист");
const QString MapView::TitleAbsolute = QStringLiteral("абсолютная статистика текущего упражнения");
const QString MapView::TitleRelative = QStringLiteral("относительная статистика текущего упражнения");
const QString MapView::TitleSummary = QStringLiteral("общая статистика");
const QString MapView::EmptySummaryText = QStringLiteral("Таблица общей статистики пуста!");
const QString MapView::AddedText = QStringLiteral("Текущий результат добавлен в сводную таблицу статистики");

namespace {

constexpr ControlName btnAbsOtn = Ctl::btnAbsOtn;
constexpr ControlName btnTblStat = Ctl::btnTblStat;
constexpr ControlName btnShift = Ctl::btnShift;
constexpr ControlName btnAddStat = Ctl::btnAddStat;
constexpr ControlName lbl1 = Ctl::lbl1;
const QString Zero = QStringLiteral("0");

QString studentFilter(const TableStore& store) {
    return QStringLiteral("IdUser='%1'").arg(store.currentUserId());
}

// Writes the derived fields of the current row, and the counters when they changed; a row
// whose values are already what they would become is left alone, which keeps a redraw cheap.
void writeRow(Table& t, qint64 summa, qint64 error, double time, bool countersChanged) {
    using namespace BukvaField;
    bool derivedChanged = false;
    double time2 = 0, error2 = 0;
    if (summa > 0) {
        time2 = Format::rounded(time / summa, 2);
        error2 = Format::rounded(double(error) / summa * 100, 2);
        derivedChanged =
            t.isNull(Time2) || t.isNull(Error2) || t.asFloat(Time2) != time2 || t.asFloat(Error2) != error2;
    }
    if (!countersChanged && !derivedChanged)
        return;
    t.edit();
    if (countersChanged) {
        t.setInt(Summa, summa);
        t.setInt(Error, error);
        t.setFloat(Time, time);
    }
    // A row without correct keystrokes keeps the averages it had.
    if (summa > 0) {
        t.setFloat(Time2, time2);
        t.setFloat(Error2, error2);
    }
    t.post();
}

} // namespace

MapView::MapView(Context& ctx) : m_ctx(ctx), m_map(ctx) {}

void MapView::initControls() {
    m_map.initControls();
    m_ctx.form.setText(btnAbsOtn, ShowRelative);
    m_ctx.form.setText(btnTblStat, ShowSummary);
    m_ctx.form.setText(btnShift, QStringLiteral("SHIFT"));
    m_ctx.form.setText(btnAddStat, QStringLiteral("Добавить статистику\nв сводную таблицу"));
    m_ctx.form.setVisible(btnAddStat, false);
    m_ctx.form.setText(lbl1, TitleAbsolute);
}

void MapView::StatUrok() {
    if (m_ctx.lesson.StatSource == StatSource::Urok)
        drawCurrent();
    else if (m_ctx.lesson.StatSource == StatSource::Summa)
        drawSummary();
}

void MapView::skipToLayer(Table& table) {
    if (!m_ctx.lesson.ShiftLayer)
        return;
    for (int i = 0; i < KeyboardMap::KeyCount; ++i)
        table.next();
}

void MapView::drawCurrent() {
    using namespace BukvaField;
    Table& t = m_ctx.store.tblbukva2;
    t.setFilter(studentFilter(m_ctx.store));
    t.first();
    skipToLayer(t);
    for (const MapKey& key : KeyboardMap::keys()) {
        if (t.eof())
            return; // a student without a full set of rows: the rest keeps what it showed
        m_map.setFilled(key.key, t.asInt(Summa) == 0);
        m_map.setLabel(key.characterLabel(), t.asText(Bukva));
        m_map.setLabel(key.clicksLabel(), QString::number(t.asInt(Summa)));
        m_map.setLabel(key.errorsLabel(), QString::number(t.asInt(Error)));
        m_map.setLabel(key.timeLabel(), Format::fixed(t.asFloat(Time), 3));
        if (key.key < KeyboardMap::KeyCount)
            t.next();
    }
    t.last();
    const MapEntry space = KeyboardMap::spaceEntry();
    m_map.setLabel(space.clicks, QString::number(t.asInt(Summa)));
    m_map.setLabel(space.errors, QString::number(t.asInt(Error)));
    m_map.setLabel(space.time, Format::fixed(t.asFloat(Time), 3));
}

qint64 MapView::updateDerived(Table& table) {
    using namespace BukvaField;
    // Tables that cannot be written keep the averages they hold (every summary write stores them).
    const bool writable = m_ctx.store.writable();
    qint64 total = 0;
    for (table.first(); !table.eof(); table.next()) {
        const qint64 summa = table.asInt(Summa);
        total += summa;
        if (summa != 0 && writable)
            writeRow(table, summa, table.asInt(Error), table.asFloat(Time), false);
    }
    return total;
}

void MapView::drawSummary() {
    using namespace BukvaField;
    Table& t = m_ctx.store.tblbukva;
    t.setFilter(studentFilter(m_ctx.store));
    if (t.recordCount() == 0) {
        m_ctx.dialogs.information(EmptySummaryText);
        return;
    }
    const qint64 total = updateDerived(t);
    // Until an exercise reaches the summary no key has a share: all of them show 0.
    auto share = [total](qint64 summa) {
        return Format::fixed(total == 0 ? 0.0 : double(summa) / total * 100, 2);
    };

    t.first();
    skipToLayer(t);
    for (const MapKey& key : KeyboardMap::keys()) {
        if (t.eof())
            return;
        m_map.setLabel(key.characterLabel(), t.asText(Bukva));
        m_map.setLabel(key.clicksLabel(), share(t.asInt(Summa)));
        m_map.setLabel(key.errorsLabel(), Format::fixed(t.asFloat(Error2), 2));
        m_map.setLabel(key.timeLabel(), Format::fixed(t.asFloat(Time2), 2));
        if (key.key < KeyboardMap::KeyCount)
            t.next();
    }
    t.last();
    const MapEntry space = KeyboardMap::spaceEntry();
    m_map.setLabel(space.clicks, share(t.asInt(Summa)));
    m_map.setLabel(space.errors, Format::fixed(t.asFloat(Error2), 2));
    m_map.setLabel(space.time, Format::fixed(t.asFloat(Time2), 2));
}

void MapView::showRelative() {
    const QVector<MapEntry>& entries = KeyboardMap::entries();
    // The order is fixed: the averages read the clicks as counts before they become shares.
    for (const MapEntry& e : entries) {
        const QString clicks = m_map.label(e.clicks);
        if (clicks != Zero)
            m_map.setLabel(e.time,
                           Format::fixed(Format::toNumber(m_map.label(e.time)) / Format::toInt(clicks), 2));
    }
    // The finished lesson's own counters, as its day row and verdict took them; a lesson without
    // errors or correct characters leaves those shares as they are.
    const double errors = m_ctx.lesson.ErrorCount;
    if (errors != 0) {
        for (const MapEntry& e : entries)
            m_map.setLabel(e.errors, Format::fixed(Format::toInt(m_map.label(e.errors)) / errors * 100, 2));
    }
    const double typed = qMax(0, m_ctx.lesson.CharNo - 1);
    if (typed != 0) {
        const double all = typed;
        for (const MapEntry& e : entries)
            m_map.setLabel(e.clicks, Format::fixed(Format::toInt(m_map.label(e.clicks)) / all * 100, 2));
    }
}

void MapView::btnAbsOtnClick() {
    FormModel& form = m_ctx.form;
    const bool onSummary = form.text(btnTblStat) == ShowCurrent;
    if (form.text(btnAbsOtn) != ShowRelative) {
        form.setText(lbl1, onSummary ? TitleSummary : TitleAbsolute);
        StatUrok();
        form.setText(btnAbsOtn, ShowRelative);
        return;
    }
    if (form.text(btnTblStat) == ShowSummary) {
        form.setText(lbl1, TitleRelative);
        showRelative();
    } else if (onSummary) {
        form.setText(lbl1, TitleSummary);
        StatUrok();
    }
    form.setText(btnAbsOtn, ShowAbsolute);
}

void MapView::btnTblStatClick() {
    FormModel& form = m_ctx.form;
    if (form.text(btnTblStat) == ShowSummary) {
        m_ctx.lesson.StatSource = StatSource::Summa;
        form.setText(btnTblStat, ShowCurrent);
    } else {
        m_ctx.lesson.StatSource = StatSource::Urok;
        form.setText(btnTblStat, ShowSummary);
    }
    // Switching tables always shows absolute values.
    form.setText(btnAbsOtn, ShowAbsolute);
    btnAbsOtnClick();
}

void MapView::btnShiftClick() {
    m_ctx.lesson.ShiftLayer = !m_ctx.lesson.ShiftLayer;
    StatUrok();
}

void MapView::btnAddStatClick() {
    addToSummary(0);
}

void MapView::addToSummary(int nextExercise) {
    using namespace BukvaField;
    TableStore& store = m_ctx.store;
    // A pass also raises the exercise number in user.db; when that cannot be written, the
    // summary is left alone too, or the exercise would be counted again at every repeat.
    if (nextExercise > 0 && store.tbluser.isReadOnly())
        throw StoreError(
            QStringLiteral("Таблица user.db открыта только для чтения: упражнение не добавлено в сводную "
                           "таблицу, номер упражнения не изменён"));
    store.userTbl(m_ctx.clock.today());
    Table& summary = store.tblbukva;
    Table& current = store.tblbukva2;
    // The rows pair up by position; a student whose two sets differ would be summed crosswise.
    if (summary.recordCount() != current.recordCount())
        throw StoreError(QStringLiteral("Строки текущей и сводной статистики ученика не совпадают"));
    const qint64 student = store.currentUserId().toLongLong();
    // The confusions and pairs go first: should they fail, the exercise is not added at all.
    WeakRows::addToSummary(store, store.currentUserId());
    // All rows or none: an exercise half added and then added again would count twice. A pass
    // writes its mark with them, so that the student is moved on even after a crash.
    summary.beginBulk();
    try {
        while (!summary.eof()) {
            const qint64 addSumma = current.asInt(Summa);
            const qint64 addError = current.asInt(Error);
            const double addTime = current.asFloat(Time);
            writeRow(summary, summary.asInt(Summa) + addSumma, summary.asInt(Error) + addError,
                     summary.asFloat(Time) + addTime, addSumma != 0 || addError != 0 || addTime != 0);
            summary.next();
            current.next();
        }
        if (nextExercise > 0 && student > 0)
            store.markPass(student, nextExercise);
        summary.commitBulk();
    } catch (...) {
        summary.rollbackBulk();
        throw;
    }
    m_ctx.form.setVisible(btnAddStat, false);
    if (nextExercise > 0 && student > 0)
        store.finishPass(student);
    m_ctx.dialogs.information(AddedText);
}

void MapView::tbsh2Show() {
    m_ctx.store.userTbl(m_ctx.clock.today());
    updateDerived(m_ctx.store.tblbukva);
    updateDerived(m_ctx.store.tblbukva2);
    // The map and the lesson walk both tables in creation order. A table already in that order
    // is not read again, only put back on its first row as a new index would put it.
    for (Table* t : {&m_ctx.store.tblbukva, &m_ctx.store.tblbukva2}) {
        if (t->indexName() == QLatin1String("id2ind"))
            t->first();
        else
            t->setIndex(QStringLiteral("id2ind"));
    }
}
