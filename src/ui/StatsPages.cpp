#include "StatsPages.h"

#include <QWidget>

namespace StatsPages {

QWidget* mapPage(Trainer&) { return new QWidget; }
QWidget* detailedPage(Trainer&) { return new QWidget; }
QWidget* dailyPage(Trainer&) { return new QWidget; }

} // namespace StatsPages
