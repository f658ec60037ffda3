/*
 * Draws badges and keeps them as pictures. A widget's paintEvent goes to paint, which asks picture
 * for a cached image of the badge at the painter's scale and, when there is none to be had, draws
 * directly through the same drawBadge. drawBadge lets form choose between the kind's 3D picture
 * and the drawn tile. The picture source, the cache and the ticker are shared by all badges and
 * have no locks. The time enters a picture's key only through its clock stamp, so a tick repaints
 * a badge but can reuse its picture until the stamp changes.
 */
#include "ui/kit/IconBadge.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "look/Badge3D.h"
#include "time/SnapshotClock.h"
#include "ui/kit/BadgeArt.h"
#include "ui/kit/BadgeGlyph.h"
#include "ui/kit/BadgePalette.h"

#include <QCache>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace qv {

namespace iconbadge {

constexpr int kLargestSide = 4096;    // device pixels of one cached picture
constexpr int kCacheKilobytes = 32768; // all cached pictures together
constexpr int kBandRows = 64;
constexpr quint64 kTileShapeKey = 0x1c0bad6e7a11e5ull; // the tile: one shape at every size

IconBadge::PictureSource& pictureSource()
{
    static IconBadge::PictureSource source;
    return source;
}

// The kinds whose 3D picture carries their live drawing on top: the plate alone was rendered.
bool carriesLiveArt(const QString& kind)
{
    return Badge3D::isLive(kind);
}

// Only plain kind names are looked up, so a custom widget's kind or a path
// never reaches the picture files.
bool isPlainKind(const QString& kind)
{
    // Lower-case ASCII letters and digits only: clock2 passes, while an empty name, Clock or a/b
    // does not.
    if (kind.isEmpty())
        return false;
    for (const QChar c : kind)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

// The kind's 3D picture (the one place the badge asks for it).
QImage kindPicture(const std::optional<QString>& kind)
{
    if (!kind || !isPlainKind(*kind) || !pictureSource())
        return {};
    return pictureSource()(*kind);
}

QColor withAlpha(QColor c, double a)
{
    // Replaces the colour's own alpha; it does not multiply it.
    c.setAlphaF(float(a));
    return c;
}

// NaN fails the first test and infinity the second.
bool validSize(qreal s) { return s > 0 && std::isfinite(s); }

void drawSymbol(QPainter& p, const QString& name, qreal g, const QBrush& brush, QPointF centre)
{
    const qreal side = g * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, name, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), brush);
}

void drawRendered(QPainter& p, const IconBadge::Spec& b, const QImage& picture, const QDateTime& now)
{
    const qreal s = b.size;
    // The picture is larger than the tile: its middle 76% covers the badge's square. At size 76 it
    // is 100 wide and starts at -12, within the margin of 22.8.
    const qreal side = s / 0.76;
    const QRectF pictureRect(s / 2 - side / 2, s / 2 - side / 2, side, side);
    // kind is set here, since form returns rendered only for a spec that has one.
    const bool live = carriesLiveArt(*b.kind);
    const qreal art = 0.9 * s;
    const QPointF artOrigin(s / 2 - art / 2, s / 2 - art / 2);
    const auto content = [&](QPainter& q, bool withArtShadow) {
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.drawImage(pictureRect, picture);
        if (!live)
            return;
        q.save();
        q.translate(artOrigin);
        if (withArtShadow)
            kit::drawContentShadow(q, QRectF(0, 0, art, art),
                                   [&](QPainter& m) { BadgeArt::draw(m, *b.kind, art, b.color, now); },
                                   QColor::fromRgbF(0, 0, 0, 0.35f), 0.04 * s, {0.03 * s, 0.05 * s}, 0);
        BadgeArt::draw(q, *b.kind, art, b.color, now);
        q.restore();
    };
    // The shadow is cast by picture and live art as one shape, with the art's own shadow left out;
    // the full content then goes on top.
    kit::drawContentShadow(p, pictureRect, [&](QPainter& m) { content(m, false); },
                           withAlpha(kit::mix(b.color, Qt::black, 0.5), 0.5), 0.1 * s, {0, 0.08 * s}, 0);
    content(p, true);
}

