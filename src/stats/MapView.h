#pragma once

#include "KeyboardMap.h"

#include <QObject>
#include <QString>
#include <QVector>

struct Context;
class Table;

// What the map is titled with: the current exercise in absolute or relative figures, or the summary.
enum class MapTitle { Absolute, Relative, Summary };

// What the keyboard map shows, as values: the figures of every entry (KeyboardMap's entry
// order), the title, and the two choices of the view.
struct MapPicture {
    QVector<KeyFigures> entries;
    MapTitle title = MapTitle::Absolute;
    bool relative = false; // relative figures shown: the view's next step is the absolute ones
    bool summary = false;  // the summary chosen: the source's next step is the current exercise
};

// The views of the keyboard map on the statistics tab: the current exercise (absolute or
// relative) and the summary, in the lower or the shifted layer; adding the current exercise to
// the summary; bringing the derived per-key fields up to date when the tab is shown. The table
// read (StatSource) and the layer (ShiftLayer) are kept in the lesson's state, the rest here.
class MapView : public QObject {
    Q_OBJECT
public:
    explicit MapView(Context& ctx, QObject* parent = nullptr);

    const MapPicture& picture() const { return m_picture; }

    // Draws the map from bukva2.db (StatSource "urok") or bukva.db ("summa").
    void drawMap();
    // A finished exercise: its own absolute figures, from the current-exercise table.
    void showExerciseMap();
    // Between absolute and relative figures (relative ones only for the current exercise).
    void toggleRelative();
    // Between the current exercise and the summary; either is shown in absolute figures.
    void toggleSource();
    // Between the lower and the shifted layer of the keys.
    void toggleShiftLayer();
    // The user adds the current exercise to the summary.
    void addExerciseToSummary() { addToSummary(0); }
    // Adds the current exercise to the summary; with `nextExercise` above 0 (a passed exercise
    // of the base), also moves the student on to that exercise, all in one change.
    void addToSummary(int nextExercise);
    // The tab is shown: the derived fields brought up to date, both tables in creation order.
    void showKeyboardMap();

    static const QString EmptySummaryText;
    static const QString AddedText;

signals:
    // The picture changed (also when a step failed half way: what was drawn is shown).
    void pictureChanged();
    // The exercise went into the summary: it cannot be added again.
    void addedToSummary();

private:
    void drawCurrent();
    void showCounts(int entry, const Table& table);
    void drawSummary();
    void showRelative();
    // Moves a cursor that stands on the student's first row to the first row of the layer.
    void skipToLayer(Table& table);
    // time2 := time / summa and error2 := error / summa * 100, both rounded to two decimals,
    // on every row of the view whose summa is not 0; returns the sum of summa.
    qint64 updateDerived(Table& table);

    Context& m_ctx;
    MapPicture m_picture;
    // The current exercise's counts of each entry, as the absolute view drew them.
    struct Counts {
        qint64 summa = 0;
        qint64 error = 0;
        double time = 0; // seconds, summed
    };
    QVector<Counts> m_counts;
};
