#include "KeyboardMap.h"

#include "platform/Context.h"
#include "platform/FormModel.h"
#include "store/KeyRows.h"

namespace {

struct KeyPlace {
    int key, row;
    const char* face;
    int faceLeft, labelsLeft, edgeLeft;
};

// The picture's layout; the faces were numbered in another order than the keys.
constexpr KeyPlace places[KeyboardMap::KeyCount] = {
    {1, 1, "Shape1", 1, 4, 1},         {2, 1, "Shape46", 51, 55, 52},     {3, 1, "Shape47", 102, 106, 103},
    {4, 1, "Shape5", 153, 157, 154},   {5, 1, "Shape9", 204, 208, 204},   {6, 1, "Shape20", 255, 259, 255},
    {7, 1, "Shape19", 306, 310, 306},  {8, 1, "Shape28", 357, 361, 357},  {9, 1, "Shape27", 408, 412, 408},
    {10, 1, "Shape32", 459, 463, 459}, {11, 1, "Shape33", 510, 514, 510}, {12, 1, "Shape39", 561, 565, 561},
    {13, 1, "Shape38", 612, 616, 612}, {14, 1, "Shape37", 663, 667, 663}, {15, 2, "Shape2", 81, 84, 81},
    {16, 2, "Shape6", 132, 135, 132},  {17, 2, "Shape10", 183, 186, 183}, {18, 2, "Shape18", 234, 237, 234},
    {19, 2, "Shape17", 285, 288, 285}, {20, 2, "Shape26", 336, 339, 336}, {21, 2, "Shape25", 387, 390, 387},
    {22, 2, "Shape31", 438, 441, 438}, {23, 2, "Shape34", 489, 492, 489}, {24, 2, "Shape42", 540, 543, 540},
    {25, 2, "Shape41", 591, 594, 591}, {26, 2, "Shape40", 642, 645, 642}, {27, 3, "Shape3", 100, 104, 100},
    {28, 3, "Shape7", 151, 155, 152},  {29, 3, "Shape11", 202, 206, 203}, {30, 3, "Shape16", 253, 257, 254},
    {31, 3, "Shape15", 304, 308, 305}, {32, 3, "Shape24", 355, 359, 356}, {33, 3, "Shape23", 406, 410, 407},
    {34, 3, "Shape30", 457, 461, 458}, {35, 3, "Shape35", 508, 512, 509}, {36, 3, "Shape44", 559, 563, 560},
    {37, 3, "Shape43", 610, 614, 611}, {38, 4, "Shape4", 130, 132, 130},  {39, 4, "Shape8", 181, 183, 181},
    {40, 4, "Shape12", 232, 234, 232}, {41, 4, "Shape14", 283, 285, 283}, {42, 4, "Shape13", 334, 336, 334},
    {43, 4, "Shape22", 385, 387, 385}, {44, 4, "Shape21", 436, 438, 436}, {45, 4, "Shape29", 487, 489, 487},
    {46, 4, "Shape36", 538, 540, 538}, {47, 4, "Shape45", 589, 591, 589},
};

ControlName element(int number) {
    return ControlName::numbered(Ctl::L, number);
}

} // namespace

ControlName MapKey::characterLabel() const {
    return element(4 * key - 3);
}
ControlName MapKey::clicksLabel() const {
    return element(4 * key - 2);
}
ControlName MapKey::errorsLabel() const {
    return element(4 * key - 1);
}
ControlName MapKey::timeLabel() const {
    return element(4 * key);
}
ControlName MapKey::frame() const {
    return ControlName::numbered(Ctl::dr, key);
}

int KeyboardMap::rowTop(int keyboardRow) {
    return 20 + 80 * (keyboardRow - 1);
}

Color KeyboardMap::fingerColor(int finger) {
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

const QVector<MapKey>& KeyboardMap::keys() {
    static const QVector<MapKey> all = [] {
        QVector<MapKey> list;
        list.reserve(KeyCount);
        for (const KeyPlace& p : places) {
            MapKey k;
            k.key = p.key;
            k.row = p.row;
            k.face = QString::fromLatin1(p.face);
            k.faceLeft = p.faceLeft;
            k.labelsLeft = p.labelsLeft;
            k.edgeLeft = p.edgeLeft;
            k.top = rowTop(p.row);
            // Both layers of a key share its finger; the lower layer's row tells it.
            k.finger = KeyRows::all()[p.key - 1].finger;
            k.faceColor = fingerColor(k.finger);
            list.append(k);
        }
        return list;
    }();
    return all;
}

const MapKey& KeyboardMap::key(int k) {
    return keys().at(k - 1);
}

MapEntry KeyboardMap::spaceEntry() {
    return {ControlName::numbered(Ctl::L, 189), Ctl::l190, ControlName::numbered(Ctl::L, 191)};
}

const QVector<MapEntry>& KeyboardMap::entries() {
    static const QVector<MapEntry> all = [] {
        QVector<MapEntry> list;
        list.reserve(KeyCount + 1);
        for (const MapKey& k : keys())
            list.append({k.clicksLabel(), k.errorsLabel(), k.timeLabel()});
        list.append(spaceEntry());
        return list;
    }();
    return all;
}

const QVector<MapText>& KeyboardMap::legend() {
    static const QVector<MapText> texts = {
        {Ctl::LMDSimpleLabel19, QStringLiteral("кол-во кликов"), 4, 184},
        {Ctl::LMDSimpleLabel20, QStringLiteral("кол-во ошибок"), 4, 196},
        {Ctl::LMDSimpleLabel21, QStringLiteral("время реакции"), 4, 208},
    };
    return texts;
}

MapText KeyboardMap::titleCaption() {
    return {Ctl::LMDSimpleLabel22, QStringLiteral("Сейчас отображается -"), 12, TitleTop};
}

KeyboardMap::KeyboardMap(Context& ctx) : m_ctx(ctx) {}

void KeyboardMap::setLabel(ControlName name, const QString& text) {
    m_ctx.form.setText(name, text);
}

QString KeyboardMap::label(ControlName name) const {
    return m_ctx.form.text(name);
}

void KeyboardMap::setFilled(int k, bool filled) {
    m_ctx.form.setFilled(key(k).frame(), filled);
}

bool KeyboardMap::isFilled(int k) const {
    return m_ctx.form.isFilled(key(k).frame());
}

void KeyboardMap::initControls() {
    // The placeholders are never seen: the tab opens only after the map was first drawn.
    for (const MapKey& k : keys()) {
        m_ctx.form.setFilled(k.frame(), false);
        setLabel(k.characterLabel(), QStringLiteral("L1"));
        setLabel(k.clicksLabel(), QStringLiteral("L2"));
        setLabel(k.errorsLabel(), QStringLiteral("L3"));
        setLabel(k.timeLabel(), QStringLiteral("L4"));
    }
    const MapEntry space = spaceEntry();
    setLabel(space.clicks, QStringLiteral("L2"));
    setLabel(space.errors, QStringLiteral("L3"));
    setLabel(space.time, QStringLiteral("L4"));
    m_ctx.form.setFilled(spaceFrame(), false);
    for (const MapText& t : legend())
        setLabel(t.name, t.text);
    const MapText caption = titleCaption();
    setLabel(caption.name, caption.text);
}
