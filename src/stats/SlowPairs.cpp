/*
 * Reads a student's pair timings under one scope's filter and keeps only pairs typed at least
 * MinCount times. It sorts them slowest first and cuts the list to `limit`. cells formats each
 * row, showing a space as an open box.
 */
#include "SlowPairs.h"

#include "platform/Format.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"

#include <algorithm>

namespace SlowPairs {

QVector<PairRow> read(TableStore& store, const QString& id, int scope, int limit) {
    Table& t = store.tblpairs;
    t.setFilter(WeakRows::filter(id, scope));
    QVector<PairRow> rows;
    for (int row = 0; row < t.recordCount(); ++row) {
        const qint64 count = t.value(row, PairField::Summa).toLongLong();
        // Dropping rare pairs also keeps count above zero for the division that gives the mean.
        if (count < MinCount)
            continue;
        rows << PairRow{t.value(row, PairField::Pair).toString(), count,
                        t.value(row, PairField::Time).toDouble() / count};
    }
    std::sort(rows.begin(), rows.end(), [](const PairRow& a, const PairRow& b) {
        // Ties in mean time fall back to the pair's text, so the order is the same on every read;
        // for example, "ст" at 0.41 s comes before "ао" at 0.30 s, and two pairs at 0.30 s are
        // sorted as "ао" then "ст".
        return a.mean != b.mean ? a.mean > b.mean : a.pair < b.pair;
    });
    // Cutting happens after the sort, so what remains is the slowest `limit` pairs.
    if (rows.size() > limit)
        rows.resize(limit);
    return rows;
}

QStringList titles() {
    // The times of the pairs leave out pauses (see ConfusionRecorder::LongestPairSeconds).
    return {QStringLiteral("Пара"), QStringLiteral("Раз"), QStringLiteral("Ср. время без пауз")};
}

QVector<QStringList> cells(const QVector<PairRow>& rows) {
    QVector<QStringList> out;
    out.reserve(rows.size());
    for (const PairRow& r : rows) {
        QString pair;
        for (QChar c : r.pair)
            pair += c == QLatin1Char(' ') ? QChar(0x2423) : c; // the open box shows the space
        out << QStringList{pair, QString::number(r.count), Format::fixed(r.mean, 3)};
    }
    return out;
}

} // namespace SlowPairs
