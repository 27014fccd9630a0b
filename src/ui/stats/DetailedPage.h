#pragma once

#include "StatsServices.h"

#include <QWidget>

class FormBinder;
class QPushButton;
class QTableView;
class WeakSpotsView;

// The tab tbsh4 "Развернутая статистика": the summary (gr over bukva.db) and the current exercise
// (gr2 over bukva2.db) as read-only grids, the finger legend between them, and beside them the
// four groups of radio buttons that sort and filter each table.
class DetailedPage : public QWidget {
    Q_OBJECT
public:
    // Joins `binder`, the window's mirror of the form model, with its controls.
    DetailedPage(const StatsServices& services, FormBinder& binder, QWidget* parent = nullptr);

    QTableView* summaryGrid() const { return m_gr; }
    QTableView* exerciseGrid() const { return m_gr2; }
    // The grids the user sees now: the two per-character tables, or the four of the weak spots.
    QList<QTableView*> shownGrids() const;
    // Switches between the per-character tables and the weak spots.
    void toggleWeakSpots();

private:
    void addGroups();
    void addWeakSpots();

    StatsServices m_services;
    FormBinder& m_binder;
    QTableView* m_gr = nullptr;
    QTableView* m_gr2 = nullptr;
    WeakSpotsView* m_weak = nullptr;
    QPushButton* m_weakToggle = nullptr;
};
