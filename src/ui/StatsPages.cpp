#include "StatsPages.h"

#include "ui/stats/DailyPage.h"
#include "ui/stats/DetailedPage.h"
#include "ui/stats/StatisticsPage.h"

namespace StatsPages {

// Each page mirrors its own controls and runs its buttons through the trainer.
QWidget* mapPage(Trainer& trainer) { return new StatisticsPage(StatsServices::of(trainer)); }
QWidget* detailedPage(Trainer& trainer) { return new DetailedPage(StatsServices::of(trainer)); }
QWidget* dailyPage(Trainer& trainer) { return new DailyPage(StatsServices::of(trainer)); }

} // namespace StatsPages
