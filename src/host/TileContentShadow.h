#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTransform>

class QTimer;

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace qv {

// A shadow made as TileContentShadow::shadowOf makes it, kept with the planes its blur went through (along the rows,
// then down the columns), so that a change is blurred again only where it reaches, the same to the byte.
class KeptShadow {
public:
    KeptShadow();
    ~KeptShadow();
    // The shadow of `shape` (premultiplied or alpha alone, moved by `shift` whole pixels) made into `out` (alpha alone
    // for black unless premultiplied already); false, `out` as it was, where the blur does not land on whole pixels.
    bool make(const QImage& shape, const QColor& color, qreal blurRadius, QImage& out, QPoint shift = {});
    // `out`, made by make, brought up to `shape`, whose alpha changed only inside `changed`: the rectangle of `out`
    // laid again (empty where the blur came out as it was), or nothing where it must be made whole.
    std::optional<QRect> update(const QImage& shape, const QList<QRect>& changed, const QColor& color, qreal blurRadius,
                                QImage& out, QPoint shift = {});

private:
    struct Planes;
    std::unique_ptr<Planes> m_planes;
};

// The drop shadow under a tile's content, drawn as Qt's drop shadow draws it but blurred again only where the
// content's coverage changed. On screen, a small change in place (digits, a hand) keeps its minute's shadow.
class TileContentShadow : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

    // The widget the effect is set on: its last pixels are reused only while it is shown (Qt tracks those alone).
    void setContentWidget(QWidget* content) { m_widget = content; }
    // Lets go of the content's kept pixels and Qt's copy (its window at rest), keeping the shadow, its coverage and
    // planes: the next draw renders the content whole and blurs again only where its coverage changed.
    void letGoOfContentPixels();

    // How often a shadow was blurred, the content rendered whole, in part, and a blank watch made after a part
    // render, and how many changes of coverage kept the shadow made before them (benchmarks, tests).
    int blurs() const { return m_blurs; }
    int renders() const { return m_renders; }
    int partRenders() const { return m_partRenders; }
    int watches() const { return m_watches; }
    int held() const { return m_held; }
    // The content's own pixels as last drawn, without the room around (tests).
    QImage keptContent() const;
    // The clock that tells the minute a shadow on screen is kept through (milliseconds since the epoch; tests).
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }
    // In a later minute than the kept shadow's, has it made again of the content as it is now (at the minute's turn,
    // while a shadow is held and the content shown).
    void refreshHeld();

    // Marks a content widget changed inside its own rectangle alone; a shadow changed beyond it has that ring repainted.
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
    QRectF boundingRectFor(const QRectF& rect) const override;

private:
    using Look = std::tuple<QSize, qreal, QRgb, qreal, QPointF>; // the size, scale, colour, radius and offset

    // The content's pixels: kept, brought up to date in `part` (device pixels), or rendered whole (`repainted` gets
    // where they can differ from the kept ones).
    QPixmap contentFor(QPainter* painter, bool onScreen, QPoint& at, std::optional<QRect>& part,
                       std::optional<QRect>& repainted, bool& watchAfter);
    // Takes the coverage of `pixels` (looked at inside `within` alone), giving the bands of lines it changed in; none
    // where it did not or where, `holding` a shadow on screen, the change is left unshadowed for now.
    QList<QRect> keepCoverage(const QImage& pixels, const std::optional<QRect>& within, bool holding);
    // Blurs the shadow again (only where `changed`, where it can); true where a ring around was marked for a repaint.
    bool blur(QPainter* painter, const QPixmap& content, QPoint at, const QList<QRect>& changed);
    qint64 now() const;
    qint64 minute() const;
    void holdToTheMinuteTurn();
    // Renders `changed` (empty: what the painter repaints) alone into the kept pixels: the device pixels rendered, or
    // nothing where it must be rendered whole (`repainted` gets where, when only because that is most of it).
    std::optional<QRect> renderPart(QPainter* painter, QPixmap& content, QPoint at, QRegion changed,
                                    std::optional<QRect>& repainted);
    void watchForChange();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QImage m_shadow; // alpha alone where its colour is black
    KeptShadow m_kept; // the planes m_shadow was blurred through, where kept
    Look m_look;
    QImage m_coverage; // the content's alpha the shadow was last made from
    qint64 m_coverageMass = 0; // its sum
    bool m_deferred = false; // a change of coverage was left unshadowed
    QRect m_deferredBounds; // where the kept coverage may differ while it is
    qint64 m_shadowMinute = -1;
    qint64 m_sourceKey = 0;
    int m_blurs = 0, m_renders = 0, m_partRenders = 0, m_watches = 0, m_held = 0;
    // The content as last rendered, where and through which transform; shared by Qt's cache until marked changed.
    QPixmap m_source;
    QPoint m_sourceAt;
    QTransform m_sourceTransform;
    QPointer<QWidget> m_widget;
    bool m_contentOnly = false; // while updateContent marks the content
    QPixmap m_watch; // kept by Qt in place of the content's pixels while those are brought up to date in parts
    bool m_passingPaints = false; // while the watch is made
    int m_droppedWatches = 0; // watches in a row the content's next change dropped
    int m_skippedWatches = 0; // part renders in a row left without one since
    QRegion m_markedParts; // marked through updateContent(content, part) since the last draw
    std::function<qint64()> m_now;
    QTimer* m_minuteTurn = nullptr; // running only while a shadow is held
};

} // namespace qv
