/*
 * Composes a night sky as a scene model: groups of moving, fading elements that refer to shared
 * pictures by index. A maker, used once per sky, adds stars, a satellite, shooting stars and
 * clouds as the spec asks, each in groups of its own. Motion is written as a script: time and
 * state are advanced, then recorded as a keyframe, and the finished script becomes an element.
 * Randomness comes from seeded generators, so the same spec gives the same sky, and adding,
 * removing or reordering a draw changes what is drawn after it.
 */
#include "parts/NightSky.h"

#include "kit/Drawing.h"

#include "parts/TileTheme.h"
#include "scene/SceneModelCache.h"
#include "scene/SceneRandom.h"
#include "scene/SceneScript.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace qv {

namespace {

// Counts the skies really composed, so a caller can tell whether a request led to new work.
// Atomic, as skies may be made on several threads.
std::atomic<int> s_skiesMade{0};

// One sky under composition: every draw comes from one generator, in a fixed order.
class SkyMaker {
public:
    // Only the size, star count and seed feed the generator. Skies that differ just in tint,
    // darkness or strength therefore have their stars in the same places.
    explicit SkyMaker(const NightSkySpec& spec)
        : s(spec)
        , W(spec.width)
        , H(spec.height)
        , random({QStringLiteral("sky"), QString::number(spec.width), QString::number(spec.height),
                  QString::number(spec.stars), spec.seed})
    {
        model.size = QSizeF(W, H);
        model.alpha = 1;
    }

    SceneModel make()
    {
        // The stars draw first, so switching the satellite, shooting stars or clouds on or off
        // leaves them unmoved. Each later part does depend on the draws of those before it.
        if (s.stars > 0)
            stars();
        if (s.satellite)
            satellite();
        if (s.shootingEvery)
            shootingStars(*s.shootingEvery);
        if (s.clouds)
            clouds();
        // The model is a member, so without the move it would be copied. It leaves the maker
        // empty, which is why a maker makes one sky only.
        return std::move(model);
    }

private:
    double range(double a, double b) { return a + (b - a) * random.unit(); }

    // Gives the index of the picture called `name`, adding it on first use. When the name is
    // known, `draw` is dropped unused, so a name must tell apart whatever should look different
    // within one sky.
    int picture(const QString& name, QSizeF size, std::function<void(QPainter&, QSizeF)> draw)
    {
        const auto it = names.constFind(name);
        if (it != names.constEnd())
            return *it;
        model.pictures.push_back({size, std::move(draw)});
        const int index = int(model.pictures.size()) - 1;
        names.insert(name, index);
        return index;
    }

    bool tinted() const { return s.tint && s.tint->size() == 3; }

    // Darkness wins over a tint, and a usable tint over the star's kind. Kind 2 is warm, 1 bluish
    // and any other white.
    QColor ink(int kind) const
    {
        if (s.dark)
            return kit::rgb(0.1, 0.12, 0.2);
        if (tinted())
            return kit::rgb((*s.tint)[0], (*s.tint)[1], (*s.tint)[2]);
        if (kind == 2)
            return kit::rgb(1, 0.9, 0.76);
        if (kind == 1)
            return kit::rgb(0.8, 0.88, 1);
        return Qt::white;
    }

