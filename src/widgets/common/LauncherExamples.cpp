/*
 * Supplies a fixed set of example applications and draws an icon for each on request. The list is
 * filled once from a constant table, and icon() looks a path up in it to get the symbol and tint
 * it paints with. Finished images stay in a cache for the life of the process, keyed by path and
 * side, so a repeated request costs one hash lookup. The order of the table is the order callers
 * see, and its first six rows are the ones the header names.
 */
#include "widgets/common/LauncherExamples.h"

#include "kit/OncePainter.h"
#include "kit/SymbolLibrary.h"
#include "parts/InsettableShape.h"
#include "settings/Localization.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>

namespace qv::LauncherExamples {

const QList<AppShortcut>& shortcuts()
{
    // A function-local static: the lambda runs on the first call only, and the returned reference
    // stays valid afterwards. Names are therefore looked up once, and keep the text they got then.
    static const QList<AppShortcut> list = [] {
        // Holds only literals and numbers so that the table can be constexpr; the Qt strings and
        // colours are made from it below.
        struct Row {
            const char* word;
            const char* english;
            const char* symbol;
            double r, g, b;
        };
        // The last three numbers are red, green and blue as fractions from 0 to 1, as
        // QColor::fromRgbF expects.
        static constexpr Row rows[] = {
            {"read", "Read", "book.fill", 0.96, 0.56, 0.24},      {"draft", "Draft", "doc.text.fill", 0.28, 0.52, 0.96},
            {"plan", "Plan", "calendar", 0.94, 0.33, 0.38},       {"sound", "Sound", "waveform", 0.86, 0.30, 0.62},
            {"sketch", "Sketch", "pencil.tip", 0.36, 0.74, 0.44}, {"collect", "Collect", "tray.full.fill", 0.56, 0.44, 0.92},
            {"write", "Write", "square.and.pencil", 0.98, 0.72, 0.20}, {"places", "Places", "map.fill", 0.30, 0.70, 0.52},
            {"tasks", "Tasks", "checklist", 0.26, 0.60, 0.94},    {"focus", "Focus", "target", 0.52, 0.40, 0.90},
            {"measure", "Measure", "ruler.fill", 0.94, 0.62, 0.20}, {"voice", "Voice", "mic.fill", 0.92, 0.36, 0.42},
            {"files", "Files", "folder.fill", 0.30, 0.58, 0.96},  {"mix", "Mix", "slider.horizontal.3", 0.82, 0.34, 0.70},
            {"compose", "Compose", "music.note", 0.96, 0.40, 0.52}, {"trace", "Trace", "waveform.path.ecg", 0.24, 0.72, 0.64},
            {"studio", "Studio", "video.fill", 0.44, 0.42, 0.88}, {"route", "Route", "location.fill", 0.22, 0.62, 0.86},
            {"clip", "Clip", "doc.on.clipboard.fill", 0.56, 0.58, 0.66}, {"ideas", "Ideas", "lightbulb.fill", 0.98, 0.78, 0.22},
            {"tempo", "Tempo", "timer", 0.86, 0.46, 0.30},    {"build", "Build", "wrench.and.screwdriver.fill", 0.50, 0.54, 0.62},
            {"browse", "Browse", "globe", 0.22, 0.56, 0.92},      {"count", "Count", "number.square.fill", 0.36, 0.70, 0.40},
            {"learn", "Learn", "books.vertical.fill", 0.70, 0.42, 0.30}, {"journal", "Journal", "bookmark.fill", 0.90, 0.44, 0.36},
            {"signal", "Signal", "wave.3.right", 0.30, 0.64, 0.90}, {"board", "Board", "rectangle.3.group.fill", 0.40, 0.50, 0.92},
            {"color", "Color", "paintpalette", 0.94, 0.48, 0.56}, {"atlas", "Atlas", "globe.europe.africa.fill", 0.20, 0.60, 0.70},
            {"filter", "Filter", "wand.and.stars", 0.66, 0.40, 0.86}, {"light", "Light", "sun.max.fill", 0.98, 0.66, 0.18},
            {"notes", "Notes", "note.text", 0.96, 0.80, 0.30},    {"shape", "Shape", "square.on.square", 0.34, 0.66, 0.84},
            {"store", "Store", "cart.fill", 0.28, 0.52, 0.92},
        };
        QList<AppShortcut> out;
        // The word serves twice: "read" gives the path "example:read" and the translation key
        // "apps.example.read", with "Read" as the text handed along with the key.
        for (const Row& r : rows)
            out.append({QStringLiteral("example:") + QLatin1String(r.word),
                        L(QStringLiteral("apps.example.") + QLatin1String(r.word), QString::fromLatin1(r.english)),
                        QString::fromLatin1(r.symbol), QColor::fromRgbF(float(r.r), float(r.g), float(r.b))});
        return out;
    }();
    return list;
}

QImage icon(const QString& path, int side)
{
    static QHash<QString, QImage> made;
    // The side is part of the key, so "example:read@40" and "example:read@64" are separate images.
    const QString key = path + u'@' + QString::number(side);
    if (const auto it = made.constFind(key); it != made.cend())
        return *it;
    const AppShortcut* shortcut = nullptr;
    for (const AppShortcut& s : shortcuts())
        if (s.path == path) {
            // Pointing into the list is fine here, since the static list is never changed after it
            // is built.
            shortcut = &s;
            break;
        }
    // An unknown path or a side of zero or less leaves before the insert below, so null images
    // never fill the cache.
    if (!shortcut || side <= 0)
        return {};
    // A rounded square lit from above, the symbol in white.
    QImage image(side * 2, side * 2, QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 2 the painter works in points: a side of 40 gives 80 by 80 pixels, painted
    // in coordinates from 0 to 40. It has to be set before the painter begins.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    kit::OncePainter painting(image);
    QPainter& p = *painting;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, side, side);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, shortcut->tint.lighter(125));
    g.setColorAt(1, shortcut->tint.darker(112));
    p.fillPath(InsettableShape::continuousRoundedRect(r, side * 0.23), g);
    // The symbol takes 56% of the side and is centred: for a side of 50 it is 28 wide and starts
    // at 11.
    const double s = side * 0.56;
    SymbolLibrary::instance().draw(p, shortcut->symbol, QRectF((side - s) / 2, (side - s) / 2, s, s), QBrush(Qt::white));
    // Painting ends before the image is copied into the cache, because QImage makes a deep copy
    // while a painter is still active on it.
    p.end();
    made.insert(key, image);
    return image;
}

} // namespace qv::LauncherExamples
