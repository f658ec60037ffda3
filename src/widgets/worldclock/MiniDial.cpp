#include "widgets/worldclock/MiniDial.h"

#include "kit/Drawing.h"
#include "kit/Kit.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace qv {

using TileTheme::withOpacity;

MiniDial::Angles MiniDial::angles(const QDateTime& now, int offsetSeconds)
{
    if (!now.isValid())
        return {};
    const double s = double(now.toMSecsSinceEpoch()) / 1000.0 + offsetSeconds;
    const auto turn = [](double value, double period) {
        const double r = std::fmod(value, period);
        return (r < 0 ? r + period : r) / period * 360.0;
    };
    return {turn(s / 3600.0, 12), turn(s / 60.0, 60), turn(s, 60)};
}

namespace {

// White at 0.14 by day, black at 0.2 by night, blended in between.
QColor faceFill(double day)
{
    const QColor dayFill = withOpacity(Qt::white, 0.14);
    const QColor nightFill = withOpacity(Qt::black, 0.2);
    if (day >= 1)
        return dayFill;
    if (day <= 0)
        return nightFill;
    const auto mix = [day](double a, double b) { return a + (b - a) * day; };
    return QColor::fromRgbF(float(mix(nightFill.redF(), dayFill.redF())), float(mix(nightFill.greenF(), dayFill.greenF())),
                            float(mix(nightFill.blueF(), dayFill.blueF())), float(mix(nightFill.alphaF(), dayFill.alphaF())));
}

} // namespace

