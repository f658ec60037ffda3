#pragma once

#include "model/WidgetInstance.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

// One of the seven competitions; its code keys settings ("league"), the
// service's maps and the request paths.
struct SportsLeague {
    enum Case : quint8 { bl1, bl2, bl3, dfb, ucl, uel, uecl };
    Case value = bl1;

    constexpr SportsLeague() = default;
    constexpr SportsLeague(Case c) : value(c) {}
    friend bool operator==(const SportsLeague&, const SportsLeague&) = default;

    static const QList<SportsLeague>& allCases();
    // The league whose code is exactly `code` (case counts).
    static std::optional<SportsLeague> fromRaw(const QString& code);
    // The league a settings map chooses under "league"; bl1 for anything else.
    static SportsLeague of(const std::optional<WidgetSettings>& settings);

    QString rawValue() const;
    QString title() const; // the competition's own name, the same in every language
    QColor tint() const;
    bool hasTable() const { return value != dfb; }
};

struct SportsTeam {
    qint64 id = 0;
    QString name;
    QString shortName; // "short"
    std::optional<QString> icon;
    friend bool operator==(const SportsTeam&, const SportsTeam&) = default;
};

struct SportsGoal {
    std::optional<qint64> minute;
    QString name;
    bool home = false;
    friend bool operator==(const SportsGoal&, const SportsGoal&) = default;
};

struct SportsMatch {
    qint64 id = 0;
    QDateTime kickoff;
    bool finished = false;
    SportsTeam home;
    SportsTeam away;
    std::optional<qint64> homeGoals;
    std::optional<qint64> awayGoals;
    std::optional<QList<SportsGoal>> goals; // absent is not the same as empty
    friend bool operator==(const SportsMatch&, const SportsMatch&) = default;

    // "2:1" when both counts are known.
    std::optional<QString> score() const;
};

struct SportsMatchday {
    QString league;
    std::optional<qint64> season;
    std::optional<qint64> matchday;
    QString round;
    QList<SportsMatch> matches;
    friend bool operator==(const SportsMatchday&, const SportsMatchday&) = default;
};

struct SportsTableRow {
    qint64 position = 0;
    SportsTeam team;
    qint64 points = 0;
    qint64 games = 0;
    qint64 goalDiff = 0;
    friend bool operator==(const SportsTableRow&, const SportsTableRow&) = default;
};

struct SportsTable {
    QString league;
    qint64 season = 0;
    QList<SportsTableRow> rows;
    friend bool operator==(const SportsTable&, const SportsTable&) = default;
};

// Strict readers of the results endpoint's two documents: a missing or null
// required key, a value of the wrong type (a fraction or a text for an
// integer, an integer beyond 64 bits) or an unreadable date fails the whole
// document. Unknown keys are ignored.
namespace SportsDecoding {

std::optional<SportsMatchday> matchday(const QByteArray& json);
std::optional<SportsTable> table(const QByteArray& json);
// An internet date and time: "2026-03-01T15:30:00Z" or with an offset
// ("+02:00"); whole seconds, and a zone is required.
std::optional<QDateTime> dateTime(const QString& text);

} // namespace SportsDecoding
} // namespace qv
