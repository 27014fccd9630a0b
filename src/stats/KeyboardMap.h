#pragma once

#include "platform/Color.h"
#include "platform/ControlName.h"

#include <QRect>
#include <QString>
#include <QVector>

struct Context;

// One character key of the keyboard picture: where its face, labels and edge frame stand,
// and which rows of the per-key tables it shows.
struct MapKey {
    int key = 0;  // 1..47
    int row = 0;  // keyboard row 1..4
    QString face; // name of the face rectangle ("Shape46")
    int faceLeft = 0;
    int labelsLeft = 0;
    int edgeLeft = 0;
    int top = 0;    // top of the keyboard row: face and frame stand here
    int finger = 0; // 1..8
    Color faceColor;

    ControlName characterLabel() const; // L(4k-3)
    ControlName clicksLabel() const;    // L(4k-2)
    ControlName errorsLabel() const;    // L(4k-1)
    ControlName timeLabel() const;      // L(4k)
    ControlName frame() const;          // dr k
    QRect faceRect() const { return {faceLeft, top, 50, 50}; }
    QRect frameRect() const { return {edgeLeft, top, 50, 50}; }
    int characterLabelTop() const { return top - 16; }
    int clicksLabelTop() const { return top + 4; }
    int errorsLabelTop() const { return top + 16; }
    int timeLabelTop() const { return top + 28; }
};

// A fixed text of the picture (legend, the caption before the title).
struct MapText {
    ControlName name;
    QString text;
    int left = 0;
    int top = 0;
};

// The clicks, errors and time labels of one map entry (a key or the space bar).
struct MapEntry {
    ControlName clicks;
    ControlName errors;
    ControlName time;
};

// The keyboard picture of the statistics tab as data: 47 keys in four rows and the space bar,
// the names of their labels and frames, their places and colours, and the rule that ties a key
// to its rows in bukva.db / bukva2.db. The label texts and the frames' Filled flags live in the
// form model under the element names; the window paints from both.
class KeyboardMap {
public:
    explicit KeyboardMap(Context& ctx);

    static constexpr int KeyCount = 47;
    static constexpr int FaceSize = 50;
    static constexpr int CharacterFontPixels = 13; // bold
    static constexpr int ValueFontPixels = 11;

    static const QVector<MapKey>& keys(); // key k at index k-1
    static const MapKey& key(int k);
    static Color fingerColor(int finger); // face colour of fingers 1..8
    static int rowTop(int keyboardRow);   // 20, 100, 180, 260

    // 1-based row, in creation order, of the student's per-key rows that key k shows;
    // the space bar always shows the last row.
    static int tableRow(int k, bool shiftLayer) { return shiftLayer ? KeyCount + k : k; }
    static constexpr int SpaceTableRow = 95;

    // The space bar: frame LMDDrawEdge48 (never filled) with three value labels.
    static ControlName spaceFrame() { return Ctl::LMDDrawEdge48; }
    static QRect spaceFrameRect() { return {336, 312, 149, 45}; }
    static MapEntry spaceEntry();
    static constexpr int SpaceLabelsLeft = 343;
    static constexpr int SpaceClicksTop = 316;
    static constexpr int SpaceErrorsTop = 328;
    static constexpr int SpaceTimeTop = 340;
    static Color spaceLabelColor() { return Color::system(Color::ScrollBar); }
    static Color filledFrameColor() { return Color::system(Color::ButtonFace); }

    // The 48 entries in key order, the space bar last.
    static const QVector<MapEntry>& entries();

    // Legend left of keyboard row 3, and the caption before the title lbl1.
    static ControlName legendFrame() { return Ctl::LMDDrawEdge1; }
    static QRect legendFrameRect() { return {0, 180, 97, 49}; }
    static const QVector<MapText>& legend();
    static MapText titleCaption(); // LMDSimpleLabel22, bold italic
    static ControlName titleLabel() { return Ctl::lbl1; }
    static constexpr int TitleLeft = 164; // red, bold italic
    static constexpr int TitleTop = 72;

    // The only operations of the statistics logic on the picture.
    void setLabel(ControlName name, const QString& text);
    QString label(ControlName name) const;
    void setFilled(int k, bool filled);
    bool isFilled(int k) const;

    // The start state: no frame filled, placeholder texts in every label.
    void initControls();

private:
    Context& m_ctx;
};
