#pragma once

#include "GridColumn.h"
#include "platform/ControlName.h"

#include <QRect>
#include <QString>
#include <QVector>

struct Context;
class Table;

// A radio button of the four groups beside the detailed tables.
struct StatsRadioButton {
    ControlName name;
    ControlName group;
    QString caption;
    int left = 0;
    int top = 0;
    QString indexName; // sort buttons
    int finger = -1;   // finger buttons: 1..8, 0 for "ВСЕ"; -1 for sort buttons
};

struct StatsRadioGroup {
    ControlName name;
    QString caption;
    QRect geometry;
    QString headerLine;   // the navy line above the buttons
    bool summary = false; // acts on bukva.db (gr) rather than bukva2.db (gr2)
};

// The tab tbsh4: the student's typed characters in the summary (gr over bukva.db) and in
// the current exercise (gr2 over bukva2.db), each with a sort group and a finger group.
// A sort button chooses its table's index, a finger button its filter; the two combine.
class DetailedStats {
public:
    explicit DetailedStats(Context& ctx);

    void tbsh4Show();
    void tbsh4Exit();

    // Sorts of the current-exercise table.
    void rbtn1Click();
    void rbtn2Click();
    void rbtn3Click();
    void rbtn4Click();
    void rbtn5Click();
    void rbtn6Click();
    void rbtn7Click();
    void rbtn8Click();
    void rbtn9Click();
    // Fingers of the current-exercise table.
    void LMDRadioButton1Click();
    void LMDRadioButton2Click();
    void LMDRadioButton3Click();
    void LMDRadioButton4Click();
    void LMDRadioButton5Click();
    void LMDRadioButton6Click();
    void LMDRadioButton7Click();
    void LMDRadioButton8Click();
    void LMDRadioButton9Click();
    // Sorts of the summary table.
    void LMDRadioButton10Click();
    void LMDRadioButton11Click();
    void LMDRadioButton12Click();
    void LMDRadioButton13Click();
    void LMDRadioButton14Click();
    void LMDRadioButton15Click();
    void LMDRadioButton16Click();
    void LMDRadioButton17Click();
    void LMDRadioButton18Click();
    // Fingers of the summary table.
    void LMDRadioButton19Click();
    void LMDRadioButton20Click();
    void LMDRadioButton21Click();
    void LMDRadioButton22Click();
    void LMDRadioButton23Click();
    void LMDRadioButton24Click();
    void LMDRadioButton25Click();
    void LMDRadioButton26Click();
    void LMDRadioButton27Click();

    // Runs the click handler of one of the 36 buttons; false for another name.
    bool click(ControlName name);

    // The start state: the finger legend, no button selected.
    void initControls();

    // The six columns of gr and gr2, and whether the window has set them up in this run.
    static const QVector<GridColumn>& columns();
    bool columnsCreated() const { return m_columnsCreated; }
    static const QString& headings(); // Memo1/Memo2, for a grid without settable titles

    static const QVector<StatsRadioGroup>& groups();
    static const QVector<StatsRadioButton>& buttons();
    static const QString& fingerLegend(); // Label22

private:
    void select(const StatsRadioButton& button);
    Table& tableOf(const StatsRadioButton& button);

    Context& m_ctx;
    bool m_columnsCreated = false;
};
