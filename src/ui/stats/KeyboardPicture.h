#pragma once

#include "platform/Color.h"

#include <QRect>
#include <QSize>

// The pixel layout of the keyboard pictures: where the 47 character keys of the statistics map
// stand (face, value labels, edge frame), the space bar, the legend and the title, their fonts
// and colours; and the lesson keyboard, which puts the same keys in rows packed without the
// value lines and completes them with the space bar, both Shift keys and Enter.
namespace KeyboardPicture {

constexpr int FaceSize = 50;
constexpr int CharacterFontPixels = 13; // bold
constexpr int ValueFontPixels = 11;

// Key k (1..47) of the map: its keyboard row (1..4) and the lefts of its face, labels and frame.
struct KeyPlace {
    int row = 0;
    int faceLeft = 0;
    int labelsLeft = 0;
    int edgeLeft = 0;
};
const KeyPlace& place(int k);
int rowTop(int keyboardRow); // 20, 100, 180, 260: face and frame stand here

QRect faceRect(int k);
QRect frameRect(int k);
// Tops of the character above the face and of the three value lines inside it.
int characterTop(int k);
int clicksTop(int k);
int errorsTop(int k);
int timeTop(int k);

// Face colour of fingers 1..8.
Color fingerColor(int finger);
Color filledFrameColor();

// The space bar: its frame and the ground of its three value labels.
QRect spaceFrameRect();
constexpr int SpaceLabelsLeft = 343;
constexpr int SpaceClicksTop = 316;
constexpr int SpaceErrorsTop = 328;
constexpr int SpaceTimeTop = 340;
Color spaceLabelColor();

// The legend left of keyboard row 3, its lines one under another; the caption and the title
// (red, bold italic) above the keys.
QRect legendFrameRect();
QPoint legendLine(int line); // 0..2
QPoint titleCaptionPlace();
QPoint titlePlace();

// The lesson keyboard (LessonKeyboard's keys, its finger caption), before it is scaled.
QRect lessonKeyRect(int key);
QRect lessonFingerCaptionRect();
QSize lessonSize();

} // namespace KeyboardPicture