namespace {

void paintFaceInPlace(QPainter& p, const QRectF& square, double day, const MiniDial::Colors& colors)
{
    const double d = std::min(square.width(), square.height());
    const QPointF c = square.center();
    const double r = d / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(faceFill(day));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(colors.secondary, 0.35), 1, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(c, r - 0.5, r - 0.5);
    QLinearGradient shine(c - QPointF(r, r), c + QPointF(r, r));
    shine.setColorAt(0, withOpacity(Qt::white, 0.3));
    shine.setColorAt(1, withOpacity(Qt::white, 0.02));
    p.setPen(QPen(QBrush(shine), 1));
    p.drawEllipse(c, r - 1.5, r - 1.5);
    for (int i = 0; i < 12; ++i) {
        const double a = i / 12.0 * 2 * M_PI;
        const bool major = i % 3 == 0;
        const QPointF dir(std::cos(a), std::sin(a));
        p.setPen(QPen(withOpacity(colors.secondary, major ? 0.65 : 0.3), 1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + (r - 1.5) * dir, c + (r - 1.5 - r * (major ? 0.14 : 0.08)) * dir);
    }
    p.restore();
}

// A drawing as the pixels it left where it was painted: what lay under each
// device pixel before and what lay there after. Painted again at the same
// device placement over the same pixels, the fills give those very pixels
// again, so they are copied (the hands step every ten seconds over a face
// and a glyph that stand all day, and Qt's antialiased rings cost far more
// than a copy).
enum class Learned { face, glyph };
struct LearnedFace {
    Learned what{};
    QRectF square;
    double day = 0;
    QRgb secondary = 0;
    QTransform device;
    QPainter::RenderHints hints;
    QRect pixels; // the device pixels the face may ink
    QImage before, after; // over `pixels`
    QRegion learned; // the pixels of `pixels` both hold
    bool same(const LearnedFace& o) const
    {
        return what == o.what && day == o.day && secondary == o.secondary && square.x() == o.square.x() && square.y() == o.square.y()
            && square.width() == o.square.width() && square.height() == o.square.height() && device == o.device
            && hints == o.hints;
    }
};

// A tile's four dials and glyphs, with room to spare.
constexpr size_t kLearnedFaces = 16;
thread_local std::vector<LearnedFace> t_faces; // newest first
thread_local int t_faceCopies = 0;

// The pixels a painter lays straight onto (a widget's painting goes to its
// window's or its effect's picture), where they may be read and written.
QImage* rasterTarget(const QPainter& p)
{
    QPaintEngine* e = p.paintEngine();
    QPaintDevice* d = e && e->type() == QPaintEngine::Raster ? e->paintDevice() : nullptr;
    if (!d || d->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(d);
    return image->format() == QImage::Format_ARGB32_Premultiplied && image->isDetached() ? image : nullptr;
}

// The device pixels a drawing may touch: the repaint's region and the
// painter's clip; none where the clip is not whole pixels.
std::optional<QRegion> touchable(const QPainter& p, const QImage& image)
{
    QRegion region = p.paintEngine()->systemClip();
    if (region.isEmpty())
        region = QRegion(image.rect());
    if (p.hasClipping()) {
        const std::optional<QRect> clip = kit::exactPixelClip(p);
        if (!clip)
            return std::nullopt;
        region &= *clip;
    }
    return region & image.rect();
}

bool sameRows(const QImage& a, QPoint atA, const QImage& b, QPoint atB, const QRect& r)
{
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = 0; y < r.height(); ++y)
        if (std::memcmp(a.constScanLine(atA.y() + y) + qsizetype(atA.x()) * 4, b.constScanLine(atB.y() + y) + qsizetype(atB.x()) * 4,
                        bytes)
            != 0)
            return false;
    return true;
}

void copyRows(QImage& to, QPoint atTo, const QImage& from, QPoint atFrom, const QRect& r)
{
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(to.scanLine(atTo.y() + y) + qsizetype(atTo.x()) * 4, from.constScanLine(atFrom.y() + y) + qsizetype(atFrom.x()) * 4,
                    bytes);
}

// Whether the drawing within `disc` (painter coordinates) was laid from
// learned pixels or painted by `draw` and learned; false where its pixels
// cannot be read and written as they are.
bool paintLearned(QPainter& p, Learned what, const QRectF& square, const QRectF& disc, double day, QRgb secondary,
                  const std::function<void()>& draw)
{
    QImage* image = rasterTarget(p);
    const QTransform device = p.deviceTransform();
    if (!image || device.type() > QTransform::TxScale || !device.isInvertible() || p.opacity() != 1
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (!(disc.width() > 0 && disc.height() > 0) || !std::isfinite(disc.x()) || !std::isfinite(disc.y())
        || !std::isfinite(disc.width()) || !std::isfinite(disc.height()))
        return false;
    // The ink stays within the pixels the disc touches; one more round them.
    const QRectF mapped = device.mapRect(disc);
    if (std::abs(mapped.x()) > 1e6 || std::abs(mapped.y()) > 1e6 || mapped.width() > 4096 || mapped.height() > 4096)
        return false;
    const QRect pixels = mapped.toAlignedRect().adjusted(-1, -1, 1, 1) & image->rect();
    const std::optional<QRegion> clip = touchable(p, *image);
    if (!clip)
        return false;
    const QRegion region = *clip & pixels;
    if (region.isEmpty())
        return true; // clipped away whole
    LearnedFace wanted{what, square, day, secondary, device, p.renderHints(), pixels, {}, {}, {}};
    auto found = std::find_if(t_faces.begin(), t_faces.end(), [&](const LearnedFace& f) { return f.same(wanted) && f.pixels == pixels; });
    const QPoint origin = pixels.topLeft();
    if (found != t_faces.end()) {
        std::rotate(t_faces.begin(), found, found + 1);
        LearnedFace& face = t_faces.front();
        if ((region - face.learned).isEmpty()) {
            bool same = true;
            for (const QRect& r : region)
                if (!sameRows(*image, r.topLeft(), face.before, r.topLeft() - origin, r)) {
                    same = false;
                    break;
                }
            if (same) {
                for (const QRect& r : region)
                    copyRows(*image, r.topLeft(), face.after, r.topLeft() - origin, r);
                ++t_faceCopies;
                return true;
            }
        }
    } else {
        wanted.before = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        wanted.after = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        t_faces.insert(t_faces.begin(), std::move(wanted));
        if (t_faces.size() > kLearnedFaces)
            t_faces.pop_back();
    }
    // Painted in place, and learned from what it leaves.
    LearnedFace& face = t_faces.front();
    const QRect bounds = region.boundingRect();
    QImage under(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    copyRows(under, {}, *image, bounds.topLeft(), QRect(QPoint(), bounds.size()));
    draw();
    // What was learned stays only where it lay over the same pixels as now.
    const QRegion kept = face.learned & region;
    bool agrees = true;
    for (const QRect& r : kept)
        if (!sameRows(under, r.topLeft() - bounds.topLeft(), face.before, r.topLeft() - origin, r)) {
            agrees = false;
            break;
        }
    face.learned = agrees ? face.learned | region : region;
    for (const QRect& r : region) {
        copyRows(face.before, r.topLeft() - origin, under, r.topLeft() - bounds.topLeft(), r);
        copyRows(face.after, r.topLeft() - origin, *image, r.topLeft(), r);
    }
    return true;
}

} // namespace

void MiniDial::paintFace(QPainter& p, const QRectF& square, double day, const Colors& colors)
{
    const double d = std::min(square.width(), square.height());
    const QRectF disc(square.center() - QPointF(d / 2, d / 2), QSizeF(d, d));
    const auto draw = [&] { paintFaceInPlace(p, square, day, colors); };
    if (!paintLearned(p, Learned::face, square, disc, day, colors.secondary.rgba(), draw))
        draw();
}

int MiniDial::learnedFaceCopies()
{
    return t_faceCopies;
}

namespace {

void miniHand(QPainter& p, const QPointF& c, double angle, double width, double length, const QColor& color,
              std::optional<QColor> glow = std::nullopt)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    const QRectF body(-width / 2, -length, width, length);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(Qt::black, 0.25));
    p.drawRoundedRect(body.translated(0, 0.5), width / 2, width / 2);
    if (glow) {
        p.setBrush(withOpacity(*glow, 0.25));
        p.drawRoundedRect(body.adjusted(-1, -1, 1, 1), width / 2 + 1, width / 2 + 1);
    }
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, TileTheme::mix(color, Qt::white, 0.2));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.drawRoundedRect(body, width / 2, width / 2);
    p.restore();
}

} // namespace

