#pragma once

#include <QColor>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// The one colour record of the look: sRGB components with an opacity, nominally
// 0...1 but kept as given; only normalizedOpaque() and drawing clamp them.
struct ThemeColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    constexpr ThemeColor() = default;
    constexpr ThemeColor(double r, double g, double b, double a = 1)
        : red(r), green(g), blue(b), opacity(a) {}

    // Reads "#RRGGBB" (leading "#" and 0x optional, surrounding white space
    // ignored). Three and four digits expand as on the web ("#fff" is
    // "#ffffff", "#fff8" is "#ffffff88") and eight digits carry an alpha pair
    // that multiplies `opacity`. Text without a readable digit gives black.
    static ThemeColor fromHex(const QString& text, double opacity = 1);
    // From a Qt colour in any spec; one with no RGB form gives opaque white.
    static ThemeColor fromQColor(const QColor& color);
    QColor toQColor() const;

    // Red, green and blue clamped to 0...1 (non-finite gives 0), opacity 1.
    ThemeColor normalizedOpaque() const;
    // Relative luminance of the clamped colour (opacity plays no part).
    double luminance() const;
    // Contrast ratio of relative luminances, 1...21.
    double contrast(const ThemeColor& other) const;
    // This colour made brighter, towards its full-brightness hue and then
    // white, until it reaches `target` contrast against `background`; white
    // when no point of that path does.
    ThemeColor brightened(double target, const ThemeColor& background) const;

    // This colour, drawn at its opacity, made to reach `target` contrast on
    // the opaque `ground`: its opacity raised first, then its colour moved
    // toward black or white, whichever lies away from the ground; that
    // extreme when nothing on the way reaches the target.
    ThemeColor readableOn(const ThemeColor& ground, double target) const;

    // This colour moved toward `other` by `by` per sRGB component, opaque;
    // `by` is clamped to 0...1 and counts as 0 when not a number. The gauges'
    // warning blends and the uniform-colours shades share it.
    ThemeColor mixed(const ThemeColor& other, double by) const;
    // The same on Qt colours: an invalid base counts as grey, an invalid
    // other as white.
    static QColor mix(const QColor& base, const QColor& other, double by);

    // "#RRGGBB" of the clamped colour, for logs and tests.
    QString hexString() const;

    // {"red","green","blue","opacity"}; every key required and a number.
    nlohmann::ordered_json toJson() const;
    static std::optional<ThemeColor> fromJson(const nlohmann::ordered_json& json, QString* error = nullptr);

    friend constexpr bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

} // namespace qv
