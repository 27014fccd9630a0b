#pragma once

#include "GridColumn.h"

#include <QObject>
#include <QString>
#include <QVector>

struct Context;
class Table;

// The two tables of the detailed statistics: the summary (bukva.db) and the current exercise
// (bukva2.db).
enum class DetailedTable { Summary, Exercise };

// A sort of a table: its caption and the index it chooses.
struct DetailedSort {
    QString caption;
    QString indexName;
};

// A finger filter of a table: its caption and the finger it keeps (1..8; 0 for every finger).
struct DetailedFinger {
    QString caption;
    int finger = 0;
};

// The sort and the finger filter chosen for one table, as indexes into sorts() and fingers();
// -1 while none has been chosen since the tab was shown.
struct DetailedChoice {
    int sort = -1;
    int finger = -1;
    friend bool operator==(const DetailedChoice&, const DetailedChoice&) = default;
};

// The detailed statistics tab: the student's typed characters in the summary and in the current
// exercise, each table with a sort and a finger filter. A sort chooses its table's index, a
// finger its filter; the two combine.
class DetailedStats : public QObject {
    Q_OBJECT
public:
    explicit DetailedStats(Context& ctx, QObject* parent = nullptr);

    // The tab is shown: both tables on the student's typed characters, nothing chosen.
    void showTables();
    // The tab is left: both tables back in creation order.
    void leaveTables();

    // Sorts `table` by sorts()[sort], or keeps only the finger of fingers()[finger].
    void sortBy(DetailedTable table, int sort);
    void showFinger(DetailedTable table, int finger);
    DetailedChoice choice(DetailedTable table) const;

    // The nine sorts (four ascending, the finger order, four descending) and the nine finger
    // filters (left hand, right hand from the index finger, then every finger).
    static const QVector<DetailedSort>& sorts();
    static const QVector<DetailedFinger>& fingers();

    // The six columns of both tables, and whether the window has set them up in this run.
    static const QVector<GridColumn>& columns();
    bool columnsCreated() const { return m_columnsCreated; }
    static const QString& headings();     // for a grid without settable titles
    static const QString& fingerLegend(); // the fingers' numbers, under the summary

signals:
    void choiceChanged();

private:
    Table& tableOf(DetailedTable table);
    DetailedChoice& choiceOf(DetailedTable table);

    Context& m_ctx;
    DetailedChoice m_summary;
    DetailedChoice m_exercise;
    bool m_columnsCreated = false;
};
