#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace qv {

// The glossy badge of every widget kind and settings section: a rounded,
// chamfered plate in the kind's badge colour with its glyph in relief. The
// running program only loads the pictures built into it; the capture mode
// draws them: the glyph flat, split by colour into masks, traced into
// outlines and extruded into a small scene that a CPU renderer lights.
class Badge3D {
public:
    // The traced outlines of one glyph, in a unit square centred on the
    // origin (y upward), even-odd filled.
    struct Accent {
        QPainterPath path;
        std::optional<QColor> color; // none: the badge colour, darkened
    };
    struct Glyph {
        std::optional<QPainterPath> main;   // everything bright
        QList<Accent> accents;              // one per hue family that covers enough, at most eight
        std::optional<QPainterPath> detail; // the mid-grey parts
        bool isEmpty() const { return !main && accents.isEmpty() && !detail; }
    };

    // What the higher layers know: the flat glyph of an id, drawn in white
    // (art in its own colours) on the black 512-point square the painter is
    // set up for, and the badge colour of an id. Installed at start-up; until
    // then a glyph is the given symbol and the colour a fixed blue.
    using FlatGlyph = std::function<void(QPainter& painter, const QString& id, const QString& symbol)>;
    using BadgeColor = std::function<QColor(const QString& id)>;
    static void setSources(FlatGlyph glyph, BadgeColor color);
    // A symbol's flat glyph: white, centred, at 0.56 of the square as a font size.
    static void drawSymbol(QPainter& painter, const QString& symbol);

    static constexpr int kDesignPoints = 512; // the flat glyph's square, drawn at scale 2
    static constexpr int kGlyphPixels = 1024;
    static constexpr int kMaxImageSide = 160; // pictures loaded for views
    static constexpr int kCapturePixels = 320;

    // Kinds whose badge is the plate alone.
    static bool isLive(const QString& kind);
    // The settings sections with their symbols, in order.
    static const QList<QPair<QString, QString>>& sections();
    // Every badge the capture draws: the shown catalogue kinds with their
    // symbols, the analogue clock, then the sections.
    static QList<QPair<QString, QString>> renderList();

    // The built-in picture of a catalogue kind or section, at most 160 pixels
    // a side; a null image for anything else, which is never made into a
    // resource path. Cached for the process.
    static QImage image(const QString& id);

    // Draws every badge of `renderList` into `folder` (made with its parents)
    // as `pixels`-square PNGs, in parallel; `say` gets a "failed: <id>" line
    // per badge not written, then "rendered N badges to <folder>". True when
    // every badge was written.
    static bool renderAll(const QString& folder, int pixels, const std::function<void(const QString&)>& say);

    // The flat glyph of an id at 1024 pixels on black, through the installed source.
    static QImage flatGlyph(const QString& id, const QString& symbol);
    // Splits a flat glyph into bright, grey and hue masks and traces them.
    static Glyph glyphOutlines(const QImage& flat);
    // The hue family (0 … 7, family k centred on the hue k / 8) of a coloured
    // pixel: components 0 … 1, v their largest, c v less their smallest (> 0).
    static int hueFamily(double r, double g, double b, double v, double c);
    // The pixels of one hue family: their mask over `cells` and their mean colour.
    struct HueFamily {
        std::vector<uchar> mask;
        double red = 0, green = 0, blue = 0;
        qint64 count = 0;
        void add(size_t at, size_t cells, double r, double g, double b);
        QColor mean() const { return QColor::fromRgbF(float(red / count), float(green / count), float(blue / count)); }
    };
    // The outline of the set bytes of a mask, in the unit square; none when empty.
    static std::optional<QPainterPath> trace(const uchar* mask, int width, int height);
    // The badge lit and drawn, `pixels` square with a transparent surround;
    // null when `pixels` is not a sane size.
    static QImage render(const QColor& color, const Glyph& glyph, int pixels);
    // The badge colour of an id, through the installed source.
    static QColor color(const QString& id);
};

} // namespace qv
