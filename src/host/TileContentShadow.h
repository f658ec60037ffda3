#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace qv {

// A shadow made as TileContentShadow::shadowOf makes it, kept with the shape's alphas and the planes its blur went
// through (along the rows, then down the columns), so that a change is blurred again only where its alphas changed
// and what that reaches, the same to the byte.
class KeptShadow {
public:
    KeptShadow();
    ~KeptShadow();
    // The shadow of `shape` (premultiplied or alpha alone, moved by `shift` whole pixels) made into `out` (alpha alone
    // for black unless premultiplied already); false, `out` as it was, where the blur does not land on whole pixels.
    bool make(const QImage& shape, const QColor& color, qreal blurRadius, QImage& out, QPoint shift = {});
    // `out`, made by make (or by Qt's blur where make could not), brought up to `shape`, which changed only inside
    // `changed`: the rectangle of `out` laid again (empty where its alpha or the blur came out as it was), or nothing
    // where it must be made whole. `laying` is told of each part of `out` before it is laid again.
    std::optional<QRect> update(const QImage& shape, const QList<QRect>& changed, const QColor& color, qreal blurRadius,
                                QImage& out, QPoint shift = {}, const std::function<void(const QRect&)>& laying = {});
    void letGo(); // of the planes: the next update makes it whole

private:
    struct Planes;
    std::unique_ptr<Planes> m_planes;
};

// Qt's drop shadow under a tile's content, blurred again only where the content's coverage changed.
class TileContentShadow : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

    // The widget the effect is set on: its last pixels are reused only while it is shown (Qt tracks those alone).
    void setContentWidget(QWidget* content) { m_widget = content; }
    // Lets go of all it keeps while its window rests (the content's pixels, Qt's copy, the shadow and its planes): the
    // next draw renders and blurs them whole.
    void letGoAtRest();
    // Lets go of the content's pixels and Qt's copy of them, keeping the shadow: its window sent the whole tile and
    // will not draw for a while; the next draw renders the content whole and blurs only where its coverage changed.
    void letGoOfContent();

    // How often it blurred, rendered the content whole or in part, and made a blank watch (benchmarks, tests).
    int blurs() const { return m_blurs; }
    int renders() const { return m_renders; }
    int partRenders() const { return m_partRenders; }
    int watches() const { return m_watches; }
    // The content's own pixels as last drawn, without the room around (tests).
    QImage keptContent() const;

    // Marks a content widget changed inside its own rectangle alone; where its shadow changes beyond, that is repainted.
    static void updateContent(QWidget* content);
    // Marks `part` of a content widget changed (a dial's hands); a hidden holder's next picture renders it alone.
    static void updateContent(QWidget* content, const QRect& part);
    // Marks `part` of a content widget changed on screen, not the shadow around it (digits in their cells).
    static void updateContentInside(QWidget* content, const QRect& part);

    // The blurred, tinted shadow of a premultiplied shape at device pixels (premultiplied).
    static QImage shadowOf(const QImage& shape, const QColor& color, qreal blurRadius);
    // Has each pixel of a premultiplied `image` inside `within` take `color` at its alpha, as Qt's source-in fill.
    static void tint(QImage& image, const QColor& color, const QRect& within);

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& r) const override
    {
        return m_watching ? QRectF(r.topLeft(), QSizeF(1, 1)) : m_contentOnly ? r : QGraphicsDropShadowEffect::boundingRectFor(r);
    }

private:
    using Look = std::tuple<QSize, qreal, QRgb, qreal, QPointF>; // the size, scale, colour, radius and offset

    // The content's pixels: kept, brought up to date in `part` (device pixels), or rendered whole.
    QPixmap contentFor(QPainter* painter, bool onScreen, QPoint& at, std::optional<QRegion>& part, bool& watchAfter);
    // Blurs the shadow again (only where `changed`, where it can); true where a ring around was marked for a repaint.
    bool blur(QPainter* painter, const QPixmap& content, QPoint at, const std::optional<QRegion>& changed);
    // Renders `changed` (empty: what the painter repaints) alone into the kept pixels: where, or nothing if not so.
    std::optional<QRegion> renderPart(QPainter* painter, QPixmap& content, QPoint at, QRegion changed);
    void watchForChange();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QImage m_shadow; // alpha alone where its colour is black
    KeptShadow m_kept; // the planes m_shadow was blurred through, where kept
    Look m_look;
    qint64 m_sourceKey = 0;
    int m_blurs = 0, m_renders = 0, m_partRenders = 0, m_watches = 0;
    // The content as last rendered, where and through which transform; shared by Qt's cache until marked changed.
    QPixmap m_source;
    QPoint m_sourceAt;
    QTransform m_sourceTransform;
    QPointer<QWidget> m_widget;
    bool m_contentOnly = false; // while updateContent marks the content
    bool m_watching = false; // while a watch is made
    QPixmap m_watch; // kept by Qt in place of the content's pixels while those are brought up to date in parts
    int m_droppedWatches = 0, m_skippedWatches = 0; // watches in a row dropped by the next change; then left out
    QRegion m_markedParts; // marked through updateContent(content, part) since the last draw
};

} // namespace qv