// The glyph layer: the kind's art, else its symbol, with or without its shadow.
void drawGlyph(QPainter& p, const IconBadge::Spec& b, const QDateTime& now, bool shadow)
{
    const qreal s = b.size;
    const QColor c = b.color;
    const QRectF square(0, 0, s, s);
    if (b.kind && BadgeGlyph::isArtKind(*b.kind)) {
        const auto art = [&](QPainter& q) { BadgeArt::draw(q, *b.kind, s, c, now); };
        if (shadow)
            kit::drawContentShadow(p, square, art, QColor::fromRgbF(0, 0, 0, 0.3f), 0.04 * s, {0, 0.045 * s}, 0);
        art(p);
        return;
    }
    const QString name = IconBadge::glyphSymbol(b);
    const qreal g = IconBadge::glyphSize(s);
    const QPointF centre(s / 2, s / 2);
    QBrush brush;
    if (const auto two = b.kind ? BadgeGlyph::palette(*b.kind) : std::nullopt) {
        // The symbol font draws in one colour: the primary one.
        brush = two->first;
    } else {
        // The fade spans the glyph's height and not the tile's: at size 30 the glyph is 17, so it
        // runs from 6.5 to 23.5.
        QLinearGradient fill(0, centre.y() - g / 2, 0, centre.y() + g / 2);
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, withAlpha(Qt::white, 0.86));
        brush = fill;
    }
    const auto glyph = [&](QPainter& q) { drawSymbol(q, name, g, QColor(Qt::black), centre); };
    if (shadow)
        kit::drawContentShadow(p, square, glyph, QColor::fromRgbF(0, 0, 0, 0.32f), 0.04 * s, {0, 0.045 * s}, 0);
    drawSymbol(p, name, g, brush, centre);
}

void drawTile(QPainter& p, const IconBadge::Spec& b, const QDateTime& now)
{
    const qreal s = b.size;
    const QColor c = b.color;
    const QRectF square(0, 0, s, s);
    const QPainterPath shape = kit::continuousRoundedRect(square, 0.27 * s);
    // Order matters from here on: shadow, body colour, gloss over the upper half, shade from 0.62
    // down, rim, glyph. Each layer blends over the ones before.
    kit::drawShapeShadow(p, shape, withAlpha(kit::mix(c, Qt::black, 0.45), 0.45), 0.09 * s, {0, 0.06 * s},
                         kTileShapeKey);

    const auto vertical = [s](std::initializer_list<std::pair<qreal, QColor>> stops) {
        QLinearGradient g(0, 0, 0, s);
        for (const auto& [at, color] : stops)
            g.setColorAt(at, color);
        return g;
    };
    const QColor clear = QColor::fromRgbF(1, 1, 1, 0);
    p.fillPath(shape, vertical({{0, kit::mix(c, Qt::white, 0.3)}, {0.5, c}, {1, kit::mix(c, Qt::black, 0.22)}}));
    p.fillPath(shape, vertical({{0, withAlpha(Qt::white, 0.22)}, {0.42, withAlpha(Qt::white, 0.05)}, {0.5, clear}}));
    p.fillPath(shape, vertical({{0.62, QColor::fromRgbF(0, 0, 0, 0)}, {1, QColor::fromRgbF(0, 0, 0, 0.16f)}}));
    // A stroke straddles its path, so the path is inset by half the rim and its radius shrinks as
    // much: at size 30 the rim is 0.9, the inset 0.45 and the radius 8.1 - 0.45 = 7.65. The rim's
    // outer edge then meets the tile's.
    const qreal rim = IconBadge::rimWidth(s);
    QPen pen(QBrush(vertical({{0, withAlpha(Qt::white, 0.55)}, {0.5, withAlpha(Qt::white, 0.06)},
                              {1, QColor::fromRgbF(0, 0, 0, 0.22f)}})),
             rim, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.strokePath(kit::continuousRoundedRect(square.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), 0.27 * s - rim / 2), pen);

    drawGlyph(p, b, now, true);
}

// Draws the badge with its tile's top-left at the painter's origin.
void drawBadge(QPainter& p, const IconBadge::Spec& b, const QImage& picture, const QDateTime& now)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (IconBadge::form(b, picture) == IconBadge::Form::rendered)
        drawRendered(p, b, picture, now);
    else
        drawTile(p, b, now);
    p.restore();
}

