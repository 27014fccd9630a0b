#pragma once

#include <QLatin1StringView>
#include <QStringView>

// The named widgets of the window that are no controls of the form model: pages, pictures and
// helpers that the window, the table export and the tests find by name. Every other objectName
// under the window names a control (ControlNames.h), or is one that Qt gives its own parts.
namespace OwnWidgetNames {

inline bool contains(QStringView name) {
    static constexpr QLatin1StringView own[] = {
        QLatin1StringView("Form1Client"),    QLatin1StringView("showKeyboard"),
        QLatin1StringView("layoutWarning"),  QLatin1StringView("lessonKeyboard"),
        QLatin1StringView("StatisticsPage"), QLatin1StringView("KeyboardMap"),
        QLatin1StringView("DetailedPage"),   QLatin1StringView("weakSpotsToggle"),
        QLatin1StringView("weakSpotsView"),  QLatin1StringView("confusionGrid"),
        QLatin1StringView("confusionGrid2"), QLatin1StringView("pairGrid"),
        QLatin1StringView("pairGrid2"),      QLatin1StringView("DailyPage"),
        QLatin1StringView("DailyChart"),     QLatin1StringView("progressChart"),
        QLatin1StringView("progressToggle"), QLatin1StringView("helpWindow"),
        QLatin1StringView("helpBrowser"),
    };
    for (QLatin1StringView n : own) {
        if (name == n)
            return true;
    }
    return false;
}

// Qt names the parts it makes itself (a scroll area's viewport, a tab widget's bar, a spin box's
// line edit) with the prefix "qt_", and a tab bar's scroll buttons without it.
inline bool isQtPart(QStringView name) {
    return name.startsWith(QLatin1StringView("qt_")) || name == QLatin1StringView("ScrollLeftButton") ||
           name == QLatin1StringView("ScrollRightButton");
}

} // namespace OwnWidgetNames
