/*
 * Turns a key number into pixel positions for the keyboard pictures. A table of KeyPlace entries,
 * indexed by key minus one, gives each key's row and its lefts. rowTop turns the row into a top,
 * from which the face, the frame and the four text tops are derived. The lesson keyboard reuses
 * the same lefts but stacks its rows with lessonRowTop. It adds the space bar, both Shift keys and
 * Enter, whose rectangles are computed from neighbouring keys. Face colours come per finger,
 * either from system colours or from fixed ones.
 */
#include "KeyboardPicture.h"

#include "stats/KeyboardMap.h"
#include "stats/LessonKeyboard.h"

namespace KeyboardPicture {

namespace {

// The picture's layout, key by key.
constexpr KeyPlace places[KeyboardMap::KeyCount] = {
    {1, 1, 4, 1},       {1, 51, 55, 52},    {1, 102, 106, 103}, {1, 153, 157, 154}, {1, 204, 208, 204},
    {1, 255, 259, 255}, {1, 306, 310, 306}, {1, 357, 361, 357}, {1, 408, 412, 408}, {1, 459, 463, 459},
    {1, 510, 514, 510}, {1, 561, 565, 561}, {1, 612, 616, 612}, {1, 663, 667, 663}, {2, 81, 84, 81},
    {2, 132, 135, 132}, {2, 183, 186, 183}, {2, 234, 237, 234}, {2, 285, 288, 285}, {2, 336, 339, 336},
    {2, 387, 390, 387}, {2, 438, 441, 438}, {2, 489, 492, 489}, {2, 540, 543, 540}, {2, 591, 594, 591},
    {2, 642, 645, 642}, {3, 100, 104, 100}, {3, 151, 155, 152}, {3, 202, 206, 203}, {3, 253, 257, 254},
    {3, 304, 308, 305}, {3, 355, 359, 356}, {3, 406, 410, 407}, {3, 457, 461, 458}, {3, 508, 512, 509},
    {3, 559, 563, 560}, {3, 610, 614, 611}, {4, 130, 132, 130}, {4, 181, 183, 181}, {4, 232, 234, 232},
    {4, 283, 285, 283}, {4, 334, 336, 334}, {4, 385, 387, 385}, {4, 436, 438, 436}, {4, 487, 489, 487},
    {4, 538, 540, 538}, {4, 589, 591, 589},
};

// The lesson's rows of faces are packed one under another: its keys carry no value lines above them.
constexpr int LessonRowPitch = 54;
constexpr int LessonFirstRowTop = 2;

// Rows stand 54 apart from a top of 2, so the 50-pixel faces keep 4 pixels between them; row 3
// gives 2 + 54 * 2 = 110, where the map's rowTop(3) gives 180.
int lessonRowTop(int keyboardRow) {
    return LessonFirstRowTop + LessonRowPitch * (keyboardRow - 1);
}

} // namespace

// k must be 1..KeyboardMap::KeyCount; the table is indexed from zero.
const KeyPlace& place(int k) {
    return places[k - 1];
}

// Rows stand 80 apart, so each 50-pixel face leaves a 30-pixel gap under it, and the next row's
// character sits in that gap, 16 above its face.
int rowTop(int keyboardRow) {
    return 20 + 80 * (keyboardRow - 1);
}

// Face and frame share top and size and differ only in their left; key 2 has its face at x 51 and
// its frame at 52.
QRect faceRect(int k) {
    return {place(k).faceLeft, rowTop(place(k).row), FaceSize, FaceSize};
}

QRect frameRect(int k) {
    return {place(k).edgeLeft, rowTop(place(k).row), FaceSize, FaceSize};
}

// The character stands 16 above the face top, and the value lines stand 4, 16 and 28 below it, 12
// apart inside the face; key 15 in row 2 gives 84, 104, 116 and 128.
int characterTop(int k) {
    return rowTop(place(k).row) - 16;
}
int clicksTop(int k) {
    return rowTop(place(k).row) + 4;
}
int errorsTop(int k) {
    return rowTop(place(k).row) + 16;
}
int timeTop(int k) {
    return rowTop(place(k).row) + 28;
}

// Fingers 1 and 7 take system colours, so they follow the platform's palette; any other number
// outside 2..6, 8 among them, gets white.
Color fingerColor(int finger) {
    switch (finger) {
    case 1:
        return Color::system(Color::Desktop);
    case 2:
        return Colors::Olive;
    case 3:
        return Colors::Lime;
    case 4:
        return Colors::Aqua;
    case 5:
        return Colors::Yellow;
    case 6:
        return Colors::Fuchsia;
    case 7:
        return Color::system(Color::InfoBackground);
    default:
        return Colors::White;
    }
}

Color filledFrameColor() {
    return Color::system(Color::ButtonFace);
}

QRect spaceFrameRect() {
    return {336, 312, 149, 45};
}

Color spaceLabelColor() {
    return Color::system(Color::ScrollBar);
}

QRect legendFrameRect() {
    return {0, 180, 97, 49};
}

QPoint legendLine(int line) {
    return {4, 184 + 12 * line};
}

QPoint titleCaptionPlace() {
    return {12, 72};
}

QPoint titlePlace() {
    return {164, 72};
}

// Keys 1..47 keep their map lefts under the packed row tops. Other numbers are matched against
// LessonKeyboard's keys, and an unknown one gives an empty rectangle.
QRect lessonKeyRect(int key) {
    if (key >= 1 && key <= KeyboardMap::KeyCount)
        return {place(key).faceLeft, lessonRowTop(place(key).row), FaceSize, FaceSize};
    const QRect map = spaceFrameRect();
    // Shift and Enter fill the row from the outer edge to the neighbouring key.
    const int lastLeft = place(KeyboardMap::KeyCount).faceLeft + FaceSize + 1;
    const int rightEdge = place(14).faceLeft + FaceSize;
    switch (key) {
    case LessonKeyboard::Space:
        return {map.left(), lessonRowTop(5), map.width(), map.height()};
    case LessonKeyboard::LeftShift:
        // The left Shift runs from x 1 to 2 pixels before key 38's face, which stands at 130, so
        // it is 128 wide.
        return {1, lessonRowTop(4), place(38).faceLeft - 2, FaceSize};
    case LessonKeyboard::RightShift:
        return {lastLeft, lessonRowTop(4), rightEdge - lastLeft, FaceSize};
    case LessonKeyboard::Enter: {
        // Enter starts one pixel past key 37's face: 610 + 50 + 1 = 661, which leaves it 713 - 661
        // = 52 wide.
        const int left = place(37).faceLeft + FaceSize + 1;
        return {left, lessonRowTop(3), rightEdge - left, FaceSize};
    }
    default:
        return {};
    }
}

// The caption takes lesson row 5 left of the space bar and stops 8 pixels before it: 336 - 8 = 328
// wide.
QRect lessonFingerCaptionRect() {
    const QRect space = lessonKeyRect(LessonKeyboard::Space);
    return {1, lessonRowTop(5), space.left() - 8, space.height()};
}

// QRect's right is left + width - 1, so key 14 gives 712 and the width is 714. The space bar's top
// is 2 + 54 * 4 = 218 and its bottom 262, so the height is 265.
QSize lessonSize() {
    return {lessonKeyRect(14).right() + 2, lessonKeyRect(LessonKeyboard::Space).bottom() + 3};
}

} // namespace KeyboardPicture
