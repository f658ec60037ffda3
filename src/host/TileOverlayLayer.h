#pragma once

#include "host/GlassTileModifier.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

// A see-through layer over a tile's content for pieces that repaint many times
// a second (a sweeping second hand). The tile's host lifts it out of the
// content and stacks it just above, so a frame of such a piece repaints only
// its own pixels: the content is not drawn again and its shadow not blurred
// again. Lifted, the pieces cast the content's shadow themselves (`shadow`).
// Where the host draws the content scaled or cut to shape, the layer stays
// inside the content and is drawn with it. It covers the content exactly, so
// pieces are placed in the content's coordinates either way.
class TileOverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit TileOverlayLayer(QWidget* content);

    QWidget* content() const { return m_content; }
    bool isLifted() const;

    // Above the content as a child of `host`; nullptr: back inside the content.
    void lift(QWidget* host);

    // The shadow the pieces cast while lifted; none inside the content.
    const std::optional<GlassTileModifier::Shadow>& shadow() const { return m_shadow; }
    void setShadow(const std::optional<GlassTileModifier::Shadow>& shadow);

    // The shadow of `shape` (premultiplied, at device pixels) as the content's
    // shadow draws it: blurred at device pixels and tinted, not yet offset.
    static QImage shadowOf(const QImage& shape, const GlassTileModifier::Shadow& shadow);
    // A piece as one picture of `size` points at `scale`: what `paint` draws,
    // over its shadow, for pieces that keep it while others move over them.
    static QImage withShadow(QSize size, double scale, const GlassTileModifier::Shadow& shadow,
                             const std::function<void(QPainter&)>& paint);

    // Draws onto `layer` what `paint` draws around `rect` (points, `room`
    // points of margin), over its shadow, as one picture at whole device
    // pixels of `scale`, so it lands where the content would draw it.
    static void paintPiece(QPainter& layer, const QRectF& rect, double room, double scale,
                           const GlassTileModifier::Shadow& shadow, const std::function<void(QPainter&)>& paint);
    // The same without a shadow, for a piece over a place the content keeps
    // shaped as it is, whose shadow the content's own stays.
    static void paintUnshadowedPiece(QPainter& layer, const QRectF& rect, double room, double scale,
                                     const std::function<void(QPainter&)>& paint);
    // The same for a piece whose outline stays while its inside moves (a card
    // turning within its own shape): its shadow is blurred once into
    // `keptShadow` and laid down again while the picture keeps its size.
    // Clear `keptShadow` when the outline may change.
    static void paintPiece(QPainter& layer, const QRectF& rect, double room, double scale,
                           const GlassTileModifier::Shadow& shadow, const std::function<void(QPainter&)>& paint,
                           QImage& keptShadow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QPointer<QWidget> m_content;
    std::optional<GlassTileModifier::Shadow> m_shadow;
};

} // namespace qv
