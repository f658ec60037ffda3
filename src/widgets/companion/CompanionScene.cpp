/*
 * Composes one frame of the tile around the animal. render asks place for size and ground, turns
 * the ages of the last pet, treat, ball and glow into flags, and lets advance move the walk. From
 * these it fills a pose, which CompanionRenderer draws between the ground shadow and the ball,
 * treat, hearts, letters or bubble. Only Sim carries over between frames, so the same one must be
 * passed each time.
 */
#include "widgets/companion/CompanionScene.h"

#include "kit/SymbolLibrary.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qv::CompanionScene {

namespace {

using Sp = CompanionWidget::Species;

QColor rgbF(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// X, Y is near the middle and s is half the width. The outline runs from the bottom tip up the
// left side to the notch and mirrors back down.
void heart(QPainter& p, double X, double Y, double s, const QColor& color)
{
    QPainterPath h(QPointF(X, Y + 0.85 * s));
    h.cubicTo(X - 0.5 * s, Y + 0.55 * s, X - s, Y + 0.3 * s, X - s, Y - 0.15 * s);
    h.cubicTo(X - s, Y - 0.85 * s, X - 0.2 * s, Y - 0.95 * s, X, Y - 0.45 * s);
    h.cubicTo(X + 0.2 * s, Y - 0.95 * s, X + s, Y - 0.85 * s, X + s, Y - 0.15 * s);
    h.cubicTo(X + s, Y + 0.3 * s, X + 0.5 * s, Y + 0.55 * s, X, Y + 0.85 * s);
    h.closeSubpath();
    p.fillPath(h, color);
}

double fract(double v) { return v - std::floor(v); }

} // namespace

// Each session adds 0.04 up to the twelfth: 0 gives 0.52, 6 gives 0.76, 12 or more gives 1.
// Negative counts are treated as 0.
double growthFactor(bool evolves, qint64 sessions)
{
    if (!evolves)
        return 1;
    const double f = 0.52 + 0.04 * double(std::clamp<qint64>(sessions, 0, 12));
    return std::min(f, 1.0);
}

Placement place(QSizeF canvas, bool small, bool hovering, bool caption, Sp species, bool evolves, qint64 sessions)
{
    Placement out;
    const double w = canvas.width(), h = canvas.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return out;
    // Space kept free under the feet; hovering takes the most and overrides the caption.
    const double room = hovering ? 28 : (!small && caption ? 18 : 4);
    out.groundY = h - room;
    // The tighter of width and height decides, and the bunny reserves more height for its ears.
    // For a cat on 340 × 160 with a caption and no growth, groundY is 142, width allows 2.25 and
    // height 138 / 150 = 0.92, so the unit is 0.92 and the roaming range about 104 either side.
    double u = std::min(w * 0.86 / 130, (out.groundY - 4) / (species == Sp::bunny ? 166 : 150));
    u = std::min(u, 1.7) * growthFactor(evolves, sessions);
    if (!(u > 0.1))
        return out;
    out.unit = u;
    out.halfRange = small ? 0 : std::max((w - 130 * u) / 2 - 6, 0.0);
    return out;
}

Walk advance(Sim& sim, double t, bool walking, double width, double halfRange)
{
    const double previous = sim.lastT;
    // Updated even while standing, so time spent paused is not added when the walk resumes. walkT
    // stands still meanwhile and the animal continues from where it stopped.
    sim.lastT = t;
    Walk out;
    if (walking && std::isfinite(t - previous))
        sim.walkT += std::clamp(t - previous, 0.0, 0.5);
    const double angle = 0.33 * sim.walkT;
    out.x = width / 2 + halfRange * std::sin(angle);
    // The cosine gives the direction of travel. Near either end it is small, so the feet rest and
    // the old facing holds until the animal is clearly on its way back. A full round trip takes 2π
    // / 0.33, about 19 seconds walked.
    if (walking && std::abs(std::cos(angle)) > 0.12) {
        sim.facing = std::cos(angle) >= 0 ? 1 : -1;
        out.stepping = true;
    }
    return out;
}

void render(QPainter& p, QSizeF canvas, double t, const Frame& f, Sim& sim)
{
    const double w = canvas.width(), h = canvas.height();
    const bool small = f.size == WidgetSize::small;
    const bool hovering = f.hover && !f.still;
    const Placement at = place(canvas, small, hovering, f.caption, f.settings.species, f.settings.evolves, f.sessions);
    const double u = at.unit;
    if (!(u > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // A still uses a fixed age, so its hearts appear at the same place whatever the clock says. At
    // 0.7 all three are visible and the petting hop is already over.
    const double petAge = f.still ? 0.7 : f.wall - f.petAt;
    const double treatAge = f.wall - f.feedAt;
    const double ballAge = f.wall - f.playAt;
    const bool asleep = f.asleep;

    // The egg replaces the whole scene and returns before advance, so the walk state is untouched.
    if (f.egg) {
        const double a = std::max(0.16 * std::min(w, h), 7.0);
        const double x = w / 2;
        double y = 0.61 * h;
        if (f.animate && !asleep)
            y += 0.055 * a * std::sin(2.3 * t);
        QRadialGradient g(QPointF(x - a / 3, y - a / 2), 1.45 * a);
        g.setColorAt(0, f.eggLight);
        g.setColorAt(1, f.eggDark);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(x - a, y - 1.2 * a, 2 * a, 2.4 * a));
        QPainterPath shine(QPointF(x - 0.57 * a, y + 0.43 * a));
        shine.quadTo(x + 0.63 * a, y + 0.78 * a, x + 0.55 * a, y - 0.5 * a);
        p.strokePath(shine, QPen(rgbF(1, 1, 1, 0.65), 1.6));
        p.restore();
        return;
    }

    // Ages are tested from 0 upwards, so a time stamp in the future triggers nothing. A treat
    // lasts 2.8 seconds: it falls for 0.8, then is chewed.
    const bool eating = treatAge >= 0 && treatAge < 2.8 && !f.still;
    const bool playing = ballAge >= 0 && ballAge < 9 && !f.still;
    const bool petted = f.still || (petAge >= 0 && petAge < 3.2);
    const double glowAge = f.wall - f.glowAt;
    const bool glowing = f.settings.evolves && f.animate && glowAge >= 0 && glowAge < 1.6 && !f.still;
    const bool calm = f.moment == CompanionMoment::lowBattery || f.moment == CompanionMoment::warm;
    const bool dancing = !asleep && f.moment == CompanionMoment::music && !hovering && !eating && !playing;
    // 21600 seconds is six hours since feeding.
    const bool hungry = !asleep && !f.still && f.settings.getsHungry && f.now - f.fedAt > 21600 && !eating;
    const bool chewing = eating && treatAge > 0.8;

    const bool walking = f.animate && !hovering && !asleep && !eating && !playing && !petted && !dancing && !calm
        && !small && at.halfRange > 6;
    const Walk walk = advance(sim, t, walking, w, at.halfRange);
    const double x = walk.x;
    const double groundY = at.groundY;
    const double centreY = groundY - 70 * u;

    CompanionPose pose;
    pose.breath = std::sin(t * (asleep || calm ? 1.1 : 2));
    const double m = std::fmod(t, 3.7);
    // A still frame keeps its eyes open: its scene time (137 s) falls inside a blink.
    pose.blink = f.animate && m >= 0 && m < 0.14 && !asleep ? std::sin(M_PI * m / 0.14) : 0;
    double joy = hovering ? 0.35 : 0;
    // Full joy for 1.8 seconds, then a fade to 0 at 3.2, when petted ends. At 2.5 seconds it is 1
    // - 0.7 / 1.4 = 0.5.
    if (petted)
        joy = std::max(joy, 1 - std::max(petAge - 1.8, 0.0) / 1.4);
    if (f.still)
        joy = 0.8;
    else {
        if (chewing)
            joy = std::max(joy, 0.8);
        if (playing)
            joy = std::max(joy, 0.7);
    }
    if (dancing)
        joy = std::max(joy, 0.75);
    pose.joy = asleep ? 0 : joy;
    pose.wag = joy > 0.3 ? std::sin(11 * t) : 0.5 * std::sin((hovering ? 11 : 2.6) * t);
    pose.chew = chewing ? std::abs(std::sin(8 * (treatAge - 0.8))) : 0;
    double hop = petted && petAge >= 0 && petAge < 0.55 ? 0.5 * std::sin(M_PI * petAge / 0.55) : 0;

    std::optional<QPointF> target;
    QPointF ball;
    if (playing) {
        // The ball swings sideways and bounces on the absolute sine. The hop below uses the cosine
        // of the same angle, so it peaks as the ball touches down, and the seventh power keeps it
        // short.
        ball = {x + std::clamp(0.32 * w, 30.0, 90.0) * std::sin(1.7 * ballAge),
                groundY - 8 * u - 52 * u * std::abs(std::sin(4.1 * ballAge))};
        target = ball;
        hop = std::max(hop, 0.55 * std::pow(std::abs(std::cos(4.1 * ballAge)), 7));
    } else if (hovering) {
        target = f.hover;
    }
    if (asleep) {
        pose.lookX = pose.lookY = pose.tilt = 0;
    } else if (!target) {
        pose.lookX = 0.5 * std::sin(0.4 * t);
        pose.lookY = 0.2 * std::sin(0.27 * t);
    } else {
        pose.lookY = std::clamp((target->y() - centreY) / 60, -1.0, 1.0);
        // Multiplied by facing because the figure is drawn mirrored. A target 30 points to the
        // right gives 0.5, or -0.5 when facing left, which appears on the right again.
        pose.lookX = std::clamp((target->x() - x) / 60, -1.0, 1.0) * sim.facing;
        pose.tilt = 0.12 * std::clamp((target->x() - x) / 120, -1.0, 1.0);
    }
    if (eating && treatAge < 0.8) {
        pose.lookY = 0.4;
        pose.lookX = 0;
    }
    if (f.animate && dancing) {
        pose.tilt = 0.14 * std::sin(5.7 * t);
        hop = std::max(hop, 0.37 * std::pow(std::abs(std::sin(5.7 * t)), 6));
    } else if (!asleep && f.moment == CompanionMoment::meeting && !hovering) {
        pose.lookY = -0.6;
        pose.lookX = 0.45;
    }
    // Runs on even when the animal stands, since the ghost's hem and the bunny's ears also move
    // with it.
    pose.phase = 9 * t;
    pose.sleeping = asleep;
    pose.facing = sim.facing;
    pose.walking = walk.stepping;
    pose.accessory = f.settings.accessory;

    // Must come before pose.hop is set, as it adds a hop. The ring is painted before the animal
    // and so lies behind it, growing from 35 to 66.5 units while it fades out.
    if (glowing) {
        if (glowAge < 0.45)
            hop = std::max(hop, 0.55 * std::sin(M_PI * glowAge / 0.45));
        QColor ring = f.accent;
        ring.setAlphaF(float(0.75 * (1 - glowAge / 1.6)));
        const double r = 35 * u * (1 + 0.9 * glowAge / 1.6);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, centreY), r, r);
    }
    pose.hop = std::clamp(hop, 0.0, 1.0);

