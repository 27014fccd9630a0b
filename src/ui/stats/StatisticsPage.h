#pragma once

#include "StatsServices.h"

#include <QWidget>

class FormBinder;
class KeyboardMapWidget;
class QPushButton;

// The tab tbsh2 "Статистика": the keyboard map with its four view buttons, and the assessment
// of the last exercise (norm and result side by side, the verdict box RichEdit1).
class StatisticsPage : public QWidget {
    Q_OBJECT
public:
    // Joins `binder`, the window's mirror of the form model, with its controls.
    StatisticsPage(const StatsServices& services, FormBinder& binder, QWidget* parent = nullptr);

    KeyboardMapWidget* map() const { return m_map; }

private:
    QPushButton* addButton(ControlName name, const QString& text, const QRect& geometry);
    void addAssessment();

    StatsServices m_services;
    FormBinder& m_binder;
    KeyboardMapWidget* m_map = nullptr;
};