QCache<QString, QImage>& pictureCache()
{
    // The limit is in kilobytes, so the cost given to each insert must be too.
    static QCache<QString, QImage> cache(kCacheKilobytes);
    return cache;
}

// One timer for every badge that shows the time.
class BadgeTicker : public QObject {
public:
    static BadgeTicker* instance()
    {
        // The ticker is a child of the application and dies with it; the QPointer then reads null,
        // and with no application no new one is made. Callers must therefore expect null.
        static QPointer<BadgeTicker> ticker;
        if (!ticker && QCoreApplication::instance())
            ticker = new BadgeTicker(QCoreApplication::instance());
        return ticker;
    }
    void add(QWidget* badge)
    {
        m_badges.insert(badge);
        if (!m_timer.isActive())
            m_timer.start();
    }
    void remove(QWidget* badge)
    {
        m_badges.remove(badge);
        if (m_badges.isEmpty())
            m_timer.stop();
    }
    bool isRunning() const { return m_timer.isActive(); }

private:
    explicit BadgeTicker(QObject* parent) : QObject(parent)
    {
        m_timer.setInterval(30000);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* badge : std::as_const(m_badges))
                badge->update();
        });
    }
    QTimer m_timer;
    QSet<QWidget*> m_badges;
};

} // namespace iconbadge

using namespace iconbadge;

IconBadge::IconBadge(const Spec& spec, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSpec(spec);
}

IconBadge::~IconBadge()
{
    // The ticker holds plain pointers, so a badge must leave before it is gone.
    if (BadgeTicker* ticker = BadgeTicker::instance())
        ticker->remove(this);
}

void IconBadge::setSpec(const Spec& spec)
{
    // Stored first: sizeHint and followClock both read m_spec.
    m_spec = spec;
    const QSize side = sizeHint();
    setFixedSize(side);
    followClock();
    update();
}

void IconBadge::followClock()
{
    BadgeTicker* ticker = BadgeTicker::instance();
    if (!ticker)
        return;
    // Run at each new spec, so a badge that stops showing the time also leaves the ticker.
    if (m_spec.kind && validSize(m_spec.size) && BadgeArt::readsClock(*m_spec.kind))
        ticker->add(this);
    else
        ticker->remove(this);
}

QSize IconBadge::sizeHint() const
{
    if (!validSize(m_spec.size))
        return {0, 0};
    // Size 30 gives 30 + 2 * 9 = 48. The cap comes before the cast, so a huge size still fits an
    // int.
    const int side = int(std::ceil(std::min<qreal>(m_spec.size + 2 * margin(m_spec.size), kLargestSide)));
    return {side, side};
}

QRectF IconBadge::badgeRect() const
{
    if (!validSize(m_spec.size))
        return {};
    // Measured from the real width, because sizeHint rounds up: size 22 needs 35.2, gets 36 and
    // sits 7 in rather than 6.6.
    const qreal inset = (width() - m_spec.size) / 2;
    return {inset, inset, m_spec.size, m_spec.size};
}

// For size 30: 16.8 doubled is 33.6, rounded 34, halved 17.
qreal IconBadge::glyphSize(qreal size) { return std::round(0.56 * size * 2) / 2; }

qreal IconBadge::rimWidth(qreal size) { return std::max(0.03 * size, 0.6); }

qreal IconBadge::margin(qreal size) { return validSize(size) ? 0.3 * size : 0; }

IconBadge::Form IconBadge::form(const Spec& spec, const QImage& picture)
{
    if (!validSize(spec.size))
        return Form::none;
    // The 3D picture has its colours baked in, so a badge in any colour but the kind's palette one
    // is drawn instead.
    if (spec.kind && !picture.isNull() && spec.color == BadgePalette::color(*spec.kind))
        return Form::rendered;
    return Form::drawn;
}

QString IconBadge::glyphSymbol(const Spec& spec)
{
    if (!spec.kind)
        return spec.symbol;
    if (BadgeGlyph::isArtKind(*spec.kind))
        return {};
    return BadgeGlyph::symbol(*spec.kind, spec.symbol);
}

