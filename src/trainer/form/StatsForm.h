#pragma once

#include "platform/ControlName.h"
#include "stats/DetailedStats.h"
#include "stats/MapView.h"

#include <QObject>
#include <QString>
#include <QVector>

class FormModel;
class DailyStats;
class WeakSpots;

// The statistics tabs on the window's controls: writes what the keyboard map, the detailed
// tables, the per-day totals and the weak spots show into the form model under the controls'
// names, and turns the detailed tab's radio buttons into choices of its sort and finger filter.
class StatsForm : public QObject {
    Q_OBJECT
public:
    StatsForm(FormModel& form, MapView& map, DetailedStats& detailed, DailyStats& daily, WeakSpots& weak,
              QObject* parent = nullptr);

    // The start state of the statistics controls.
    void initControls();
    // A click of one of the detailed tab's 36 radio buttons; false for another name.
    bool click(ControlName name);

    // The controls of one map entry (KeyboardMap's entry order): its character, three value
    // labels and the frame that covers an untyped key; the space bar has a frame that is never
    // filled and no character.
    struct EntryNames {
        ControlName character;
        ControlName clicks;
        ControlName errors;
        ControlName time;
        ControlName frame;
    };
    static EntryNames entryNames(int entry);
    // A fixed text of the map: its legend lines and the caption before the title.
    struct MapText {
        ControlName name;
        QString text;
    };
    static const QVector<MapText>& legend();
    static MapText titleCaption();
    static QString titleText(MapTitle title);
    // Captions of the two view buttons: what a click will show.
    static const QString ShowRelative; // btnAbsOtn: a click asks for the relative view
    static const QString ShowAbsolute; // btnAbsOtn: a click asks for the absolute view
    static const QString ShowSummary;  // btnTblStat: the map is on the current exercise
    static const QString ShowCurrent;  // btnTblStat: the map is on the summary

    // The detailed tab's four groups of radio buttons and the buttons, each naming the table
    // and the sort or finger filter (an index into DetailedStats::sorts() or fingers()) it chooses.
    struct RadioGroup {
        ControlName name;
        QString caption;
        QString headerLine; // the line above the buttons
        DetailedTable table;
        bool sorts = false;
    };
    struct RadioButton {
        ControlName name;
        ControlName group;
        QString caption;
        DetailedTable table;
        bool sort = false;
        int option = 0;
    };
    static const QVector<RadioGroup>& radioGroups();
    static const QVector<RadioButton>& radioButtons();

    // The per-day totals line: "Всего:", then time, characters, speed, errors, share of errors.
    static const QVector<ControlName>& totalLabels();

private:
    void showPicture();
    void showChoices();
    void showTotals();

    FormModel& m_form;
    MapView& m_map;
    DetailedStats& m_detailed;
    DailyStats& m_daily;
    WeakSpots& m_weak;
};
