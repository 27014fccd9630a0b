#pragma once

#include "Backend.h"
#include "Fakes.h"

#include "lesson/LessonState.h"
#include "platform/Context.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "store/TableStore.h"

#include <QTemporaryDir>

// Everything a part of the trainer works with, over a fresh table folder, with fakes for the
// clock, the beep and the message boxes. The tables are opened by the fixtures built on it.
struct ContextRig {
    QTemporaryDir dir;
    TableStore store;
    TestBackendFor backend{store}; // before any fixture opens the tables
    FormModel form;
    LessonState lesson;
    Navigation nav{form};
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Session session;
    Context ctx{store, form, lesson, nav, clock, sound, dialogs, session, {}};
};
