#pragma once

#include "services/sports/SportsData.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace qv {

// The open football database's own answers, read into the football widget's
// records. The program asks it directly when no results relay is set; the
// league codes of the German competitions are its own shortcuts.
namespace OpenLigaDb {

inline constexpr int maxMatches = 128;   // a round holds a few dozen at most
inline constexpr int maxTableRows = 64;  // a league of 18 to 20 clubs
inline constexpr int maxGoals = 64;
inline constexpr int maxMinute = 150;    // extra time and stoppage included

struct Group {
    qint64 orderId = 0;   // "groupOrderID", the matchday number
    QString name;         // "groupName", "25. Spieltag"
};

// The database's shortcut for a competition it carries; none for those it has no season of.
std::optional<QString> shortcut(SportsLeague league);
// An https address (http on a loopback address) without user, query or fragment; empty otherwise.
QUrl acceptedDatabase(const QString& text);

// "getcurrentgroup": the round the database serves now.
std::optional<Group> group(const QByteArray& json);
// "getmatchdata" for that round, filed under `code`; `season` stands where the answer names none.
std::optional<SportsMatchday> matchday(const QByteArray& json, const QString& code, int season, const Group& group);
// "getbltable": the standings in the database's order.
std::optional<SportsTable> table(const QByteArray& json, const QString& code, int season);

} // namespace OpenLigaDb
} // namespace qv
