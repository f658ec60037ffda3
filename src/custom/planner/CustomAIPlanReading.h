#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The planner's reading of the model's short JSON plan. Everything in
// CustomAIPlan is a free function of its arguments: nothing is kept between calls.
namespace qv::CustomAIPlan {

// One piece of a plan: a kind word reduced to lower-case letters and digits
// ("weatherat"), and flat text fields under lower-case keys.
struct Piece {
    QString kind;
    QMap<QString, QString> fields;

    // The value under exactly `name`, trimmed of white space and line breaks;
    // none when absent or blank.
    std::optional<QString> field(const QString& name) const;
    bool operator==(const Piece&) const = default;
};

struct Plan {
    std::optional<QString> name;
    QList<Piece> pieces; // never empty in a plan `read` gives
    std::optional<QString> accent = {}; // "#RRGGBB"
    std::optional<QString> symbol = {}; // only a symbol the library draws
    std::optional<QString> english = {};
    bool operator==(const Plan&) const = default;
};

// Answers longer than this (in UTF-16 units) hold no plan: the candidate
// search over them would cost more than any real plan is worth.
inline constexpr qsizetype largestAnswer = 64 * 1024;

// The plan in a model's answer (prose, fences, JSON5, bare words), or none.
std::optional<Plan> read(const QString& answer);
// The plan of one parsed value (object root, array of pieces), or none.
std::optional<Plan> plan(const nlohmann::ordered_json& from);
// A scalar as text: whole numbers below 10^12 as integers, other numbers in
// their shortest form with a fraction, booleans as words; none otherwise.
std::optional<QString> word(const nlohmann::ordered_json& value);

// The plan as JSON in field order (for the plan run and tests).
QByteArray describe(const Plan& plan);

} // namespace qv::CustomAIPlan
