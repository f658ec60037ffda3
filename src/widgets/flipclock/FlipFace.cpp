/*
 * Maps each card face to its five colours and to a string id, and maps an id back to its face.
 * Slate is the common fallback: both switches and the id lookup end in it.
 */
#include "widgets/flipclock/FlipFace.h"

#include "parts/TileTheme.h"

namespace qv {

FlipFaceColors FlipFaceColors::of(FlipFace face, const QColor& accent)
{
    const QColor white(Qt::white);
    switch (face) {
    case FlipFace::ivory:
        return {QColor::fromRgbF(0.96f, 0.95f, 0.92f), QColor::fromRgbF(0.87f, 0.86f, 0.82f),
                QColor::fromRgbF(0.43f, 0.41f, 0.37f), QColor::fromRgbF(0.12f, 0.12f, 0.14f),
                TileTheme::withOpacity(white, 0.44)};
    case FlipFace::accent:
        return {TileTheme::mix(accent, white, 0.14), TileTheme::mix(accent, Qt::black, 0.30),
                TileTheme::mix(accent, Qt::black, 0.68), white, TileTheme::withOpacity(white, 0.22)};
    // Slate leaves the switch for the return below, so a value outside the enum also gets a full
    // set of colours.
    case FlipFace::slate:
        break;
    }
    return {QColor::fromRgbF(0.25f, 0.26f, 0.29f), QColor::fromRgbF(0.10f, 0.11f, 0.13f),
            QColor::fromRgbF(0.045f, 0.049f, 0.06f), white, TileTheme::withOpacity(white, 0.22)};
}

namespace FlipFaces {

// fromId() searches this list, so a face missing here could not be found by its id.
const QList<FlipFace>& all()
{
    static const QList<FlipFace> faces{FlipFace::slate, FlipFace::ivory, FlipFace::accent};
    return faces;
}

QString id(FlipFace face)
{
    switch (face) {
    case FlipFace::ivory:
        return QStringLiteral("ivory");
    case FlipFace::accent:
        return QStringLiteral("accent");
    case FlipFace::slate:
        break;
    }
    return QStringLiteral("slate");
}

FlipFace fromId(const QString& id)
{
    // Compares with id() itself, so both directions share one spelling; case counts, and "Ivory"
    // gives slate.
    for (FlipFace f : all())
        if (FlipFaces::id(f) == id)
            return f;
    return FlipFace::slate;
}

} // namespace FlipFaces

} // namespace qv
