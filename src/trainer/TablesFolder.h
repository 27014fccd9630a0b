#pragma once

#include <QString>

#include <functional>

// Where the trainer keeps its tables, and what the user must be told about that place.
//
// A copy that runs from a folder of its own keeps the tables beside the program, as it always
// did. An installed copy (a bin folder with share/vendrix beside it) cannot write there and
// keeps them in the user's data folder. Tables found in one place are never replaced by a new,
// empty set in another: the students would seem gone, and new ones would be split from the old.
// Tables beside the program in a folder that cannot be written are copied to the user's folder
// (or taken from there, when an earlier start copied them), and the user is told.
namespace TablesFolder {

struct Choice {
    // A folder asked for that cannot hold the tables: the program says so and does not start.
    enum class Fault { None, NotAFolder, CannotMake };
    QString folder;
    // The tables are there but the folder cannot be written: they open for reading only.
    bool readOnly = false;
    // Shown to the user once at start when not empty: why the tables are where they are.
    QString notice;
    Fault fault = Fault::None;
};

// Whether files can be made in `folder` (tried, not guessed from the permissions).
bool isWritable(const QString& folder);

// `programFolder`: the folder of the program; `userFolder`: the user's data folder (see
// userFolder()); `requested`: the folder the user asked for on the command line, or empty.
// `writable` tells whether a folder can be written (isWritable; tests give their own).
Choice choose(const QString& programFolder, const QString& userFolder, const QString& requested = {},
              const std::function<bool(const QString&)>& writable = isWritable);

// The folder whose tables --copy-to-server copies: the one choose() would open, found without
// making any folder or file; empty when no tables are there.
QString existingTables(const QString& programFolder, const QString& userFolder, const QString& requested = {},
                       const std::function<bool(const QString&)>& writable = isWritable);

// The user's data folder for the tables ($XDG_DATA_HOME/Vendrix/vendrix, by default
// ~/.local/share/Vendrix/vendrix).
QString userFolder();
// Whether any of the table files is in `folder`.
bool holdsTables(const QString& folder);
// Whether the program runs from an installed layout: <prefix>/bin with <prefix>/share/vendrix.
bool isInstalled(const QString& programFolder);
// Copies the table files of `from` (with any write-ahead log left beside them) into `to`;
// false, with nothing copied, when that fails.
bool copyTables(const QString& from, const QString& to);

} // namespace TablesFolder
