#pragma once

#include <QRectF>
#include <QRegion>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace qv {

// What a drawing paints, as one fingerprint per painting command (its kind,
// its data and every painter state it is drawn in) with the rectangle it can
// touch. Two digests of the same commands in the same states paint the same
// pixels; where only some commands differ, only their rectangles can differ.
// Cheaper than recording a QPicture to compare: nothing is serialised and no
// picture is kept. The painter records like a QPicture (no device pixels, no
// pool), so drawings that keep pixels or hand work to the pool paint in place.
class PaintDigest {
public:
    struct Command {
        size_t hash = 0;
        QRectF bounds; // in the drawing's coordinates, grown to cover antialiasing
    };

    // Digests what `draw` paints on a surface of `size` at `dpiX` x `dpiY`.
    static PaintDigest of(const QSize& size, const std::function<void(QPainter&)>& draw, int dpiX = 96, int dpiY = 96);

    bool isEmpty() const { return m_commands.empty(); }
    const std::vector<Command>& commands() const { return m_commands; }

    // Where `*this` paints other than `before`, within `bounds`: an empty
    // region when both paint the same; nothing when the commands no longer
    // line up (one more or fewer), so the whole may differ.
    std::optional<QRegion> changedFrom(const PaintDigest& before, const QRect& bounds) const;

private:
    friend class PaintDigestEngine;
    std::vector<Command> m_commands;
};

} // namespace qv
