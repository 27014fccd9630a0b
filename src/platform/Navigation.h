#pragma once

#include "ControlName.h"
#include <QHash>
#include <QObject>
#include <QString>

#include <QStringList>
#include <functional>

class FormModel;

// The five tabs of the page control: a visible flag each, one shown tab, show and leave steps.
// Visible flags live in the form model under the tab names (tbsh1 ... tbsh5).
class Navigation : public QObject {
    Q_OBJECT
public:
    explicit Navigation(FormModel& form);

    static const QList<ControlName>& tabs(); // in page order: tbsh3, tbsh1, tbsh2, tbsh4, tbsh5

    void setTabVisible(ControlName tab, bool visible);
    bool isTabVisible(ControlName tab) const;
    // Makes a visible tab the shown one: runs the leave step of the tab left, then the show
    // step of the tab shown. Showing the tab already shown runs nothing.
    void showTab(ControlName tab);
    ControlName shownTab() const { return m_shown; }

    void setShowStep(ControlName tab, std::function<void()> step) { m_show[tab] = std::move(step); }
    void setLeaveStep(ControlName tab, std::function<void()> step) { m_leave[tab] = std::move(step); }

    // The navigation events: flags first, shown tab last.
    void windowShown();        // only tbsh3
    void lessonAccepted();     // "Начать урок" / "Загрузить из файла": only tbsh1
    void statisticsAccepted(); // "Смотреть статистику": tbsh3, tbsh4, tbsh5; tbsh4 shown
    void lessonFinished();     // tbsh3, tbsh2, tbsh4, tbsh5; tbsh2 shown
    void statisticsClosed();   // the student they showed is gone: only tbsh3, shown

signals:
    void shownTabChanged(ControlName tab);

private:
    void setFlags(std::initializer_list<std::pair<ControlName, bool>> flags);
    FormModel& m_form;
    ControlName m_shown;
    QHash<ControlName, std::function<void()>> m_show;
    QHash<ControlName, std::function<void()>> m_leave;
};
