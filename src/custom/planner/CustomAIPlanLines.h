/*
 * Holds one display line of a widget as a plain value: its texts, a shape that is exactly one of
 * ten alternatives, and optional limits, addresses and ordering. Code asks a line for its shape
 * through is and as, or visits the variant. The structs compare member by member, and the hashes
 * of addresses and shapes agree with that comparison, so equal values meet in a hash container.
 */
#pragma once

#include "custom/document/CustomAction.h"
#include "custom/document/CustomCondition.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// One display line of a planned widget and its parts.
namespace qv::CustomAIPlan {

// How many decimals a number shows: a fixed count, or two for money and rates.
struct Digits {
    enum class Kind { fixed, money, rate };
    Kind kind = Kind::fixed;
    int count = 0; // for fixed only
    static Digits fixed(int n) { return {Kind::fixed, n}; }
    static Digits money() { return {Kind::money, 0}; }
    static Digits rate() { return {Kind::rate, 0}; }
    // fixed(3) gives 3, while money() and rate() give 2 and ignore the count they store.
    int decimals() const { return kind == Kind::fixed ? count : 2; }
    // Compares the kind too, so fixed(2) and money() differ although both show two decimals.
    bool operator==(const Digits&) const = default;
};

enum class Look { plain, ring, bar, line, dial };
QString rawValue(Look look);
// Exactly one of the five names, case-sensitive.
std::optional<Look> lookFromRaw(const QString& raw);

struct Address {
    QString url;
    int refresh = 900;
    bool rss = false;
    bool operator==(const Address&) const = default;
};
// The same url with another refresh is a different key.
size_t qHash(const Address& address, size_t seed = 0);

namespace Shapes {
struct Text {
    QString text;
    bool operator==(const Text&) const = default;
};
// An aggregate that can be filled by position, so moving a member changes what such a list means.
struct Number {
    QString path;
    Digits digits;
    std::optional<QString> prefix = {};
    std::optional<QString> suffix = {};
    bool isSigned = false;
    bool operator==(const Number&) const = default;
};
struct Reading {
    QString token;
    QString text;
    bool operator==(const Reading&) const = default;
};
struct Button {
    QString title;
    CustomAction action;
    bool operator==(const Button&) const = default;
};
struct Curve {
    QString path;
    bool operator==(const Curve&) const = default;
};
struct List {
    QString path;
    std::optional<QString> line = {};
    std::optional<QString> link = {};
    bool operator==(const List&) const = default;
};
struct Counter {
    QString name;
    QString unit;
    std::optional<double> goal;
    QString reset;
    bool operator==(const Counter&) const = default;
};
struct Checklist {
    QString name;
    QStringList items;
    QString reset;
    bool operator==(const Checklist&) const = default;
};
struct Timer {
    QString name;
    std::optional<double> minutes;
    bool operator==(const Timer&) const = default;
};
struct Picture {
    QString address;
    bool operator==(const Picture&) const = default;
};
} // namespace Shapes

using Shape = std::variant<Shapes::Text, Shapes::Number, Shapes::Reading, Shapes::Button, Shapes::Curve,
                           Shapes::List, Shapes::Counter, Shapes::Checklist, Shapes::Timer, Shapes::Picture>;
size_t qHash(const Shape& shape, size_t seed = 0);

struct Line {
    QString label;
    QString symbol;
    QString accent;
    // A fresh line holds an empty Text, so there is always a shape to visit.
    Shape shape = Shapes::Text{};
    std::optional<QString> detail;
    bool isLong = false;
    bool wordy = false;
    std::optional<Address> address;
    std::optional<Address> second;
    std::optional<QString> link;
    std::optional<QString> note;
    Look look = Look::plain;
    // An absent limit is not a limit of 0: test the optional itself, not the number in it.
    std::optional<double> top;
    std::optional<double> warnAbove;
    std::optional<double> warnBelow;
    std::optional<QString> tint;
    bool own = false;
    std::optional<CustomCondition> keep;
    std::optional<QString> orderBy;
    bool largestFirst = false;

    bool operator==(const Line&) const = default;

    // Null when the shape is another case. The pointer leads into this line, so it must not
    // outlive the line or a change of its shape.
    template <typename S>
    const S* as() const { return std::get_if<S>(&shape); }
    template <typename S>
    bool is() const { return std::holds_alternative<S>(shape); }
};

} // namespace qv::CustomAIPlan
