#pragma once

class FormBinder;
class QWidget;
class Trainer;

// The pages of the three statistics tabs (keyboard map, detailed tables, days). Each joins the
// window's binder.
namespace StatsPages {
QWidget* mapPage(Trainer& trainer, FormBinder& binder);
QWidget* detailedPage(Trainer& trainer, FormBinder& binder);
QWidget* dailyPage(Trainer& trainer, FormBinder& binder);
} // namespace StatsPages