void MiniDial::paintHands(QPainter& p, const QRectF& square, const QDateTime& now, int offsetSeconds,
                          bool withSeconds, const Colors& colors)
{
    paintHandsOnly(p, square, now, offsetSeconds, withSeconds, colors);
    paintCap(p, square, colors);
}

void MiniDial::paintCap(QPainter& p, const QRectF& square, const Colors& colors)
{
    const QPointF c = square.center();
    Sphere3D::paint(p, QRectF(c - QPointF(1.75, 1.75), QSizeF(3.5, 3.5)), colors.accent);
}

void MiniDial::paintHandsOnly(QPainter& p, const QRectF& square, const QDateTime& now, int offsetSeconds,
                              bool withSeconds, const Colors& colors)
{
    const Angles a = angles(now, offsetSeconds);
    paintHand(p, square, Hand::hour, a.hour, colors);
    paintHand(p, square, Hand::minute, a.minute, colors);
    if (withSeconds)
        paintHand(p, square, Hand::second, a.second, colors);
}

void MiniDial::paintHand(QPainter& p, const QRectF& square, Hand hand, double angle, const Colors& colors)
{
    const double d = std::min(square.width(), square.height());
    const QPointF c = square.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (hand) {
    case Hand::hour:
        miniHand(p, c, angle, 2.4, 0.24 * d, colors.primary);
        break;
    case Hand::minute:
        miniHand(p, c, angle, 1.7, 0.34 * d, colors.primary);
        break;
    case Hand::second:
        miniHand(p, c, angle, 1.0, 0.4 * d, colors.accent, colors.accent);
        break;
    }
    p.restore();
}

