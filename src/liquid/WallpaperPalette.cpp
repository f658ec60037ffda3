/*
 * Turns a colour or the desktop picture into a Theme. A picture is first reduced to one accent by
 * accentOf; the colour and picture routes then meet in theme(accent, background), which derives
 * the remaining colours from the accent's hue, and the wallpaper routes relabel what it returns.
 * currentTheme drives the desktop case: it looks up the file on the calling thread, hands decoding
 * and sampling to platform::runBlocking and queues the result back. The one piece of shared state
 * is g_generation, by which a late result is recognised as superseded.
 */
#include "liquid/WallpaperPalette.h"

#include "liquid/LiquidWallpaper.h"
#include "look/PaletteFamily.h"
#include "platform/DesktopPictureSource.h"
#include "platform/OffMainThread.h"
#include "settings/Localization.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace qv {

namespace {

std::atomic<quint64> g_generation{0};

struct HSB {
    double h = 0, s = 0, b = 0;
};

HSB toHsb(const WallpaperPalette::RGB& c)
{
    const HueSaturationBrightness v = hsb(ThemeColor(c.r, c.g, c.b));
    return {v.hue, v.saturation, v.brightness};
}

WallpaperPalette::RGB fromHsb(double h, double s, double b)
{
    // Wraps the hue into [0, 360). fmod keeps the sign, so -30 stays -30 until 360 is added and
    // becomes 330; the outer fmod brings hues that were already positive back down, 30 to 390 to
    // 30.
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0);
    s = std::clamp(s, 0.0, 1.0);
    b = std::clamp(b, 0.0, 1.0);
    // c is the spread between the strongest and weakest component, x the middle one and m the
    // floor added to all three. Hue 210, s 0.5, b 0.8 gives c 0.4, x 0.2, m 0.4 and sector 3, so
    // the result is (0.4, 0.6, 0.8).
    const double c = b * s;
    const double x = c * (1 - std::fabs(std::fmod(h / 60, 2.0) - 1));
    const double m = b - c;
    double r = 0, g = 0, bl = 0;
    switch (int(h / 60) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, bl = x; break;
    case 3: g = x, bl = c; break;
    case 4: r = x, bl = c; break;
    default: r = c, bl = x; break;
    }
    return {r + m, g + m, bl + m};
}

// NaN and both infinities become 0, so positive infinity does not end up as 1. std::clamp alone
// would let NaN through.
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

WallpaperPalette::RGB clamped(const WallpaperPalette::RGB& c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b)}; }

// Builds the same colours as the user's own theme without a background, then replaces the id and
// name, so a change to the derivation in theme() reaches wallpaper themes too.
Theme wallpaperTheme(const WallpaperPalette::RGB& accent)
{
    Theme t = WallpaperPalette::theme(accent, std::nullopt);
    t.id = QStringLiteral("wallpaper");
    t.name = L(QStringLiteral("theme.fromWallpaper"), QStringLiteral("From wallpaper"));
    return t;
}

} // namespace

Theme WallpaperPalette::theme(const RGB& accentIn, const std::optional<RGB>& backgroundIn)
{
    const RGB accent = clamped(accentIn);
    const HSB a = toHsb(accent);
    // The derived background has brightness 0.1, so its luminance cannot pass 0.1 and the ink is
    // then the light one. Dark ink needs a background that was passed in.
    const RGB background = backgroundIn ? clamped(*backgroundIn) : fromHsb(a.h, 0.45, 0.1);
    // Weighs the components as they are stored, without linearising them. A grey of 0.8 has
    // luminance 0.8 and gets dark ink; pure blue has 0.0722 and gets light ink.
    const double luminance = 0.2126 * background.r + 0.7152 * background.g + 0.0722 * background.b;
    const bool lightBackground = luminance > 0.5;
    const RGB ink = lightBackground ? fromHsb(a.h, 0.35, 0.12) : fromHsb(a.h, 0.1, 1.0);
    const double secondary = lightBackground ? 0.62 : 0.55;
    const auto colour = [](const RGB& c, double opacity) { return ThemeColor(c.r, c.g, c.b, opacity); };
    Theme t(QStringLiteral("own"), L(QStringLiteral("theme.own"), QStringLiteral("Your own colours")), colour(accent, 1),
            colour(background, 0.96), colour(ink, 0.08), colour(ink, 0.93), colour(ink, secondary), colour(ink, 0.1));
    return t;
}

std::optional<Theme> WallpaperPalette::theme(const QColor& sampled)
{
    if (!sampled.isValid())
        return std::nullopt;
    const QColor rgb = sampled.toRgb();
    if (!rgb.isValid())
        return std::nullopt;
    return wallpaperTheme({rgb.redF(), rgb.greenF(), rgb.blueF()});
}

