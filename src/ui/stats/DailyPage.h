#pragma once

#include "StatsServices.h"

#include <QWidget>

class FormBinder;
class DailyChart;
class ProgressChart;
class QPushButton;
class QTableView;

// The tab tbsh5 "Статистика по дням": the student's days in gr3 with the totals line under its
// columns, and beside them a chart of the same days (speed and share of errors). A button under
// the chart turns the page to the student's progress lesson by lesson, and back.
class DailyPage : public QWidget {
    Q_OBJECT
public:
    // Joins `binder`, the window's mirror of the form model, with its controls.
    DailyPage(const StatsServices& services, FormBinder& binder, QWidget* parent = nullptr);

    QTableView* grid() const { return m_gr3; }
    DailyChart* chart() const { return m_chart; }
    ProgressChart* progress() const { return m_progress; }
    // Between the days and the lessons; the lessons are read again each time they are shown.
    void toggleProgress();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readProgress();

    StatsServices m_services;
    FormBinder& m_binder;
    QTableView* m_gr3 = nullptr;
    DailyChart* m_chart = nullptr;
    ProgressChart* m_progress = nullptr;
    QPushButton* m_progressToggle = nullptr;
};
