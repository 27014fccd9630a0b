#pragma once

// How SQLite takes memory in this program, set once by the program's entry before any thread
// starts and before SQLite's first use (it cannot change afterwards): a connection allocates page memory as
// it reads pages, instead of reserving twenty pages (some 85 KB) at its first read. The trainer keeps five
// connections open and reads a handful of pages through most of them.
namespace SqliteMemory {
void configure();
}
