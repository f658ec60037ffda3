/*
 * Keeps a transparent widget exactly over a tile's content and composes the shadowed pictures of
 * the pieces drawn on it. An event filter on the content leads to follow(), which places the layer
 * according to its current parent, so lift() only has to change the parent and call it. The static
 * painting functions use no layer state: they render a piece off screen, then lay its shadow and
 * the piece down in that order.
 */
#include "host/TileOverlayLayer.h"

#include "host/TileContentShadow.h"

#include <QEvent>
#include <QPainter>

namespace qv {

TileOverlayLayer::TileOverlayLayer(QWidget* content)
    : QWidget(content)
    , m_content(content)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // The filter reports only later changes, so follow() is called once here for the starting
    // geometry.
    content->installEventFilter(this);
    follow();
}

// The parent itself is the state, so no flag can fall out of step with it. Once lifted, the layer
// belongs to the host and can outlive the content; m_content is then null and this returns false.
bool TileOverlayLayer::isLifted() const { return m_content && parentWidget() != m_content; }

void TileOverlayLayer::lift(QWidget* host)
{
    QWidget* parent = host ? host : m_content.data();
    if (!m_content || parentWidget() == parent)
        return;
    setParent(parent); // hides it; follow() shows it again
    follow();
}

void TileOverlayLayer::setShadow(const std::optional<GlassTileModifier::Shadow>& shadow)
{
    const auto same = [](const auto& a, const auto& b) {
        return a.has_value() == b.has_value()
            && (!a || (a->color == b->color && a->radius == b->radius && a->offset == b->offset));
    };
    if (same(shadow, m_shadow))
        return;
    m_shadow = shadow;
    update();
}

QImage TileOverlayLayer::shadowOf(const QImage& shape, const GlassTileModifier::Shadow& shadow)
{
    // Blurred as the content's shadow is: twice the shadow's radius, at device pixels.
    return TileContentShadow::shadowOf(shape, shadow.color, shadow.radius * 2);
}

QImage TileOverlayLayer::withShadow(QSize size, double scale, const GlassTileModifier::Shadow& shadow,
                                    const std::function<void(QPainter&)>& paint)
{
    // 100 by 40 points at scale 2 make 200 by 80 pixels; the pixel ratio set next lets `paint` go
    // on drawing in points.
    QImage piece((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    piece.setDevicePixelRatio(scale);
    piece.fill(Qt::transparent);
    QPainter p(&piece);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    // The copy takes over size, format and pixel ratio; filling it detaches it, so `piece` keeps
    // its pixels. There is no margin, so shadow falling outside `size` is cut off.
    QImage picture = piece;
    picture.fill(Qt::transparent);
    p.begin(&picture);
    p.drawImage(shadow.offset, shadowOf(piece, shadow));
    p.drawImage(QPointF(), piece);
    p.end();
    return picture;
}

void TileOverlayLayer::paintPiece(QPainter& layer, const QRectF& rect, double room, double scale,
                                  const GlassTileModifier::Shadow& shadow, const std::function<void(QPainter&)>& paint)
{
    // A null image never matches the picture's size, so the shadow is blurred afresh on each call.
    QImage none;
    paintPiece(layer, rect, room, scale, shadow, paint, none);
}

namespace {

// What `paint` draws around `rect` as one picture at whole device pixels, and
// where it goes in points (`box`); null where it covers no pixel.
QImage piecePicture(const QRectF& rect, double room, double scale, const std::function<void(QPainter&)>& paint,
                    QRectF& box)
{
    // Rounded outward to whole pixels. A rect from x 10.3, 20 wide, with room 2 at scale 1.5 spans
    // 12.45 to 48.45, so pixels 12 to 49, and `box` starts at x 8.
    const QRect pixels = QRectF(rect.topLeft() * scale, rect.size() * scale)
                             .adjusted(-room * scale, -room * scale, room * scale, room * scale)
                             .toAlignedRect();
    if (pixels.isEmpty())
        return {};
    box = QRectF(QPointF(pixels.topLeft()) / scale, QSizeF(pixels.size()) / scale);
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Puts the box's corner at the picture's origin, so `paint` uses the same coordinates as
    // `rect`.
    p.translate(-box.topLeft());
    paint(p);
    p.end();
    return picture;
}

} // namespace

void TileOverlayLayer::paintUnshadowedPiece(QPainter& layer, const QRectF& rect, double room, double scale,
                                            const std::function<void(QPainter&)>& paint)
{
    QRectF box;
    const QImage picture = piecePicture(rect, room, scale, paint, box);
    if (!picture.isNull())
        layer.drawImage(box.topLeft(), picture);
}

void TileOverlayLayer::paintPiece(QPainter& layer, const QRectF& rect, double room, double scale,
                                  const GlassTileModifier::Shadow& shadow, const std::function<void(QPainter&)>& paint,
                                  QImage& keptShadow)
{
    QRectF box;
    const QImage picture = piecePicture(rect, room, scale, paint, box);
    if (picture.isNull())
        return;
    // Only size and pixel ratio are compared, so the caller must also clear `keptShadow` when the
    // shadow's colour or radius changes. The offset is applied at drawing and may change freely.
    if (keptShadow.size() != picture.size() || keptShadow.devicePixelRatio() != picture.devicePixelRatio())
        keptShadow = shadowOf(picture, shadow);
    layer.drawImage(box.topLeft() + shadow.offset, keptShadow);
    layer.drawImage(box.topLeft(), picture);
}

void TileOverlayLayer::follow()
{
    if (!m_content)
        return;
    // geometry() is in the coordinates of the content's parent, so the layer lines up when the
    // host is that parent. isHidden() tells whether the content itself was hidden, not whether an
    // ancestor is.
    if (isLifted()) {
        setGeometry(m_content->geometry());
        setVisible(!m_content->isHidden());
    } else {
        // As a child, the layer starts at the content's own origin and disappears with it, so it
        // can stay shown.
        setGeometry(m_content->rect());
        show();
    }
}

bool TileOverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            follow();
            break;
        default:
            break;
        }
    }
    // The event is only observed here, so the content still receives it.
    return QWidget::eventFilter(watched, event);
}

} // namespace qv
