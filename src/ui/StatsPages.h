#pragma once

class QWidget;
class Trainer;

// The pages of the three statistics tabs (keyboard map, detailed tables, days).
namespace StatsPages {
QWidget* mapPage(Trainer& trainer);
QWidget* detailedPage(Trainer& trainer);
QWidget* dailyPage(Trainer& trainer);
} // namespace StatsPages
