#pragma once

#include <QString>

// Where the trainer keeps its tables: the program's own folder, or, when that folder cannot be
// written (an installed copy), the user's data folder, which is created when missing.
namespace TablesFolder {
QString choose(const QString& programFolder);
bool isWritable(const QString& folder);
} // namespace TablesFolder
