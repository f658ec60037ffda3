#include "look/Symbol3DRenderer.h"

#include "kit/SymbolLibrary.h"
#include "look/Badge3D.h"
#include "look/BadgeRenderer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace qv::Symbol3DRenderer {

namespace {

constexpr qint64 kMaxListBytes = 1 << 20;
constexpr int kMaxNames = 4096;

} // namespace

bool isRenderable(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\')
        && SymbolLibrary::isNamed(name);
}

QImage render(const QString& name, int pixels)
{
    if (!isRenderable(name) || pixels < 1 || pixels > 4096)
        return {};
    // Drawn white on black at twice the 512-point design square, its em 0.62 of it.
    constexpr int side = Badge3D::kGlyphPixels;
    QImage flat(side, side, QImage::Format_RGBA8888_Premultiplied);
    flat.fill(Qt::black);
    {
        QPainter p(&flat);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const double em = side * 0.62;
        if (!SymbolLibrary::instance().draw(p, name, QRectF((side - em) / 2, (side - em) / 2, em, em), Qt::white))
            return {};
    }
    std::vector<uchar> mask(size_t(side) * side, 0);
    for (int y = 0; y < side; ++y) {
        const uchar* px = flat.constScanLine(y);
        for (int x = 0; x < side; ++x, px += 4)
            if (std::max({px[0], px[1], px[2]}) > uchar(0.3 * 255))
                mask[size_t(y) * side + size_t(x)] = 255;
    }
    const auto outline = Badge3D::trace(mask.data(), side, side);
    if (!outline)
        return {};
    // Depth 0.11 about the middle, a 0.014 chamfer on the front.
    const std::vector<BadgeRenderer::Relief> reliefs{{*outline, QColor::fromRgbF(0.985f, 0.985f, 0.985f), 0.36, 0.055, 0.014}};
    return BadgeRenderer::render(Qt::white, reliefs, pixels, false);
}

bool renderAll(QStringList names, const QString& folder, int pixels, const std::function<void(const QString&)>& say)
{
    QDir().mkpath(folder);
    names.removeDuplicates();
    names.sort();
    const QDir dir(folder);
    int plain = 0;
    for (const QString& name : std::as_const(names)) {
        const QImage picture = render(name, pixels);
        if (picture.isNull())
            continue;
        ++plain; // counted even when the file cannot be written
        picture.save(dir.filePath(name + QStringLiteral(".png")), "PNG");
    }
    say(QStringLiteral("rendered %1 symbols (0 in colour) to %2").arg(plain).arg(folder));
    return plain > 0;
}

QStringList readNames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(kMaxListBytes));
    QStringList names;
    for (QStringView line : QStringView(text).split(u'\n')) {
        qsizetype from = 0, to = line.size();
        while (from < to && (line[from] == u' ' || line[from] == u'\t'))
            ++from;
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
