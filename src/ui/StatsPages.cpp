/*
 * Builds each statistics page from the services StatsServices::of draws from the trainer and from
 * the window's binder, and returns it to the caller to place.
 */
#include "StatsPages.h"

#include "ui/stats/DailyPage.h"
#include "ui/stats/DetailedPage.h"
#include "ui/stats/StatisticsPage.h"

namespace StatsPages {

// Each page runs its buttons through the trainer.
QWidget* mapPage(Trainer& trainer, FormBinder& binder) {
    return new StatisticsPage(StatsServices::of(trainer), binder);
}
QWidget* detailedPage(Trainer& trainer, FormBinder& binder) {
    return new DetailedPage(StatsServices::of(trainer), binder);
}
QWidget* dailyPage(Trainer& trainer, FormBinder& binder) {
    return new DailyPage(StatsServices::of(trainer), binder);
}

} // namespace StatsPages
