#include "StatsPages.h"

#include "ui/stats/StatisticsPage.h"

namespace StatsPages {

// Each page mirrors its own controls and runs its buttons through the trainer.
QWidget* mapPage(Trainer& trainer) { return new StatisticsPage(StatsServices::of(trainer)); }
QWidget* detailedPage(Trainer&) { return new QWidget; }
QWidget* dailyPage(Trainer&) { return new QWidget; }

} // namespace StatsPages