    // The ground shadow.
    {
        // A higher hop makes the shadow smaller and paler. The gradient has radius 1 and is
        // stretched by the painter into a flat ellipse about its own centre.
        const double squash = 1 - 0.3 * pose.hop;
        const QPointF c(x, groundY + u);
        QRadialGradient g(c, 1);
        g.setColorAt(0, rgbF(0, 0, 0, 0.27 - 0.1 * pose.hop));
        g.setColorAt(0.5, rgbF(0, 0, 0, 0.12));
        g.setColorAt(1, Qt::transparent);
        p.save();
        p.translate(c);
        p.scale(36 * u * squash, 6 * u * squash);
        p.translate(-c);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, 1.0, 1.0);
        p.restore();
    }

    CompanionRenderer::draw(p, f.settings.species, pose, {x, groundY}, u, !f.animate);

    if (playing) {
        p.setPen(Qt::NoPen);
        p.setBrush(rgbF(0.98, 0.45, 0.32));
        p.drawEllipse(ball, 7 * u, 7 * u);
        QPainterPath seam;
        const double r = 4.9 * u;
        seam.arcMoveTo(QRectF(ball.x() - r, ball.y() - r, 2 * r, 2 * r), 160);
        seam.arcTo(QRectF(ball.x() - r, ball.y() - r, 2 * r, 2 * r), 160, -120);
        p.strokePath(seam, QPen(rgbF(1, 1, 1, 0.85), std::max(1.75 * u, 1.0), Qt::SolidLine, Qt::RoundCap));
    }
    if (eating && treatAge < 0.8) {
        // Falls from 150 to 56 units above the ground, about mouth height, just as chewing starts.
        const double cy = groundY - (150 - 94 * treatAge / 0.8) * u;
        p.setPen(Qt::NoPen);
        p.setBrush(rgbF(0.86, 0.62, 0.34));
        p.drawEllipse(QPointF(x, cy), 6 * u, 6 * u);
        p.setBrush(rgbF(0.45, 0.28, 0.14));
        for (QPointF d : {QPointF(-2, -1), QPointF(2, 1), QPointF(0, 3)})
            p.drawEllipse(QPointF(x + d.x() * u, cy + d.y() * u), 0.9 * u, 0.9 * u);
    }
    if (petted) {
        for (int k = 0; k < 3; ++k) {
            // Hearts start 0.25 seconds apart and live 1.5 each, so the last is gone after 2
            // seconds.
            const double a = petAge - 0.25 * k;
            if (a < 0 || a >= 1.5)
                continue;
            heart(p, x + (k - 1) * 17 * u + 4 * u * std::sin(5 * a + k), centreY - 44 * u - 34 * u * a, 5.5 * u,
                  rgbF(1, 0.42, 0.58, 1 - a / 1.5));
        }
    }
    if (asleep) {
        for (int i = 0; i < 3; ++i) {
            // Each letter repeats every 2 seconds, a third of a cycle apart, growing, rising and
            // fading as q goes from 0 to 1.
            const double q = fract(0.5 * t + i / 3.0);
            QFont font;
            font.setBold(true);
            font.setPixelSize(std::max(1, int(std::lround(u * (6 * q + 7) + 4))));
            p.setFont(font);
            p.setPen(rgbF(1, 1, 1, 1 - q));
            const QPointF c(x + u * (16 * q + 30), centreY - u * (30 * q + 22));
            p.drawText(QRectF(c.x() - 20, c.y() - 20, 40, 40), Qt::AlignCenter, QStringLiteral("z"));
        }
    } else if (hungry) {
        const QRectF bubble(x + 26 * u, centreY - 62 * u + 2 * u * std::sin(3 * t), 24 * u, 22 * u);
        QPainterPath path;
        path.addRoundedRect(bubble, 8 * u, 8 * u);
        p.fillPath(path, rgbF(1, 1, 1, 0.92));
        SymbolLibrary::instance().draw(p, QStringLiteral("fork.knife"),
                                       bubble.adjusted(5 * u, 4 * u, -5 * u, -4 * u), rgbF(0.2, 0.2, 0.22));
    }
    p.restore();
}

} // namespace qv::CompanionScene