namespace {

void paintSun(QPainter& p, const QPointF& c, double r)
{
    QLinearGradient g(c - QPointF(0, r), c + QPointF(0, r));
    g.setColorAt(0, QColor::fromRgbF(1, 0.86f, 0.4f));
    g.setColorAt(1, QColor::fromRgbF(1, 0.62f, 0.16f));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 0.5 * r, 0.5 * r);
    p.setPen(QPen(QBrush(g), std::max(0.8, 0.16 * r), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(c + 0.72 * r * dir, c + r * dir);
    }
}

void paintMoon(QPainter& p, const QPointF& c, double r)
{
    QLinearGradient g(c - QPointF(0, r), c + QPointF(0, r));
    g.setColorAt(0, QColor::fromRgbF(0.78f, 0.84f, 1));
    g.setColorAt(1, QColor::fromRgbF(0.48f, 0.58f, 0.96f));
    QPainterPath moon;
    moon.addEllipse(c, r * 0.9, r * 0.9);
    QPainterPath bite;
    bite.addEllipse(c + QPointF(0.45 * r, -0.35 * r), r * 0.75, r * 0.75);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(moon.subtracted(bite));
}

} // namespace

namespace {

void paintGlyphInPlace(QPainter& p, const QRectF& square, double day)
{
    const QPointF c = square.center();
    const double r = (std::min(square.width(), square.height()) - 4) / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (day >= 1) {
        paintSun(p, c, r);
    } else if (day <= 0) {
        paintMoon(p, c, r);
    } else {
        // The leaving glyph fades out and shrinks to 0.55 while the other grows.
        const auto fading = [&](double shown, auto draw) {
            p.save();
            p.setOpacity(p.opacity() * shown);
            const double scale = 0.55 + 0.45 * shown;
            p.translate(c);
            p.scale(scale, scale);
            p.translate(-c);
            draw(p, c, r);
            p.restore();
        };
        fading(1 - day, paintMoon);
        fading(day, paintSun);
    }
    p.restore();
}

} // namespace

void DayNightGlyph::paint(QPainter& p, const QRectF& square, double day)
{
    // The sun's rays and the moon keep within the square's inner circle.
    const double d = std::min(square.width(), square.height());
    const QRectF disc(square.center() - QPointF(d / 2, d / 2), QSizeF(d, d));
    const auto draw = [&] { paintGlyphInPlace(p, square, day); };
    if (!paintLearned(p, Learned::glyph, square, disc, day, 0, draw))
        draw();
}

void DayNightFade::setDay(bool day, Paint paint)
{
    m_paint = std::move(paint);
    const double to = day ? 1 : 0;
    if (m_set && to == m_to)
        return;
    const double t = now();
    // The first state, and every state while motion is held, shows at once.
    const bool moves = m_set && motionAllowed();
    m_from = m_set ? dayAt(t) : to;
    m_to = to;
    m_set = true;
    m_start = t;
    m_length = moves ? duration : 0;
    if (moves)
        startMoving();
}

bool DayNightFade::movingAt(double t) const { return m_length > 0 && t >= m_start && t < m_start + m_length; }

double DayNightFade::dayAt(double t) const
{
    if (!movingAt(t))
        return m_to;
    static const QEasingCurve easeInOut(QEasingCurve::InOutQuad);
    return m_from + (m_to - m_from) * easeInOut.valueForProgress((t - m_start) / m_length);
}

kit::View DayNightFade::resting() const
{
    return kit::Canvas([paint = m_paint, day = m_to](QPainter& p, const QRectF& r) {
        if (paint)
            paint(p, r, day);
    });
}

void DayNightFade::paintAt(QPainter& painter, const QRectF& rect, const kit::Env&, double t) const
{
    if (m_paint)
        m_paint(painter, rect, dayAt(t));
}

kit::View DayNightFade::view(kit::Motion* motion, const QString& id, bool day, Paint paint)
{
    const auto part = motion ? motion->part<DayNightFade>(id) : std::make_shared<DayNightFade>();
    part->setDay(day, std::move(paint));
    return kit::Animated(part);
}

} // namespace qv
