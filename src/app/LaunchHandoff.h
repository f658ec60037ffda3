#pragma once

#include "settings/AppRole.h"

#include <QString>
#include <QStringList>

namespace qv {

// One running process per role. A launch owns its role's bus name, or finds it
// owned and hands over to the owner: its "quorvane:" links and board files, or
// a request to come forward. A second agent just ends, and so does a process
// started as one of the pair ("--agent", "--settings") without a session bus:
// the other one of the pair can only be reached over the bus.
namespace LaunchHandoff {

// What a launch passes on: "quorvane:" links as written and board files as
// absolute file URIs, in order; every other argument is dropped.
QStringList openedItems(const QStringList& arguments);

enum class Outcome {
    proceed,    // this process owns its name (or there is no bus): start
    handedOver, // the running instance took the launch
    stop,       // an agent already runs
    failed,     // the running instance did not answer
    noBus,      // a process started as one of the pair finds no session bus
};

Outcome claimOrHandOver(AppRole role, const QStringList& arguments);

// Whether a launch handed over asks the running instance for What's New:
// "--whats-new", unless "--new-user" (which never shows it) is there too.
bool asksForWhatsNew(const QStringList& arguments);

// Whether the launch was asked to be one of the pair ("--agent", "--settings").
bool startsOneOfThePair(const QStringList& arguments);
// noBus for one of the pair when the environment names no session bus, before
// anything (the window system's accessibility bridge among them) would start
// a bus of its own; else proceed.
Outcome checkBusAddress(const QStringList& arguments);

} // namespace LaunchHandoff
} // namespace qv