QImage IconBadge::picture(const Spec& spec, qreal ratio, const QDateTime& now)
{
    // The ratio test is negated so that NaN is refused as well.
    if (!validSize(spec.size) || !(ratio > 0) || !std::isfinite(ratio))
        return {};
    const qreal m = margin(spec.size);
    const qreal logical = spec.size + 2 * m;
    const int side = int(std::ceil(logical * ratio));
    if (side > kLargestSide)
        return {};
    const QImage kind3D = kindPicture(spec.kind);
    const QString stamp = spec.kind ? BadgeArt::clockStamp(*spec.kind, now) : QString();
    // The key holds what the pixels depend on. A spec without a kind gets a control character,
    // which keeps it apart from an empty kind. cacheKey tells 3D pictures apart by their image
    // data, so a source should hand out copies of one kept image: one that builds a new image per
    // call would never hit the cache.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(spec.kind.value_or(QStringLiteral("\x01")), spec.symbol)
                            .arg(spec.color.rgba64(), 0, 16)
                            .arg(spec.size, 0, 'g', 8)
                            .arg(ratio, 0, 'g', 6)
                            .arg(stamp)
                            .arg(kind3D.cacheKey());
    QCache<QString, QImage>& cache = pictureCache();
    // Copied out at once, as the cache may delete its image at a later insert.
    if (const QImage* hit = cache.object(key))
        return *hit;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // At exactly the ratio, the picture is laid down pixel for pixel; its
    // last pixel row and column may lie a fraction beyond the shadows' room.
    image.setDevicePixelRatio(ratio);
    {
        QPainter p(&image);
        p.translate(m, m);
        drawBadge(p, spec, kind3D, now);
    }
    // The cache owns the copy and drops it at once if it costs more than the whole limit: 4096
    // pixels square is 65536 KB against 32768. So the local image is returned, not the cached one.
    cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void IconBadge::paint(QPainter& painter, const QRectF& square, const Spec& spec, const QDateTime& now)
{
    if (!validSize(spec.size) || !square.isValid())
        return;
    // The given size only has to be valid; the square decides the real one. In an oblong the badge
    // takes the shorter side and stays at the top left.
    Spec sized = spec;
    sized.size = std::min(square.width(), square.height());
    const qreal m = margin(sized.size);
    const QImage image = picture(sized, kit::pictureScale(painter), now);
    if (image.isNull()) {
        painter.save();
        painter.translate(square.topLeft());
        drawBadge(painter, sized, kindPicture(sized.kind), now);
        painter.restore();
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Qt's raster engine hands a blend of more than 96 rows to its thread
    // pool, whose wake-ups cost far more than a badge's few pixels: bands of
    // 64 rows stay on this thread.
    const QPointF origin(square.x() - m, square.y() - m);
    const qreal ratio = image.devicePixelRatio();
    for (int top = 0; top < image.height(); top += kBandRows) {
        // Source rows are device pixels, the target is in points: 96 rows at ratio 2 become bands
        // of 64 and 32 rows, 32 and 16 points high.
        const int rows = std::min(kBandRows, image.height() - top);
        painter.drawImage(QRectF(origin.x(), origin.y() + top / ratio, image.width() / ratio, rows / ratio), image,
                          QRectF(0, top, image.width(), rows));
    }
    painter.restore();
}

void IconBadge::drawGlyph(QPainter& painter, const Spec& spec, const QDateTime& now)
{
    if (!validSize(spec.size))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Qualified because the member of the same name would hide the free function.
    iconbadge::drawGlyph(painter, spec, now, false);
    painter.restore();
}

void IconBadge::clearCache() { pictureCache().clear(); }

int IconBadge::cachedPictures() { return int(pictureCache().count()); }

void IconBadge::setPictureSource(PictureSource source)
{
    pictureSource() = std::move(source);
    clearCache();
}

void IconBadge::paintEvent(QPaintEvent*)
{
    const QRectF square = badgeRect();
    if (square.isEmpty())
        return;
    QPainter p(this);
    paint(p, square, m_spec, SnapshotClock::now());
}

} // namespace qv