    int dot(double size, int kind)
    {
        const QColor c = ink(kind);
        // Sizes fall into steps of 0.05, so many stars share few pictures: 0.52 and 0.54 both give
        // 10, and the first one made serves both. The colour needs no place in the name, since
        // within one sky the kind settles it.
        const QString name = QStringLiteral("dot%1k%2").arg(qint64(size * 20)).arg(kind);
        // The colour is captured by value because the model outlives the maker. The picture is
        // four sizes wide, leaving room for the glow to fade to nothing at its edge.
        return picture(name, QSizeF(size * 4, size * 4), [c](QPainter& p, QSizeF sz) {
            QRadialGradient g(QPointF(sz.width() / 2, sz.height() / 2), sz.width() / 2);
            g.setColorAt(0, c);
            g.setColorAt(0.42, TileTheme::withOpacity(c, 0.92));
            g.setColorAt(0.66, TileTheme::withOpacity(c, 0.22));
            g.setColorAt(1, TileTheme::withOpacity(c, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QRectF(QPointF(0, 0), sz));
        });
    }

    int flare(double size, int kind)
    {
        const QColor c = ink(kind);
        // Any tint array, even an unusable one, takes the white out of the core.
        const QColor core = (s.dark || s.tint) ? c : QColor(Qt::white);
        const QString name = QStringLiteral("flare%1k%2").arg(qint64(size * 20)).arg(kind);
        return picture(name, QSizeF(size * 14, size * 14), [c, core, size](QPainter& p, QSizeF sz) {
            const double w = sz.width();
            const QPointF centre(w / 2, sz.height() / 2);
            p.setPen(Qt::NoPen);
            QRadialGradient halo(centre, w / 2);
            halo.setColorAt(0, TileTheme::withOpacity(c, 0.34));
            halo.setColorAt(0.4, TileTheme::withOpacity(c, 0.1));
            halo.setColorAt(1, TileTheme::withOpacity(c, 0));
            p.setBrush(halo);
            p.drawEllipse(QRectF(QPointF(0, 0), sz));
            // Two thin ellipses, the second turned by 90 degrees, make a cross that fades out
            // towards its tips.
            for (int spike = 0; spike < 2; ++spike) {
                p.save();
                p.translate(centre);
                p.rotate(spike * 90);
                QLinearGradient g(QPointF(-0.46 * w, 0), QPointF(0.46 * w, 0));
                g.setColorAt(0, TileTheme::withOpacity(c, 0));
                g.setColorAt(0.5, TileTheme::withOpacity(c, 0.7));
                g.setColorAt(1, TileTheme::withOpacity(c, 0));
                p.setBrush(g);
                p.drawEllipse(QRectF(-0.46 * w, -0.16 * size, 0.92 * w, 0.32 * size));
                p.restore();
            }
            QRadialGradient g(centre, size);
            g.setColorAt(0, core);
            g.setColorAt(0.55, core);
            g.setColorAt(1, TileTheme::withOpacity(core, 0));
            p.setBrush(g);
            p.drawEllipse(centre, size, size);
        });
    }

    // Writes one star's brightness over time as three to seven events with waits between. `base`
    // is its resting opacity, and a larger `lively` shortens the first figure given to the wait: 6
    // for 1.5, 11.25 for 0.8. Each event ends at `base` and scale 1, so the following wait holds
    // the star steady.
    SceneScript twinkle(QPointF at, double base, double lively)
    {
        SceneScript sc(at, base, 1, 1, 0);
        sc.time = 0;
        sc.record();
        const int n = int(random.integer(3, 7));
        // Time moves on by at least 0.004 s, so two keyframes never fall on the same moment.
        const auto step = [&](double lo, double hi) { sc.time += std::max(range(lo, hi), 0.004); };
        for (int e = 0; e < n; ++e) {
            const double w = random.wait(9 / lively, 34);
            if (w > 0) {
                sc.time += w;
                sc.record();
            }
            const double choice = random.unit();
            // One short dip: down to a quarter to six tenths of the resting opacity, then back.
            if (choice < 0.55) {
                sc.opacity = base * range(0.25, 0.6);
                step(0.1, 0.28);
                sc.record();
                step(0.16, 0.5);
                sc.opacity = base;
                sc.record();
            } else if (choice < 0.8) {
                // Two or three quick flickers, each dipping and then rising to as much as a
                // quarter above the rest, capped at 1. The 0.2 s afterwards brings the opacity
                // back to `base`.
                const int k = int(random.integer(2, 3));
                for (int i = 0; i < k; ++i) {
                    step(0.07, 0.16);
                    sc.opacity = base * range(0.45, 0.75);
                    sc.record();
                    step(0.07, 0.18);
                    sc.opacity = std::min(base * range(1, 1.25), 1.0);
                    sc.record();
                }
                sc.time += 0.2;
                sc.opacity = base;
                sc.record();
            } else if (choice < 0.93) {
                step(0.08, 0.2);
                // A flash, with the star slightly enlarged. A base of 0.5 rises to 0.85, while 0.7
                // would reach 1.15 and is held at 1.
                sc.opacity = std::min(base * 1.5 + 0.1, 1.0);
                sc.scale = 1.18;
                sc.record();
                step(0.3, 0.7);
                sc.opacity = base;
                sc.scale = 1;
                sc.record();
            } else {
                // A slow fade, held for a while before the star comes back.
                sc.opacity = base * range(0.3, 0.55);
                step(1.6, 3.4);
                sc.record();
                const double h = range(0.8, 2.6);
                if (h > 0) {
                    sc.time += h;
                    sc.record();
                }
                step(1.8, 3.6);
                sc.opacity = base;
                sc.record();
            }
        }
        const double tail = range(2, 9);
        if (tail > 0) {
            sc.time += tail;
            sc.record();
        }
        // Stretches a short script to between 24 and 34 s, so its twinkling does not repeat too
        // soon. The extra draw is taken only in this case.
        if (sc.time < 24) {
            sc.time = 24 + range(0, 10);
            sc.record();
        }
        return sc;
    }

    void stars()
    {
        std::optional<SceneTrack> turn;
        if (s.turns)
            turn = SceneTrack::wander(-0.022, 0.022, 5, random, true);
        SceneGroup dim;
        dim.rotation = turn;
        dim.rotationDuration = 260;
        dim.rotationPhase = 0.4930769230769231;
        dim.opacityDuration = 60;
        dim.opacityPhase = 0.7366666666666668;
        // Copied while `dim` has no elements yet but already has its turning, so both groups turn
        // alike and the stars keep their distances.
        SceneGroup bright = dim;

        const double hb = H * std::clamp(s.starsAbove, 0.1, 1.0);
        const int n = s.stars;
        // Picks a grid with about one cell per star and cells close to square. For 40 stars on 160
        // by 90 the root is 8.4, giving 8 columns and 5 rows, so cells of 20 by 18.
        const int cols = std::max(1, int(std::round(std::sqrt(W * n / std::max(hb, 1.0)))));
        const int rows = std::max(1, (n + cols - 1) / cols);
        // At most one star in sixteen may be a flare, but at least one is allowed: 40 stars allow
        // 2, and 10 allow 1.
        int budget = s.bright ? (n >= 16 ? n / 16 : 1) : 0;

        std::vector<QPointF> points;
        points.reserve(size_t(n));
        for (int row = 0; row < rows && int(points.size()) < n; ++row) {
            for (int col = 0; col < cols && int(points.size()) < n; ++col) {
                // Some cells stay empty and some get two stars, which hides the grid while still
                // spreading the stars out.
                const double u = random.unit();
                if (u < 0.16)
                    continue;
                const int count = u > 0.9 ? 2 : 1;
                for (int k = 0; k < count && int(points.size()) < n; ++k) {
                    // x and y are drawn in separate statements because C++ leaves the order of
                    // evaluating function arguments open; drawn inside the call, they could swap
                    // between compilers.
                    const double x = W * (col + random.unit()) / cols;
                    const double y = hb * (row + random.unit()) / rows;
                    points.emplace_back(x, y);
                }
            }
        }
        // Cells left empty can leave the count short; the rest land anywhere, so there are exactly
        // `n` points.
        while (int(points.size()) < n) {
            const double x = W * random.unit();
            const double y = hb * random.unit();
            points.emplace_back(x, y);
        }

        for (const QPointF& at : points) {
            const double q1 = random.unit();
            const double q2 = random.unit();
            const double q3 = random.unit();
            const double q4 = random.unit();
            const int kind = q2 < 0.2 ? 1 : q2 < 0.34 ? 2 : 0;
            SceneScript script;
            int pic = 0;
            SceneGroup* into = &dim;
            // Flares go to the first stars that qualify, and the grid lists its points from the
            // top row down. Once the budget is spent, a star with q1 above 0.93 falls through to
            // the next case and becomes a bright dot.
            if (budget > 0 && q1 > 0.93) {
                script = twinkle(at, s.strength * (0.8 + 0.2 * q4), 1.5);
                pic = flare(1 + 0.5 * q3, kind);
                --budget;
                into = &bright;
            } else if (q1 > 0.75) {
                script = twinkle(at, s.strength * (0.6 + 0.35 * q4), 1.2);
                pic = dot(0.75 + 0.3 * q3, kind);
                into = &bright;
            } else {
                script = twinkle(at, s.strength * (0.28 + 0.42 * q4), 0.8);
                pic = dot(0.4 + 0.32 * q3, kind);
            }
            const double phase = random.unit();
            into->elements.push_back(script.element(pic, phase, QPointF(0.5, 0.5)));
        }
        model.groups.push_back(std::move(dim));
        model.groups.push_back(std::move(bright));
    }

    // Half way through its loop at scene time 137 s, where every scene starts.
    static double loopPhase(double total)
    {
        double f = std::fmod(0.5 - 137 / std::max(total, 0.001), 1.0);
        // std::fmod keeps the sign of its first argument, so the result can be negative. For a
        // loop of 200 s, 0.5 - 0.685 gives -0.185 and so 0.815; the 0.685 of a loop passed by 137
        // s brings that to 1.5, half way.
        if (f < 0)
            f += 1;
        return f;
    }

    void satellite()
    {
        SceneGroup group;
        const int pic = dot(0.7, 0);
        // Starts outside the sky at opacity 0 and waits there unseen before the first pass.
        SceneScript sc(QPointF(-10, -10), 0, 1, 1, 0);
        sc.record();
        for (int pass = 0; pass < 2; ++pass) {
            sc.time += range(110, 230);
            sc.record();
            const bool leftwards = random.unit() < 0.5;
            const double x0 = leftwards ? W + 6 : -6;
            const double x1 = leftwards ? -6 : W + 6;
            const double y0 = range(0.08 * H, 0.6 * H);
            const double y1 = y0 + range(-0.25 * H, 0.25 * H);
            const double T = range(26, 44);
            const auto at = [&](double f) { return QPointF(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f); };
            // Jumps to the new starting side in 0.004 s while still transparent, so no glide
            // across the sky between passes is seen.
            sc.time += 0.004;
            sc.position = QPointF(x0, y0);
            sc.record();
            const double e = std::max(T * 0.1, 0.004);
            sc.time += e;
            sc.position = at(0.1);
            sc.opacity = s.strength * 0.5;
            sc.record();
            const double f = range(0.3, 0.7);
            // The crossing takes T seconds at an even speed, with a brief glint at fraction `f`.
            // The glint's 0.25 s and 0.6 s are therefore added to the positions as 0.25 / T and
            // 0.85 / T, and taken off the next stretch. For T 30 and f 0.5 the steps are 3, 12,
            // 0.25, 0.6, 11.15 and 3, which make 30.
            sc.time += std::max(T * (f - 0.1), 0.004);
            sc.position = at(f);
            sc.record();
            sc.time += 0.25;
            sc.position = at(f + 0.25 / T);
            sc.opacity = std::min(s.strength, 1.0);
            sc.record();
            sc.time += 0.6;
            sc.position = at(f + 0.85 / T);
            sc.opacity = s.strength * 0.5;
            sc.record();
            sc.time += std::max(T * (0.9 - f) - 0.85, 0.004);
            sc.position = at(0.9);
            sc.record();
            sc.time += e;
            sc.position = QPointF(x1, y1);
            sc.opacity = 0;
            sc.record();
        }
        group.elements.push_back(sc.element(pic, loopPhase(sc.time), QPointF(0.5, 0.5)));
        model.groups.push_back(std::move(group));
    }

    void shootingStars(double m)
    {
        SceneGroup group;
        const double w = std::clamp(0.3 * W, 26.0, 54.0);
        const QColor c = s.dark ? kit::rgb(0.1, 0.12, 0.2)
            : tinted()          ? kit::rgb((*s.tint)[0], (*s.tint)[1], (*s.tint)[2])
                                : QColor(Qt::white);
        const int pic = picture(QStringLiteral("meteor"), QSizeF(w, 4), [c](QPainter& p, QSizeF sz) {
            const double w = sz.width();
            p.setPen(Qt::NoPen);
            QLinearGradient tail(QPointF(0, 0), QPointF(w, 0));
            tail.setColorAt(0, TileTheme::withOpacity(c, 0));
            tail.setColorAt(0.5, TileTheme::withOpacity(c, 0.1));
            tail.setColorAt(1, TileTheme::withOpacity(c, 0.32));
            p.setBrush(tail);
            p.drawRoundedRect(QRectF(0, 0.6, w, 2.8), 1.4, 1.4);
            QLinearGradient streak(QPointF(0.25 * w, 0), QPointF(w, 0));
            streak.setColorAt(0, TileTheme::withOpacity(c, 0));
            streak.setColorAt(0.5, TileTheme::withOpacity(c, 0.5));
            streak.setColorAt(1, c);
            p.setBrush(streak);
            p.drawRoundedRect(QRectF(0.25 * w, 1.45, 0.75 * w, 1.1), 0.55, 0.55);
            p.setBrush(c);
            p.drawEllipse(QRectF(w - 3, 0.5, 3, 3));
        });
        SceneScript sc(QPointF(-80, -80), 0, 1, 1, 0);
        sc.record();
        for (int i = 0; i < 5; ++i) {
            // Streaks are at least 14 s apart, however short the wait drawn.
            sc.time += std::max(random.wait(m, 3.2 * m), 14.0);
            sc.record();
            const bool leftwards = random.unit() < 0.5;
            const double x0 = leftwards ? range(0.35 * W, 1.02 * W) : range(-0.02 * W, 0.65 * W);
            const double y0 = range(-4, 0.42 * H);
            const double a = range(0.2, 0.95);
            // y grows downwards, so an angle between 0.2 and 0.95 falls to the right, and taking
            // it from pi mirrors it to the left with the same slope. The same angle turns the
            // picture, whose bright head is at its right end, so the head leads.
            const double angle = leftwards ? M_PI - a : a;
            const double L = range(0.45, 0.95) * std::max(W, 90.0);
            const double peak = range(0.55, 1.0);
            const double D = range(0.34, 0.8);
            const double scale = range(0.7, 1.15);
            const QPointF start(x0, y0);
            const QPointF d(L * std::cos(angle), L * std::sin(angle));
            sc.time += 0.004;
            sc.position = start;
            sc.scale = scale;
            sc.rotation = angle;
            sc.record();
            // The flight's time is split into 0.16, 0.56 and 0.28 of D: it lights up, dims a
            // little, then fades out. Ending at opacity 0 hides the jump to the next start.
            sc.time += std::max(0.16 * D, 0.004);
            sc.position = start + 0.16 * d;
            sc.opacity = peak;
            sc.record();
            sc.time += std::max(0.56 * D, 0.004);
            sc.position = start + 0.74 * d;
            sc.opacity = 0.85 * peak;
            sc.record();
            sc.time += std::max(0.28 * D, 0.004);
            sc.position = start + d;
            sc.opacity = 0;
            sc.record();
        }
        // The head of the streak runs along the path.
        group.elements.push_back(sc.element(pic, loopPhase(sc.time), QPointF(1, 0.5)));
        model.groups.push_back(std::move(group));
    }

    void clouds()
    {
        SceneGroup group;
        group.opacity = SceneTrack::wander(0, 1, 6, random, true);
        group.opacityDuration = 210;
        group.opacityPhase = 0.3676190476190476;
        const QColor c = s.dark ? kit::rgb(0.2, 0.24, 0.34) : kit::rgb(0.86, 0.9, 1);
        // Half a cloud's width; the paths below use it to start and end beyond the edges.
        const double u = 0.62 * std::max(W, H);
        int pics[3];
        for (int t = 0; t < 3; ++t) {
            // The puffs have a generator of their own, so they take none of the sky's draws.
            SceneRandom puffs({QStringLiteral("wisp"), QString::number(t), s.seed});
            struct Puff {
                double x, y, r, a;
            };
            std::vector<Puff> list;
            for (int i = 0; i < 7; ++i) {
                Puff pf;
                // One puff in each of seven equal columns between 0.14 and 0.86 of the width, so
                // the cloud has no wide gaps.
                pf.x = 0.14 + (i + puffs.unit()) * 0.72 / 7;
                pf.y = 0.34 + 0.32 * puffs.unit();
                pf.r = 0.14 + 0.12 * puffs.unit();
                pf.a = 0.35 + 0.45 * puffs.unit();
                list.push_back(pf);
            }
            pics[t] = picture(QStringLiteral("wisp%1").arg(t), QSizeF(2 * u, 0.7 * u),
                              [c, list](QPainter& p, QSizeF sz) {
                                  p.setPen(Qt::NoPen);
                                  for (const Puff& pf : list) {
                                      p.save();
                                      p.translate(pf.x * sz.width(), pf.y * sz.height());
                                      // Flattens the round puff about its own centre, as the move
                                      // to that centre comes first.
                                      p.scale(1, 0.42);
                                      const double R = pf.r * sz.width();
                                      QRadialGradient g(QPointF(0, 0), R);
                                      g.setColorAt(0, TileTheme::withOpacity(c, pf.a * 0.5));
                                      g.setColorAt(0.5, TileTheme::withOpacity(c, pf.a * 0.24));
                                      g.setColorAt(1, TileTheme::withOpacity(c, 0));
                                      p.setBrush(g);
                                      p.drawEllipse(QPointF(0, 0), R, R);
                                      p.restore();
                                  }
                              });
        }
        for (int i = 0; i < 3; ++i) {
            // Each cloud starts in its own third of the band from 0.18 to 0.82 of the height, so
            // the three do not begin on one line.
            const double yb = H * (0.18 + (i + random.unit()) * 0.64 / 3);
            const bool leftwards = random.unit() < 0.3;
            const double ye = yb + range(-0.12 * H, 0.12 * H);
            SceneElement e;
            e.picture = pics[i];
            e.duration = range(95, 170);
            e.phase = random.unit();
            // The anchor is the cloud's centre, so at both ends the cloud lies one point wholly
            // outside the sky, and its return to the start goes unseen. With u at 99.2 it starts
            // at -100.2, and its right edge is at -1.
            const QPointF from(-1 - u, yb), to(W + u + 1, ye);
            e.path = ScenePath{{0, 1}, leftwards ? std::vector<QPointF>{to, from} : std::vector<QPointF>{from, to}};
            e.opacity = SceneTrack::wander(0.3 * s.cloudStrength, s.cloudStrength, 4, random, true);
            e.anchor = QPointF(0.5, 0.5);
            group.elements.push_back(std::move(e));
        }
        model.groups.push_back(std::move(group));
    }

    // A reference: the spec must live as long as the maker. Picture functions must copy what they
    // need from it, as they are kept in the model.
    const NightSkySpec& s;
    double W;
    double H;
    SceneRandom random;
    SceneModel model;
    // Picture names to their indices in model.pictures; entries are only ever appended there, so
    // an index stays right.
    QHash<QString, int> names;
};

} // namespace

SceneModel NightSky::make(const NightSkySpec& spec)
{
    ++s_skiesMade;
    return SkyMaker(spec).make();
}

// Composes only when the cache calls the function it is given. The sky is looked up by spec.key()
// alone, so a spec field that changes the result must also change the key.
SceneModel NightSky::model(const NightSkySpec& spec)
{
    return SceneModelCache::model(spec.key(), [&] { return make(spec); });
}

int NightSky::madeCount() { return s_skiesMade.load(); }

} // namespace qv
