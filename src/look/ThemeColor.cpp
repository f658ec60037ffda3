/*
 * Converts colours between hex text, QColor and JSON, and adjusts them until they reach a wanted
 * contrast. Channels are stored as given, even outside 0 to 1, and limited only where a colour is
 * measured or converted for output. Contrast rests on luminance, which ignores opacity; both
 * adjusting methods return the colour unchanged if it already passes, and otherwise search step by
 * step with contrast as the test.
 */
#include "ThemeColor.h"

#include "settings/Numbers.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

// Gives -1 for anything but an ASCII hex digit, which ends the scan in fromHex().
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// NaN and both infinities become 0, so even positive infinity does not end up as 1.
double clamp01(double c)
{
    if (!std::isfinite(c) || c < 0)
        return 0;
    return c >= 1 ? 1 : c;
}

// The sRGB decoding curve; it expects a channel already limited to 0 to 1.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

// Never fails: reading stops at the first character that is no hex digit, and text without digits
// gives black. Digit counts other than 3, 4 and 8 are read as a plain number whose low 24 bits are
// the colour.
ThemeColor ThemeColor::fromHex(const QString& text, double opacity)
{
    QStringView s = QStringView(text).trimmed();
    if (s.startsWith(QLatin1Char('#')))
        s = s.mid(1);
    // As a hexadecimal scanner reads it: white space, an optional 0x, digits.
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    if (i + 1 < s.size() && s.at(i) == QLatin1Char('0')
        && (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X')))
        i += 2;
    quint64 value = 0;
    int digits = 0;
    bool overflow = false;
    QString read;
    for (; i < s.size(); ++i) {
        const int d = hexDigit(s.at(i));
        if (d < 0)
            break;
        // With the top four bits in use, the next shift would lose them. Such a number is later
        // set to all ones, which gives white.
        if (value >> 60)
            overflow = true;
        value = (value << 4) | quint64(d);
        read.append(s.at(i));
        ++digits;
    }
    if (overflow)
        value = ~quint64(0);

    double alpha = 1;
    if (digits == 3 || digits == 4) {
        quint64 expanded = 0;
        // Doubles each digit, so F80 becomes FF8800 and F808 becomes FF880088.
        for (QChar c : std::as_const(read)) {
            const quint64 d = quint64(hexDigit(c));
            expanded = (expanded << 8) | (d << 4) | d;
        }
        value = expanded;
    }
    // The last byte is alpha and is shifted out to leave the colour: 0A84FF80 gives 128 / 255,
    // about 0.5.
    if (digits == 4 || digits == 8) {
        alpha = double(value & 0xFF) / 255.0;
        value >>= 8;
    }
    const double r = double((value >> 16) & 0xFF) / 255.0;
    const double g = double((value >> 8) & 0xFF) / 255.0;
    const double b = double(value & 0xFF) / 255.0;
    return {r, g, b, opacity * alpha};
}

ThemeColor ThemeColor::fromQColor(const QColor& color)
{
    if (!color.isValid())
        return {1, 1, 1, 1};
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// The result is always opaque. NaN is handled apart because std::clamp would let it through.
ThemeColor ThemeColor::mixed(const ThemeColor& other, double by) const
{
    const double f = std::isnan(by) ? 0.0 : std::clamp(by, 0.0, 1.0);
    return {red + f * (other.red - red), green + f * (other.green - green), blue + f * (other.blue - blue), 1};
}

// An invalid base counts as mid grey and an invalid other as white; the check comes first because
// fromQColor() turns any invalid colour into white.
QColor ThemeColor::mix(const QColor& base, const QColor& other, double by)
{
    const ThemeColor b = base.isValid() ? fromQColor(base) : ThemeColor{0.5, 0.5, 0.5, 1};
    const ThemeColor o = other.isValid() ? fromQColor(other) : ThemeColor{1, 1, 1, 1};
    return b.mixed(o, by).toQColor();
}

QColor ThemeColor::toQColor() const
{
    return QColor::fromRgbF(float(clamp01(red)), float(clamp01(green)), float(clamp01(blue)), float(clamp01(opacity)));
}

ThemeColor ThemeColor::normalizedOpaque() const
{
    return {clamp01(red), clamp01(green), clamp01(blue), 1};
}

double ThemeColor::luminance() const
{
    const ThemeColor c = normalizedOpaque();
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// Symmetric, and between 1 for equal luminance and 21 for black on white, which is 1.05 / 0.05.
double ThemeColor::contrast(const ThemeColor& other) const
{
    const double a = luminance();
    const double b = other.luminance();
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ThemeColor ThemeColor::brightened(double target, const ThemeColor& background) const
{
    if (contrast(background) >= target)
        return *this;
    const ThemeColor s = normalizedOpaque();
    const double m = std::max({s.red, s.green, s.blue});
    const ThemeColor white{1, 1, 1, 1};
    // Dividing by the largest channel gives the brightest colour of the same hue: (0.2, 0.4, 0.1)
    // becomes (0.5, 1, 0.25). Near black there is no usable hue, so white stands in.
    const ThemeColor full = m > 0.02 ? ThemeColor{s.red / m, s.green / m, s.blue / m, 1} : white;
    // One scale for two stretches: 0 to 1 runs from the colour to its full brightness, 1 to 2 from
    // there to white.
    auto step = [&](double t) {
        if (t <= 1)
            return s.mixed(full, t);
        return full.mixed(white, t - 1);
    };
    double low = 0;
    double high = 2;
    // Each round halves the range, so 18 rounds narrow it from 2 to under 0.00001. The upper end
    // is either a step that passed or still 2, so white results when nothing passes.
    for (int round = 0; round < 18; ++round) {
        const double mid = (low + high) / 2;
        if (step(mid).normalizedOpaque().contrast(background) >= target)
            high = mid;
        else
            low = mid;
    }
    ThemeColor result = step(high);
    // Mixing made the colour opaque, so its own opacity is put back.
    result.opacity = opacity;
    return result;
}

// Tries the mildest change first: more opacity in twenty steps, then an opaque colour moved
// towards black or white in twenty more.
ThemeColor ThemeColor::readableOn(const ThemeColor& ground, double target) const
{
    const ThemeColor g = ground.normalizedOpaque();
    // Contrast ignores opacity, so a translucent ink is first blended over the ground to judge it
    // as it will appear.
    auto shown = [&](const ThemeColor& c) { return g.mixed(c, c.opacity); };
    if (shown(*this).contrast(g) >= target)
        return *this;
    ThemeColor c = *this;
    const double from = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    for (int i = 1; i <= 20; ++i) {
        c.opacity = from + (1 - from) * i / 20.0;
        if (shown(c).contrast(g) >= target)
            return c;
    }
    const ThemeColor black{0, 0, 0, 1}, white{1, 1, 1, 1};
    // Away from the ground on the ink's own side: a dark ink darkens.
    const ThemeColor away = luminance() <= g.luminance() ? black : white;
    const ThemeColor opaque = normalizedOpaque();
    for (int i = 1; i <= 20; ++i) {
        c = opaque.mixed(away, i / 20.0);
        if (c.contrast(g) >= target)
            return c;
    }
    // Reached when even pure black or white misses the target on this ground; it is then the
    // closest the search can offer.
    return away;
}

// Opacity is not written. Channels are rounded, so 0.5 becomes 128 and prints as 80.
QString ThemeColor::hexString() const
{
    const ThemeColor c = normalizedOpaque();
    auto byte = [](double v) { return QStringLiteral("%1").arg(int(std::lround(v * 255)), 2, 16, QLatin1Char('0')); };
    return QLatin1Char('#') + (byte(c.red) + byte(c.green) + byte(c.blue)).toUpper();
}

nlohmann::ordered_json ThemeColor::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["red"] = red;
    j["green"] = green;
    j["blue"] = blue;
    j["opacity"] = opacity;
    return j;
}

// Stops at the first bad key and names it. Finite values outside 0 to 1 are taken as they are,
// matching toJson(), which writes channels without limiting them.
std::optional<ThemeColor> ThemeColor::fromJson(const nlohmann::ordered_json& json, QString* error)
{
    if (!json.is_object()) {
        if (error)
            *error = QStringLiteral("a colour is not an object");
        return std::nullopt;
    }
    double parts[4];
    const char* const keys[4] = {"red", "green", "blue", "opacity"};
    for (int i = 0; i < 4; ++i) {
        const auto it = json.find(keys[i]);
        const auto part = it == json.end() ? std::nullopt : Numbers::stored(*it);
        if (!part) {
            if (error)
                *error = QStringLiteral("colour key \"%1\" is missing or not a finite number").arg(QLatin1String(keys[i]));
            return std::nullopt;
        }
        parts[i] = *part;
    }
    return ThemeColor{parts[0], parts[1], parts[2], parts[3]};
}

} // namespace qv
