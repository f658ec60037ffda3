#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace qv {

// The three colour schemes of the split-flap cards, in the order offered.
enum class FlipFace { slate, ivory, accent };

// One face's colours; the accent face derives its colours from the tile's accent.
struct FlipFaceColors {
    QColor fillTop;
    QColor fillBottom;
    QColor seam;
    QColor digit;
    QColor lip;

    static FlipFaceColors of(FlipFace face, const QColor& accent);
};

namespace FlipFaces {
const QList<FlipFace>& all();
QString id(FlipFace face);
// Exactly an id, else slate.
FlipFace fromId(const QString& id);
} // namespace FlipFaces

} // namespace qv
