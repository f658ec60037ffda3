/*
 * Makes a raised picture of a symbol in two stages: the glyph is drawn flat and its pixels sorted
 * into masks, which Badge3D traces to outlines, and BadgeRenderer then extrudes those outlines.
 * The plain and the coloured picture share both stages and differ only in how pixels are sorted.
 * Failure travels as an empty optional between the stages and as a null image to the caller, which
 * the batch run takes as a reason to skip.
 */
#include "look/Symbol3DRenderer.h"

#include "kit/SymbolLibrary.h"
#include "look/Badge3D.h"
#include "look/BadgeRenderer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <array>
#include <vector>

namespace qv::Symbol3DRenderer {

namespace {

// Limits for readNames(): 1,048,576 bytes read and 4096 names kept.
constexpr qint64 kMaxListBytes = 1 << 20;
constexpr int kMaxNames = 4096;

} // namespace

// renderAll() builds file names from these names, so separators of both kinds are refused before
// the symbol table is asked.
bool isRenderable(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\')
        && SymbolLibrary::isNamed(name);
}

namespace {

// A symbol's traced outlines: its bright parts (in colour, the neutral ones),
// and one layer a hue family that covers enough of it, in family order.
struct Traced {
    std::optional<QPainterPath> main;
    QList<QPair<QPainterPath, QColor>> layers;
};

// Sorts pixels by their largest channel v and their spread c. Without multicolor, everything
// brighter than 0.3 joins the main mask. With it, (0.9, 0.2, 0.2) has c / v of about 0.78 and goes
// to a hue family, while (0.4, 0.1, 0.1) is saturated but too dark and is dropped.
std::optional<Traced> trace(const QString& name, bool multicolor)
{
    // Drawn on black at twice the 512-point design square, its em 0.62 of it.
    constexpr int side = Badge3D::kGlyphPixels;
    QImage flat(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (flat.isNull())
        return std::nullopt;
    // On an opaque ground the premultiplied bytes can be read below as plain colour values.
    flat.fill(Qt::black);
    {
        // The block ends the painter before the pixels are read.
        QPainter p(&flat);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const double em = side * 0.62;
        const QRectF square((side - em) / 2, (side - em) / 2, em, em);
        SymbolLibrary& library = SymbolLibrary::instance();
        if (!(multicolor ? library.drawInColour(p, name, square) : library.draw(p, name, square, Qt::white)))
            return std::nullopt;
    }
    const size_t cells = size_t(side) * side;
    std::vector<uchar> main(cells, 0);
    bool anyMain = false;
    std::array<Badge3D::HueFamily, 8> families;
    for (int y = 0; y < side; ++y) {
        const uchar* px = flat.constScanLine(y);
        for (int x = 0; x < side; ++x, px += 4) {
            const double r = px[0] / 255.0, g = px[1] / 255.0, b = px[2] / 255.0;
            const double v = std::max({r, g, b});
            const double c = v - std::min({r, g, b});
            const size_t at = size_t(y) * side + size_t(x);
            // Leaving here for dark pixels also keeps the division by v below away from zero.
            if (v <= 0.3)
                continue;
            if (!multicolor || c / v <= 0.3) {
                main[at] = 255;
                anyMain = true;
                continue;
            }
            if (v <= 0.45)
                continue;
            families[size_t(Badge3D::hueFamily(r, g, b, v, c))].add(at, cells, r, g, b);
        }
    }
    Traced traced;
    for (const Badge3D::HueFamily& f : families) {
        // A family needs more than a thousandth of all pixels, which keeps stray tints from
        // becoming layers of their own.
        if (double(f.count) <= 0.001 * double(cells))
            continue;
        if (auto path = Badge3D::trace(f.mask.data(), side, side))
            traced.layers.append({*path, f.mean()});
    }
    if (anyMain)
        traced.main = Badge3D::trace(main.data(), side, side);
    if (!traced.main && traced.layers.isEmpty())
        return std::nullopt;
    return traced;
}

QImage renderTraced(const Traced& traced, int pixels)
{
    // Depth 0.11 about the middle, a 0.014 chamfer on the front.
    std::vector<BadgeRenderer::Relief> reliefs;
    // The neutral parts become one near-white relief whatever grey they had; 0.055 is half of the
    // 0.11 depth.
    if (traced.main)
        reliefs.push_back({*traced.main, QColor::fromRgbF(0.985f, 0.985f, 0.985f), 0.36, 0.055, 0.014});
    for (const auto& [path, color] : traced.layers)
        reliefs.push_back({path, color, 0.36, 0.055, 0.014});
    return BadgeRenderer::render(Qt::white, reliefs, pixels, false);
}

bool sanePixels(int pixels) { return pixels >= 1 && pixels <= 4096; }

} // namespace

QImage render(const QString& name, int pixels)
{
    if (!isRenderable(name) || !sanePixels(pixels))
        return {};
    const std::optional<Traced> traced = trace(name, false);
    return traced ? renderTraced(*traced, pixels) : QImage();
}

QImage renderInColour(const QString& name, int pixels)
{
    if (!isRenderable(name) || !sanePixels(pixels))
        return {};
    const std::optional<Traced> traced = trace(name, true);
    // A symbol with only neutral parts gives null here, as its picture would merely repeat the
    // plain one.
    return traced && !traced->layers.isEmpty() ? renderTraced(*traced, pixels) : QImage();
}

// The plain picture decides: when it is null, the coloured one is not tried. Removing duplicates
// first means that each name is drawn and counted once.
bool renderAll(QStringList names, const QString& folder, int pixels, const std::function<void(const QString&)>& say)
{
    QDir().mkpath(folder);
    names.removeDuplicates();
    names.sort();
    const QDir dir(folder);
    int plain = 0, colour = 0;
    for (const QString& name : std::as_const(names)) {
        const QImage picture = render(name, pixels);
        if (picture.isNull())
            continue;
        ++plain; // counted even when the file cannot be written
        picture.save(dir.filePath(name + QStringLiteral(".png")), "PNG");
        const QImage coloured = renderInColour(name, pixels);
        if (coloured.isNull())
            continue;
        ++colour;
        coloured.save(dir.filePath(name + QStringLiteral("~mc.png")), "PNG");
    }
    // The folder is filled in last, so a percent sign and digit in its path are not taken for a
    // placeholder.
    say(QStringLiteral("rendered %1 symbols (%2 in colour) to %3").arg(plain).arg(colour).arg(folder));
    return plain > 0;
}

QStringList readNames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The cut at the limit can fall inside a line, in which case the last name is a fragment.
    const QString text = QString::fromUtf8(file.read(kMaxListBytes));
    QStringList names;
    for (QStringView line : QStringView(text).split(u'\n')) {
        qsizetype from = 0, to = line.size();
        while (from < to && (line[from] == u' ' || line[from] == u'\t'))
            ++from;
        // The carriage return is trimmed as well, so lists with Windows line ends give the same
        // names.
        while (to > from && (line[to - 1] == u' ' || line[to - 1] == u'\t' || line[to - 1] == u'\r'))
            --to;
        if (to > from)
            names.append(line.mid(from, to - from).toString());
        if (names.size() >= kMaxNames)
            break;
    }
    return names;
}

} // namespace qv::Symbol3DRenderer
