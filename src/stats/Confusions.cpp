/*
 * Reads a student's confusions of one scope, works out each one's share of the wrong keys recorded
 * at its expected character, and sorts them most frequent first. The text side, cells and topLine,
 * shows characters through KeyRows::shown and numbers through Format.
 */
#include "Confusions.h"

#include "platform/Format.h"
#include "store/KeyRows.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"

#include <QHash>
#include <algorithm>

namespace Confusions {

QVector<ConfusionRow> read(TableStore& store, const QString& id, int scope) {
    Table& t = store.tblconfusion;
    t.setFilter(WeakRows::filter(id, scope));
    QVector<ConfusionRow> rows;
    rows.reserve(t.recordCount());
    QHash<QChar, qint64> perKey;
    for (int row = 0; row < t.recordCount(); ++row) {
        ConfusionRow r;
        r.expected = t.value(row, ConfusionField::Expected).toString().front();
        r.typed = t.value(row, ConfusionField::Typed).toString().front();
        r.count = t.value(row, ConfusionField::Count).toLongLong();
        // All counts of an expected character are summed before any share is taken: о→а 3 times
        // and о→е once give 75.00 and 25.00.
        perKey[r.expected] += r.count;
        rows << r;
    }
    for (ConfusionRow& r : rows) {
        const qint64 all = perKey.value(r.expected);
        r.share = all > 0 ? Format::rounded(100.0 * r.count / all, 2) : 0;
    }
    // The tie-breaks on the expected and then the typed character make the order fixed for
    // distinct pairs.
    std::sort(rows.begin(), rows.end(), [](const ConfusionRow& a, const ConfusionRow& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.expected != b.expected)
            return a.expected < b.expected;
        return a.typed < b.typed;
    });
    return rows;
}

QString shown(QChar c) {
    return KeyRows::shown(c);
}

QStringList titles() {
    return {QStringLiteral("Нужно"), QStringLiteral("Нажато"), QStringLiteral("Раз"),
            QStringLiteral("% ошибок клавиши")};
}

QVector<QStringList> cells(const QVector<ConfusionRow>& rows) {
    QVector<QStringList> out;
    out.reserve(rows.size());
    for (const ConfusionRow& r : rows)
        out << QStringList{shown(r.expected), shown(r.typed), QString::number(r.count),
                           Format::fixed(r.share, 2)};
    return out;
}

QString topLine(const QVector<ConfusionRow>& rows) {
    QStringList parts;
    // Three at most, each as "о→а (3)"; with no rows the line ends in "нет".
    for (int i = 0; i < rows.size() && i < 3; ++i)
        parts << QStringLiteral("%1→%2 (%3)")
                     .arg(shown(rows[i].expected), shown(rows[i].typed))
                     .arg(rows[i].count);
    return QStringLiteral("Частые ошибки: ") +
           (parts.isEmpty() ? QStringLiteral("нет") : parts.join(QStringLiteral(", ")));
}

} // namespace Confusions
