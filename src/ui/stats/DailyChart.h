#pragma once

#include <QDate>
#include <QVector>
#include <QWidget>

class QPainter;
class Table;

// A picture of the student's days beside the per-day grid: the day's average speed as bars
// (characters per minute, left axis) and its share of errors as a line (percent, right axis),
// one day after another in the order of the grid's rows. It follows the per-day table's view.
class DailyChart : public QWidget {
    Q_OBJECT
public:
    struct Day {
        QDate date;
        double speed = 0;
        double errorShare = 0;
        bool typed = false; // a day without characters has no share of errors
    };

    explicit DailyChart(Table& days, QWidget* parent = nullptr);

    const QVector<Day>& days() const { return m_days; }
    // Reads the rows of the view again (the table signals it; tests may call it).
    void reload();

    // The month and day of a date in the user's short form, without the year ("02.03").
    static QString dayText(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The reach of both axes over the plot, and where each day stands.
    struct Scale {
        QRect plot;
        int ticks = 1; // grid lines above the bottom, shared by both axes
        double speedStep = 0, speedTop = 0;
        double errorStep = 0, errorTop = 0;
        double dayStep = 0; // pixels per day
        double ySpeed(double v) const { return plot.bottom() - v / speedTop * plot.height(); }
        double yError(double v) const { return plot.bottom() - v / errorTop * plot.height(); }
        double dayCentre(int i) const { return plot.left() + dayStep * (i + 0.5); }
    };
    Scale scale() const;
    void drawFrameAndTitle(QPainter& p) const;
    void drawLegend(QPainter& p) const;
    void drawGrid(QPainter& p, const Scale& s) const;
    void drawBars(QPainter& p, const Scale& s) const;
    void drawErrorLine(QPainter& p, const Scale& s) const;
    void drawAxesAndDates(QPainter& p) const;

    QRect plotRect() const;
    int dayAt(const QPoint& point) const;

    Table& m_table;
    QVector<Day> m_days;
};
