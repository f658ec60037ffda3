#pragma once

#include "services/sports/SportsData.h"

#include <QDateTime>

namespace qv {

// Made-up rounds and a table that pictures, previews and sample tiles draw:
// kickoffs sit around the moment given, so each shows finished, running and
// coming matches at any time of day. Scorer names are invented.
namespace SportsSamples {

SportsMatchday matchday(const QDateTime& now);
SportsMatchday cup(const QDateTime& now);
const SportsTable& table();
const SportsTeam& team(qint64 id);

} // namespace SportsSamples
} // namespace qv
