#pragma once

#include "KeyboardMap.h"

#include <QString>

struct Context;
class Table;

// The views of the keyboard map on the statistics tab tbsh2: the current exercise (absolute
// or relative) and the summary, in the lower or the shifted layer; adding the current exercise
// to the summary; bringing the derived per-key fields up to date when the tab is shown.
// The view's state is StatSource, ShiftLayer and the captions of btnTblStat and btnAbsOtn.
class MapView {
public:
    explicit MapView(Context& ctx);

    KeyboardMap& map() { return m_map; }

    // Draws the map from bukva2.db (StatSource "urok") or bukva.db ("summa").
    void StatUrok();

    void btnAbsOtnClick();
    void btnTblStatClick();
    void btnShiftClick();
    void btnAddStatClick();
    // Adds the current exercise to the summary; with `nextExercise` above 0 (a passed exercise
    // of the base), also moves the student on to that exercise, all in one change.
    void addToSummary(int nextExercise);
    void tbsh2Show();

    // The start state: map placeholders, button captions, btnAddStat hidden.
    void initControls();

    // Captions of the two view buttons and titles of lbl1.
    static const QString ShowRelative; // btnAbsOtn: a click asks for the relative view
    static const QString ShowAbsolute; // btnAbsOtn: a click asks for the absolute view
    static const QString ShowSummary;  // btnTblStat: the map is on the current exercise
    static const QString ShowCurrent;  // btnTblStat: the map is on the summary
    static const QString TitleAbsolute;
    static const QString TitleRelative;
    static const QString TitleSummary;
    static const QString EmptySummaryText;
    static const QString AddedText;

private:
    void drawCurrent();
    void drawSummary();
    void showRelative();
    // Moves a cursor that stands on the student's first row to the first row of the layer.
    void skipToLayer(Table& table);
    // time2 := time / summa and error2 := error / summa * 100, both rounded to two decimals,
    // on every row of the view whose summa is not 0; returns the sum of summa.
    qint64 updateDerived(Table& table);

    Context& m_ctx;
    KeyboardMap m_map;
};
