#include "MapView.h"

#include "lesson/LessonState.h"
#include "platform/Clock.h"
#include "platform/Context.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"

const QString MapView::EmptySummaryText = QStringLiteral("Таблица общей статистики пуста!");
const QString MapView::AddedText = QStringLiteral("Текущий результат добавлен в сводную таблицу статистики");

namespace {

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

// Tells the picture's watchers when a step that changes it ends, however it ends.
class PictureNotice {
public:
    explicit PictureNotice(MapView& view) : m_view(view) {}
    ~PictureNotice() { emit m_view.pictureChanged(); }
    PictureNotice(const PictureNotice&) = delete;
    PictureNotice& operator=(const PictureNotice&) = delete;

private:
    MapView& m_view;
};

} // namespace

MapView::MapView(Context& ctx, QObject* parent) : QObject(parent), m_ctx(ctx) {
    // Placeholders, never seen: the tab opens only after the map was first drawn.
    m_picture.entries.fill(KeyFigures{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"),
                                      QStringLiteral("L4"), false},
                           KeyboardMap::EntryCount);
    m_picture.entries[KeyboardMap::SpaceEntry].character.clear();
    m_counts.resize(KeyboardMap::EntryCount);
}

void MapView::drawMap() {
    PictureNotice notice(*this);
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
    for (int k = 0; k < KeyboardMap::KeyCount; ++k) {
        if (t.eof())
            return; // a student without a full set of rows: the rest keeps what it showed
        KeyFigures& key = m_picture.entries[k];
        key.untyped = t.asInt(Summa) == 0;
        key.character = t.asText(Bukva);
        showCounts(k, t);
        if (k + 1 < KeyboardMap::KeyCount)
            t.next();
    }
    t.last();
    showCounts(KeyboardMap::SpaceEntry, t);
}

// A key's clicks and errors, and its reaction as the legend names it: the mean time of a right
// keystroke, in seconds (the row keeps their sum).
void MapView::showCounts(int entry, const Table& t) {
    using namespace BukvaField;
    const Counts counts{t.asInt(Summa), t.asInt(Error), t.asFloat(Time)};
    m_counts[entry] = counts;
    KeyFigures& key = m_picture.entries[entry];
    key.clicks = QString::number(counts.summa);
    key.errors = QString::number(counts.error);
    key.time = Format::fixed(counts.summa > 0 ? counts.time / counts.summa : 0.0, 3);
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
    for (int k = 0; k < KeyboardMap::KeyCount; ++k) {
        if (t.eof())
            return;
        KeyFigures& key = m_picture.entries[k];
        key.character = t.asText(Bukva);
        key.clicks = share(t.asInt(Summa));
        key.errors = Format::fixed(t.asFloat(Error2), 2);
        key.time = Format::fixed(t.asFloat(Time2), 2);
        if (k + 1 < KeyboardMap::KeyCount)
            t.next();
    }
    t.last();
    KeyFigures& space = m_picture.entries[KeyboardMap::SpaceEntry];
    space.clicks = share(t.asInt(Summa));
    space.errors = Format::fixed(t.asFloat(Error2), 2);
    space.time = Format::fixed(t.asFloat(Time2), 2);
}

// From the counts the absolute view drew, never from its texts: each key's mean time with two
// decimals, and its shares of the lesson's errors and right characters.
void MapView::showRelative() {
    QVector<KeyFigures>& entries = m_picture.entries;
    // The finished lesson's own counters, as its day row and verdict took them; a lesson without
    // errors or correct characters leaves those shares as they are.
    const double errors = m_ctx.lesson.ErrorCount;
    const double typed = qMax(0, m_ctx.lesson.CharNo - 1);
    for (int i = 0; i < entries.size(); ++i) {
        KeyFigures& e = entries[i];
        const Counts& c = m_counts[i];
        if (c.summa != 0)
            e.time = Format::fixed(c.time / c.summa, 2);
        if (errors != 0)
            e.errors = Format::fixed(c.error / errors * 100, 2);
        if (typed != 0)
            e.clicks = Format::fixed(c.summa / typed * 100, 2);
    }
}

void MapView::toggleRelative() {
    PictureNotice notice(*this);
    MapPicture& p = m_picture;
    if (p.relative) {
        p.title = p.summary ? MapTitle::Summary : MapTitle::Absolute;
        drawMap();
        p.relative = false;
        return;
    }
    // The summary has no relative figures: it is drawn again as it is.
    if (!p.summary) {
        p.title = MapTitle::Relative;
        showRelative();
    } else {
        p.title = MapTitle::Summary;
        drawMap();
    }
    p.relative = true;
}

void MapView::toggleSource() {
    PictureNotice notice(*this);
    m_picture.summary = !m_picture.summary;
    m_ctx.lesson.StatSource = m_picture.summary ? StatSource::Summa : StatSource::Urok;
    // Switching tables always shows absolute values.
    m_picture.relative = true;
    toggleRelative();
}

void MapView::showExerciseMap() {
    PictureNotice notice(*this);
    m_ctx.lesson.StatSource = StatSource::Urok;
    m_picture.title = MapTitle::Absolute;
    m_picture.relative = false;
    m_picture.summary = false;
    drawMap();
}

void MapView::toggleShiftLayer() {
    m_ctx.lesson.ShiftLayer = !m_ctx.lesson.ShiftLayer;
    drawMap();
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
    emit addedToSummary();
    if (nextExercise > 0 && student > 0)
        store.finishPass(student);
    m_ctx.dialogs.information(AddedText);
}

void MapView::showKeyboardMap() {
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
