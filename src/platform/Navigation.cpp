#include "Navigation.h"

#include "platform/FormModel.h"

Navigation::Navigation(FormModel& form) : m_form(form) {}

const QStringList& Navigation::tabs()
{
    static const QStringList names{QStringLiteral("tbsh3"), QStringLiteral("tbsh1"), QStringLiteral("tbsh2"),
                                   QStringLiteral("tbsh4"), QStringLiteral("tbsh5")};
    return names;
}

void Navigation::setTabVisible(const QString& tab, bool visible) { m_form.setVisible(tab, visible); }

bool Navigation::isTabVisible(const QString& tab) const { return m_form.isVisible(tab); }

void Navigation::showTab(const QString& tab)
{
    if (tab == m_shown)
        return;
    const QString left = m_shown;
    m_shown = tab;
    if (auto it = m_leave.constFind(left); it != m_leave.constEnd() && *it)
        (*it)();
    emit shownTabChanged(tab);
    if (auto it = m_show.constFind(tab); it != m_show.constEnd() && *it)
        (*it)();
}

void Navigation::setFlags(std::initializer_list<std::pair<const char*, bool>> flags)
{
    for (const auto& [tab, visible] : flags)
        setTabVisible(QString::fromLatin1(tab), visible);
}

void Navigation::windowShown()
{
    setFlags({{"tbsh3", true}, {"tbsh1", false}, {"tbsh2", false}, {"tbsh4", false}, {"tbsh5", false}});
    showTab(QStringLiteral("tbsh3"));
}

void Navigation::lessonAccepted()
{
    setFlags({{"tbsh1", true}, {"tbsh2", false}, {"tbsh3", false}, {"tbsh4", false}, {"tbsh5", false}});
    showTab(QStringLiteral("tbsh1"));
}

void Navigation::statisticsAccepted()
{
    setFlags({{"tbsh1", false}, {"tbsh2", false}, {"tbsh3", true}, {"tbsh4", true}, {"tbsh5", true}});
    showTab(QStringLiteral("tbsh4"));
}

void Navigation::lessonFinished()
{
    setFlags({{"tbsh1", false}, {"tbsh2", true}, {"tbsh3", true}, {"tbsh4", true}, {"tbsh5", true}});
    showTab(QStringLiteral("tbsh2"));
}

void Navigation::statisticsClosed()
{
    setFlags({{"tbsh2", false}, {"tbsh4", false}, {"tbsh5", false}});
    showTab(QStringLiteral("tbsh3"));
}
