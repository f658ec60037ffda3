/*
 * Builds a fixed list of launcher entries from a small table, drawing each icon itself, and finds
 * entries in it by path. The list is made at the first call of either function and kept from then
 * on.
 */
#include "parts/LauncherExamples.h"

#include "kit/SymbolLibrary.h"
#include "parts/InsettableShape.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qv::LauncherExamples {

namespace {

struct Example {
    const char* id;
    const char* english;
    const char* symbol;
    double r, g, b;
};

// The order here is the order of the list. An id goes into both the entry's path and its
// localization key, so changing one changes both.
constexpr Example examples[] = {
    {"read", "Read", "books.vertical.fill", 0.96, 0.58, 0.18},
    {"draft", "Draft", "square.and.pencil", 0.25, 0.52, 0.96},
    {"plan", "Plan", "calendar", 0.92, 0.28, 0.32},
    {"sound", "Sound", "music.note", 0.98, 0.25, 0.47},
    {"sketch", "Sketch", "paintbrush.pointed.fill", 0.55, 0.40, 0.95},
};

// A rounded square in the tint, lighter at the top, with the glyph in white.
QImage drawnIcon(const Example& e, const QColor& tint)
{
    constexpr int side = 128;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // At a ratio of 2 the 128 pixels are 64 points, and everything below is in points: the square
    // is 60 wide, its corner radius 13.5 and the glyph 33.6.
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square(2, 2, side / 2.0 - 4, side / 2.0 - 4);
    QLinearGradient g(square.topLeft(), square.bottomLeft());
    g.setColorAt(0, TileTheme::mix(tint, Qt::white, 0.3));
    g.setColorAt(1, tint);
    p.fillPath(InsettableShape::continuousRoundedRect(square, square.width() * 0.225), g);
    const double glyph = square.width() * 0.56;
    SymbolLibrary::instance().draw(
        p, QString::fromLatin1(e.symbol),
        QRectF(square.center().x() - glyph / 2, square.center().y() - glyph / 2, glyph, glyph), QBrush(Qt::white));
    return image;
}

} // namespace

const QList<AppShortcut>& shortcuts()
{
    // Made once, even when threads arrive together. The names stay as L gave them at that moment.
    static const QList<AppShortcut> list = [] {
        QList<AppShortcut> out;
        for (const Example& e : examples) {
            const QColor tint = QColor::fromRgbF(float(e.r), float(e.g), float(e.b));
            out.append({QStringLiteral("example:") + QLatin1String(e.id),
                        L(QStringLiteral("apps.example.") + QLatin1String(e.id), QString::fromLatin1(e.english)),
                        drawnIcon(e, tint), tint});
        }
        return out;
    }();
    return list;
}

std::optional<AppShortcut> byPath(const QString& path)
{
    // Compared exactly, case included; the caller gets a copy of the entry.
    for (const AppShortcut& s : shortcuts())
        if (s.path == path)
            return s;
    return std::nullopt;
}

} // namespace qv::LauncherExamples
