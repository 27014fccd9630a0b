/*
 * Keeps which of the five page-control tabs are visible and which one is shown, with each visible
 * flag stored in the form model and not held here. Each navigation event writes its flags in the
 * order listed, then shows one tab through showTab, which emits shownTabChanged between the leave
 * step of the old tab and the show step of the new one.
 */
#include "Navigation.h"

#include "platform/FormModel.h"

Navigation::Navigation(FormModel& form) : m_form(form) {}

const QList<ControlName>& Navigation::tabs() {
    static const QList<ControlName> names{Ctl::tbsh3, Ctl::tbsh1, Ctl::tbsh2, Ctl::tbsh4, Ctl::tbsh5};
    return names;
}

void Navigation::setTabVisible(ControlName tab, bool visible) {
    m_form.setVisible(tab, visible);
}

bool Navigation::isTabVisible(ControlName tab) const {
    return m_form.isVisible(tab);
}

void Navigation::showTab(ControlName tab) {
    if (tab == m_shown)
        return;
    const ControlName left = m_shown;
    m_shown = tab;
    // m_shown already holds the new tab when the steps run, so a step that asks shownTab() sees
    // it, and a step that shows the same tab again returns at once; a tab with no step, or an
    // empty one, runs nothing.
    if (auto it = m_leave.constFind(left); it != m_leave.constEnd() && *it)
        (*it)();
    emit shownTabChanged(tab);
    if (auto it = m_show.constFind(tab); it != m_show.constEnd() && *it)
        (*it)();
}

void Navigation::setFlags(std::initializer_list<std::pair<ControlName, bool>> flags) {
    for (const auto& [tab, visible] : flags)
        setTabVisible(tab, visible);
}

void Navigation::windowShown() {
    setFlags({{Ctl::tbsh3, true},
              {Ctl::tbsh1, false},
              {Ctl::tbsh2, false},
              {Ctl::tbsh4, false},
              {Ctl::tbsh5, false}});
    showTab(Ctl::tbsh3);
}

void Navigation::lessonAccepted() {
    setFlags({{Ctl::tbsh1, true},
              {Ctl::tbsh2, false},
              {Ctl::tbsh3, false},
              {Ctl::tbsh4, false},
              {Ctl::tbsh5, false}});
    showTab(Ctl::tbsh1);
}

void Navigation::statisticsAccepted() {
    setFlags({{Ctl::tbsh1, false},
              {Ctl::tbsh2, false},
              {Ctl::tbsh3, true},
              {Ctl::tbsh4, true},
              {Ctl::tbsh5, true}});
    showTab(Ctl::tbsh4);
}

void Navigation::lessonFinished() {
    setFlags({{Ctl::tbsh1, false},
              {Ctl::tbsh2, true},
              {Ctl::tbsh3, true},
              {Ctl::tbsh4, true},
              {Ctl::tbsh5, true}});
    showTab(Ctl::tbsh2);
}

void Navigation::statisticsClosed() {
    // Only three flags are written here, so tbsh1 and tbsh3 keep the values they had.
    setFlags({{Ctl::tbsh2, false}, {Ctl::tbsh4, false}, {Ctl::tbsh5, false}});
    showTab(Ctl::tbsh3);
}
