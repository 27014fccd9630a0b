/*
 * Turns one student's row in the student table and that student's kept lessons into a chart's
 * figures, and picks round scales to draw them on. read finds the student by scanning the rows. It
 * then reads the lessons inside keepingView, so the lessons table's view is put back afterwards,
 * and numbers the points from 1 in the order they were read. The reach methods give the top each
 * scale must cover. scaleFor turns such a top into a step and a tick count.
 */
#include "Progress.h"

#include "KeptView.h"
#include "store/TableStore.h"

#include <algorithm>
#include <cmath>

namespace Progress {

double Chart::speedReach() const {
    double top = double(norms.speed);
    for (const Point& p : points)
        top = std::max(top, p.speed());
    return top;
}

double Chart::errorReach() const {
    double top = double(norms.errors);
    for (const Point& p : points)
        top = std::max(top, p.errorShare());
    return top;
}

double Chart::percentReach() const {
    // The per-cent scale starts from errorReach, so one top covers both per-cent norms and both
    // series of the points.
    double top = std::max(errorReach(), double(norms.arrhythmia));
    for (const Point& p : points)
        top = std::max(top, p.arrhythmia());
    return top;
}

std::optional<Chart> read(TableStore& store, qint64 idUser) {
    Table& users = store.tbluser;
    std::optional<Chart> chart;
    // Read by row, not by moving the cursor: the window's student stays where it is.
    for (int i = 0; i < users.recordCount(); ++i) {
        if (users.value(i, UserField::IdUser).toLongLong() != idUser)
            continue;
        chart = Chart{idUser,
                      users.value(i, UserField::User).toString(),
                      {users.value(i, UserField::Skorost).toLongLong(),
                       users.value(i, UserField::Aritm).toLongLong(),
                       users.value(i, UserField::Error).toLongLong()},
                      {}};
        break;
    }
    // With no row for that id, the empty optional goes back and the lessons table is never
    // touched.
    if (!chart)
        return chart;
    const QVector<LessonRows::Row> rows =
        keepingView(store.tbllessons, [&] { return LessonRows::read(store, idUser); });
    chart->points.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        chart->points.append(Point{i + 1, rows[i]});
    return chart;
}

Scale scaleFor(double reach, int ticks) {
    ticks = std::max(ticks, 1);
    // A reach of 0 or less takes a raw step of 1, so log10 never sees zero or a negative number.
    const double raw = reach > 0 ? reach / ticks : 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // raw / power lies in [1, 10), so a raw step above 5 times the power falls through to 10 times
    // it; for example, reach 700 in 1 tick gives raw 700, power 100, step 1000.
    double step = 10 * power;
    // The first multiplier that reaches raw wins; for example, reach 730 in 5 ticks gives raw 146
    // and power 100, and 1 × 100 < 146 ≤ 2 × 100, so the step is 200 and the top is 1000.
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
        // A little slack so that a reach exactly on a step does not jump to the next one.
        if (m * power * (1 + 1e-9) >= raw) {
            step = m * power;
            break;
        }
    }
    return {step, ticks};
}

} // namespace Progress
