#pragma once

class ServerLink;

// The tables on the server: every table of Schemas::all() (its fields in order, its lookups)
// in one PostgreSQL schema, with a vendrix_meta table that names the version. A schema that
// another program made, or an older version of ours, is refused and left as it is.
namespace ServerSchema {
// Checks the tables, and with `create` makes the missing ones (the exercise base filled), all in
// one transaction. Throws StoreError with a Russian text when the database cannot be used.
void prepare(ServerLink& link, bool create);
// The server guards each student's rows (vendrix --init-server) and this login is not the owner's:
// the student list is read from its view, and a student's rows only over his own login.
bool underGuard(ServerLink& link);
} // namespace ServerSchema
