#pragma once

#include <QFont>
#include <QString>

// The fonts of the window. The lesson texts want "Courier New"; where it is missing its metric
// twin Liberation Mono stands in, then whatever fixed font the system has.
namespace Fonts {
QString monospaceFamily();
QFont mono(int pixelSize, bool bold = false);
// The window's own font for captions: a sans serif that shows Cyrillic whole in the given sizes.
QFont ui(int pixelSize = 11, bool bold = false);
} // namespace Fonts
