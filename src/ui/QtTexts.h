#pragma once

// Qt's own texts in Russian, where the translations exist: the standard buttons of message
// boxes, the file dialog and the context menus of edit and spin boxes. They are loaded the
// first time Qt may show one of them rather than at start: most sessions never need them.
namespace QtTexts {
// Watches for the first context menu of the application (after the application object).
void watch();
// Loads them now; once.
void load();
bool loaded();
} // namespace QtTexts
