/*
 * Builds the fixed set of wallpaper recipes on first use and hands out references into that one
 * list. The lookup by id scans the list, while the named accessors index it by position, so the
 * order of the entries is part of how the code works. Display names go through L while the list is
 * built and keep the text they got then. The list lives until the program ends, so callers may
 * hold the references and pointers they get.
 */
#include "look/Wallpaper.h"

#include "settings/Localization.h"

namespace qv {

namespace {

using G = Wallpaper::Glow;

// The two lists are taken by value and moved into the result. The three texts are read as Latin-1,
// so a name with characters outside that set would come out wrong.
Wallpaper make(const char* id, const char* key, const char* english, QList<ThemeColor> sky, QList<G> glows, int stars)
{
    return {QString::fromLatin1(id), L(QString::fromLatin1(key), QString::fromLatin1(english)), std::move(sky),
            std::move(glows), stars};
}

} // namespace

const QList<Wallpaper>& Wallpaper::all()
{
    // New entries belong at the end: an insertion further up would shift the positions that the
    // named accessors below rely on. A glow reads x, y, radius, colour, opacity; the third glow of
    // Aurora Dusk has y 1.02, so its centre lies just below the bottom edge and only its upper
    // part shows.
    static const QList<Wallpaper> list = {
        make("aurora-dusk", "wallpaper.aurora", "Aurora Dusk",
             {{0.10, 0.12, 0.24}, {0.13, 0.15, 0.30}, {0.07, 0.10, 0.20}},
             {{0.22, 0.16, 0.55, {0.52, 0.36, 0.96}, 0.38},
              {0.85, 0.42, 0.50, {0.16, 0.66, 0.72}, 0.30},
              {0.42, 1.02, 0.45, {0.92, 0.52, 0.36}, 0.16}},
             90),
        make("midnight", "wallpaper.midnight", "Midnight",
             {{0.04, 0.05, 0.10}, {0.06, 0.08, 0.16}, {0.02, 0.03, 0.07}},
             {{0.70, 0.20, 0.60, {0.20, 0.30, 0.70}, 0.28}, {0.18, 0.85, 0.45, {0.35, 0.20, 0.60}, 0.18}}, 160),
        make("ember", "wallpaper.ember", "Ember",
             {{0.14, 0.07, 0.08}, {0.20, 0.10, 0.10}, {0.08, 0.04, 0.05}},
             {{0.30, 0.90, 0.60, {0.95, 0.42, 0.20}, 0.32}, {0.82, 0.30, 0.45, {0.70, 0.18, 0.35}, 0.22}}, 40),
        make("forest", "wallpaper.forest", "Forest",
             {{0.05, 0.12, 0.10}, {0.07, 0.17, 0.14}, {0.03, 0.08, 0.07}},
             {{0.25, 0.25, 0.55, {0.25, 0.70, 0.45}, 0.26}, {0.80, 0.80, 0.50, {0.60, 0.75, 0.30}, 0.16}}, 0),
        make("ocean", "wallpaper.ocean", "Ocean",
             {{0.03, 0.10, 0.18}, {0.05, 0.16, 0.27}, {0.02, 0.06, 0.12}},
             {{0.50, 0.10, 0.65, {0.20, 0.60, 0.85}, 0.30}, {0.15, 0.75, 0.45, {0.10, 0.75, 0.70}, 0.20}}, 30),
        make("sunrise", "wallpaper.sunrise", "Sunrise",
             {{0.16, 0.10, 0.22}, {0.30, 0.16, 0.24}, {0.12, 0.07, 0.16}},
             {{0.50, 1.05, 0.70, {1.00, 0.62, 0.35}, 0.34}, {0.20, 0.15, 0.50, {0.55, 0.30, 0.80}, 0.22}}, 25),
        make("slate", "wallpaper.slate", "Slate",
             {{0.13, 0.14, 0.16}, {0.17, 0.18, 0.21}, {0.10, 0.11, 0.13}},
             {{0.35, 0.30, 0.60, {0.50, 0.53, 0.60}, 0.10}}, 0),
        make("ink", "wallpaper.ink", "Ink",
             {{0.02, 0.02, 0.03}, {0.05, 0.05, 0.07}, {0.01, 0.01, 0.02}},
             {{0.62, 0.55, 0.55, {0.30, 0.32, 0.40}, 0.14}}, 0),
    };
    return list;
}

// The match is exact and case-sensitive, and an unknown id gives null, which the caller has to
// handle.
const Wallpaper* Wallpaper::byID(const QString& id)
{
    for (const Wallpaper& w : all())
        if (w.id == id)
            return &w;
    return nullptr;
}

const Wallpaper& Wallpaper::auroraDusk() { return all()[0]; }
const Wallpaper& Wallpaper::midnight() { return all()[1]; }
const Wallpaper& Wallpaper::ember() { return all()[2]; }
const Wallpaper& Wallpaper::forest() { return all()[3]; }
const Wallpaper& Wallpaper::ocean() { return all()[4]; }
const Wallpaper& Wallpaper::sunrise() { return all()[5]; }
const Wallpaper& Wallpaper::slate() { return all()[6]; }
const Wallpaper& Wallpaper::ink() { return all()[7]; }

} // namespace qv
