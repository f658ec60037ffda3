#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>

namespace qv {

// How the password generator makes and rates passwords. Every draw comes
// from the kernel's secure generator; no password is kept anywhere but in
// the tile that made it.
namespace PasswordEngine {

constexpr int minLength = 8;
constexpr int maxLength = 32;
constexpr int defaultLength = 18;

// The four sets in the order used everywhere, without look-alikes (I, O, l, 0, 1).
inline constexpr QStringView upperSet = u"ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr QStringView lowerSet = u"abcdefghijkmnopqrstuvwxyz";
inline constexpr QStringView digitSet = u"23456789";
inline constexpr QStringView symbolSet = u"!@#$%&*+-=?";

struct Sets {
    bool upper = true;
    bool lower = true;
    bool digits = true;
    bool symbols = true;
    int enabledCount() const { return int(upper) + int(lower) + int(digits) + int(symbols); }
    friend bool operator==(const Sets&, const Sets&) = default;
};

// What the tile works with: the length and the four switches.
struct Choice {
    int length = defaultLength;
    Sets sets;
    friend bool operator==(const Choice&, const Choice&) = default;
};

// The sum of the enabled sets' sizes; the small letters' 25 when none is on.
int poolSize(const Sets& sets);

// A uniform index below `n` from 64-bit words, without modulo bias: the high
// half of word × n, drawing again while the low half falls in the biased band.
quint64 boundedIndex(quint64 n, const std::function<quint64()>& nextWord);
// The same from the secure generator.
quint64 draw(quint64 n);

// One character from each enabled set (small letters when none is), the rest
// from the whole pool, shuffled.
QString make(int length, const Sets& sets);

enum class Level { weak, fair, good, strong };
struct Strength {
    double bits = 0;
    Level level = Level::weak;
    double fraction = 0; // bits / 110, at most 1
};
Strength strength(int poolSize, int length);
QString label(Level level);

// The stored defaults applied over `choice`: "length" (a whole number,
// clamped to 8…32; other text keeps the current length), "digits" and
// "symbols" (on exactly for "true"); the small letters when nothing is left.
// An instance without settings changes nothing.
Choice seeded(Choice choice, const std::optional<WidgetSettings>& settings);

// The tile's length slider: the length a pointer `x` points from the
// track's leading edge on a track `width` wide (the thumb is 12 wide).
int lengthAt(double x, double width);
// How many of `segments` a meter lights for a fraction: at least one.
int litSegments(double fraction, int segments);

// The three fixed passwords scripted films show, chosen by the "_pw" seed.
const std::array<QString, 3>& filmPasswords();
const QString& filmPassword(std::optional<qint64> seed);

} // namespace PasswordEngine
} // namespace qv