std::optional<WallpaperPalette::RGB> WallpaperPalette::accentOf(const QImage& still)
{
    if (still.isNull() || still.width() < 1 || still.height() < 1)
        return std::nullopt;
    // ARGB32 is not premultiplied, so the channels read below are the true colours even where a
    // pixel is translucent.
    const QImage image = still.convertToFormat(QImage::Format_ARGB32);
    // Twelve hue families, each weighted by how vivid its samples are.
    struct Bin {
        double weight = 0, r = 0, g = 0, b = 0;
    };
    std::array<Bin, 12> bins{};
    double sr = 0, sg = 0, sb = 0;
    int count = 0;
    // Half the short side caps the step, so a small picture still gets samples. A 400x225 still
    // uses step 40 from offset 20, which is 10 by 6 points; a 30x30 one uses step 15 from offset
    // 7, which is 2 by 2; a single pixel is sampled at 0.
    const int step = std::max(1, std::min(gridStep, std::min(image.width(), image.height()) / 2));
    for (int y = step / 2; y < image.height(); y += step) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = step / 2; x < image.width(); x += step) {
            const QRgb px = line[x];
            // Nearly transparent pixels count neither towards the colours nor in `count`, so a
            // fully transparent picture ends with no accent.
            if (qAlpha(px) < 16)
                continue;
            const RGB c{qRed(px) / 255.0, qGreen(px) / 255.0, qBlue(px) / 255.0};
            sr += c.r, sg += c.g, sb += c.b;
            ++count;
            const HSB h = toHsb(c);
            const double vivid = h.s * h.b;
            // Each bin spans 30 degrees of hue, and the min keeps a hue of 360 inside the array.
            // Greys have a vividness of 0 and add nothing to the bin they land in.
            Bin& bin = bins[std::min(11, int(h.h / 30))];
            bin.weight += vivid;
            bin.r += c.r * vivid, bin.g += c.g * vivid, bin.b += c.b * vivid;
        }
    }
    if (count == 0)
        return std::nullopt;
    const Bin& best = *std::max_element(bins.begin(), bins.end(),
                                        [](const Bin& x, const Bin& y) { return x.weight < y.weight; });
    // A hue family wins only if its weight exceeds 0.02 per counted sample: with 60 samples, more
    // than 1.2. That also keeps the division away from a zero weight. Below it the picture is as
    // good as grey and the plain average is taken.
    RGB pick = best.weight > 0.02 * count ? RGB{best.r / best.weight, best.g / best.weight, best.b / best.weight}
                                          : RGB{sr / count, sg / count, sb / count};
    // An accent must read on the dark tint: lift dull picks in their own hue.
    const HSB h = toHsb(pick);
    // A saturation below 0.08 is left alone, since raising it would tint a grey with a hue that
    // means little. Otherwise s 0.2, b 0.3 becomes s 0.45, b 0.7.
    pick = fromHsb(h.h, h.s < 0.08 ? h.s : std::max(h.s, 0.45), std::max(h.b, 0.7));
    return pick;
}

std::optional<Theme> WallpaperPalette::theme(const QImage& still)
{
    const auto accent = accentOf(still);
    if (!accent)
        return std::nullopt;
    return wallpaperTheme(*accent);
}

QString WallpaperPalette::currentFile(Failure* failure)
{
    const auto set = [failure](Failure f) {
        if (failure)
            *failure = f;
    };
    // One time serves both lookups below, so they cannot disagree about the moment the picture is
    // chosen for.
    const QDateTime now = QDateTime::currentDateTime();
    const auto picture = LiquidWallpaper::pictureFor(QGuiApplication::primaryScreen(), now);
    if (!picture) {
        set(Failure::noPicture);
        return {};
    }
    const QString file = LiquidWallpaper::fileShown(*picture, now);
    if (file.isEmpty()) {
        // `raw` is tested as it stands when no path can be taken from it, so a film is still told
        // apart from having no picture.
        const QString raw = DesktopPictureSource::pathOf(picture->raw);
        set(DesktopPictureSource::isFilm(raw.isEmpty() ? picture->raw : raw) ? Failure::film : Failure::noPicture);
        return {};
    }
    set(Failure::none);
    return file;
}

WallpaperPalette::Result WallpaperPalette::fromFile(const QString& path)
{
    if (DesktopPictureSource::isFilm(path))
        return {std::nullopt, Failure::film};
    const QImage still = LiquidWallpaper::decode(path, maxSide, nullptr);
    if (still.isNull())
        return {std::nullopt, Failure::unreadable};
    auto t = theme(still);
    // A still that decodes but has no sample opaque enough for accentOf is reported as unreadable
    // too.
    if (!t)
        return {std::nullopt, Failure::unreadable};
    return {t, Failure::none};
}

quint64 WallpaperPalette::generation() { return g_generation.load(); }

// Call it on the main thread, because currentFile asks for the primary screen. A superseded call
// gets no callback at all: after two quick calls the first holds 1 while g_generation is 2, so
// just the second reaches `done`.
void WallpaperPalette::currentTheme(QObject* context, std::function<void(const Result&)> done)
{
    const quint64 mine = ++g_generation;
    Failure failure = Failure::none;
    const QString file = currentFile(&failure);
    QPointer<QObject> guard(context);
    const auto deliver = [guard, mine, done](const Result& result) {
        if (!guard || mine != g_generation.load())
            return; // a newer reading was asked for, or the asker is gone
        done(result);
    };
    if (file.isEmpty()) {
        const Result result{std::nullopt, failure};
        // Queued even though the answer is already known, so `done` does not run inside this call
        // and callers see the same order of events on both paths.
        QMetaObject::invokeMethod(context, [deliver, result] { deliver(result); }, Qt::QueuedConnection);
        return;
    }
    platform::runBlocking([file, deliver] {
        const Result result = fromFile(file);
        // Back on the main thread, where `deliver` checks the asker and the generation.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [deliver, result] { deliver(result); },
                                  Qt::QueuedConnection);
    });
}

} // namespace qv
