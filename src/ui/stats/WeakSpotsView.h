#pragma once

#include <QWidget>

class QTableView;
class TextGridModel;
class WeakSpots;

// The detailed tab's second face: "Частые ошибки" and "Медленные переходы", of the summary above
// and of the current exercise below.
class WeakSpotsView : public QWidget {
    Q_OBJECT
public:
    WeakSpotsView(WeakSpots& weak, QWidget* parent = nullptr);

    QList<QTableView*> grids() const;

private:
    QTableView* addGrid(const QString& name, const QString& title, const QRect& geometry,
                        TextGridModel* model);
    void showTables();

    WeakSpots& m_weak;
    TextGridModel* m_confusions = nullptr;
    TextGridModel* m_confusions2 = nullptr;
    TextGridModel* m_pairs = nullptr;
    TextGridModel* m_pairs2 = nullptr;
};
