#pragma once

#include <QWidget>

class Table;
class QLineEdit;
class QScrollBar;
class QFrame;

// The student list dbcngriduser: four record panels over the rows of user.db, each with the
// name (bold, underlined) above the speed, arrhythmia and error norms and the exercise number.
// The panel of the current row is highlighted; a click on a panel picks its row.
class StudentList : public QWidget {
    Q_OBJECT
public:
    explicit StudentList(QWidget* parent = nullptr);

    // Follows this table's rows and current row; nullptr detaches.
    void setTable(Table* table);
    int topRow() const { return m_top; }
    static constexpr int Panels = 4;
    static constexpr int PanelHeight = 55;

signals:
    void rowPicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Panel {
        QFrame* frame = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* values[4] = {};
    };
    void refresh();
    void scrollTo(int row);
    int rowCount() const;

    Table* m_table = nullptr;
    Panel m_panels[Panels];
    QScrollBar* m_scroll = nullptr;
    int m_top = 0;
    int m_current = -1;
};
