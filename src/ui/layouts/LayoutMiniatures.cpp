/*
 * Paints two small pictures of a desktop: a thumbnail of saved widgets and a card with an example
 * scene. For the thumbnail, rects() places the widgets in desktop points, fitted() scales them
 * into the frame and paint() draws them, with paintEvent() keeping the result in a pixmap. The
 * card maps fixed tiles in scene units straight onto its own size at each paint. Its height and
 * its painting share the same ratio, gap and text height, so these must change together.
 */
#include "LayoutMiniatures.h"

#include "kit/Drawing.h"
#include "model/WidgetSize.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/UIStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace qv {

namespace {
constexpr qreal kCell = 96;
constexpr qreal kGap = 12;
// From one cell's edge to the next one's: 96 + 12 = 108.
constexpr qreal kPitch = kCell + kGap;
constexpr qreal kSceneRatio = 1.5625;
constexpr qreal kSceneTextGap = 6;

// Length of a run of cells with the gaps between them but none after the last: 2 cells give 2 × 96
// + 12 = 204.
qreal span(int cells) { return cells * kCell + (cells - 1) * kGap; }

// Measured with the title's font, the larger of the card's two, so the time fits the same line.
qreal sceneTextHeight() { return QFontMetricsF(UI::font(10.5, QFont::Bold)).height(); }
} // namespace

LayoutThumbnail::LayoutThumbnail(QList<WidgetInstance> instances, bool active, QColor accent, QWidget* parent)
    : QWidget(parent)
    , m_instances(std::move(instances))
    , m_active(active)
    , m_accent(accent)
{
    setFixedSize(58, 38);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<LayoutThumbnail::Tile> LayoutThumbnail::rects(const QList<WidgetInstance>& instances)
{
    QList<Tile> out;
    out.reserve(instances.size());
    for (const WidgetInstance& i : instances) {
        // posY is negated because rows and the painter count downwards. Column 1, row 2 without a
        // free position starts at (108, 216).
        const QPointF origin = i.hasFreePosition() ? QPointF(*i.posX, -*i.posY) : QPointF(i.col * kPitch, i.row * kPitch);
        const qreal k = i.scale();
        out.append({i.kind, QRectF(origin, QSizeF(span(columns(i.size)) * k, span(rows(i.size)) * k))});
    }
    return out;
}

QList<LayoutThumbnail::Tile> LayoutThumbnail::fitted(const QList<WidgetInstance>& instances, const QSizeF& canvas)
{
    QList<Tile> tiles = rects(instances);
    if (tiles.isEmpty())
        return tiles;
    // A null rectangle means nothing has been joined yet; the first tile replaces it, so the
    // origin is not drawn into the bounds.
    QRectF all;
    for (const Tile& t : tiles)
        all = all.isNull() ? t.rect : all.united(t.rect);
    const qreal w = canvas.width(), h = canvas.height();
    // The tighter side decides. One tile of 204 × 96 on 58 × 38 gives min(48 / 204, 28 / 96) =
    // 0.235, so it becomes 48 × 22.6 and starts at (5, 7.7). The floor of 1 prevents a division by
    // zero.
    const qreal s = std::min((w - 10) / std::max<qreal>(all.width(), 1), (h - 10) / std::max<qreal>(all.height(), 1));
    const qreal ox = (w - s * all.width()) / 2;
    const qreal oy = (h - s * all.height()) / 2;
    for (Tile& t : tiles) {
        const QRectF r = t.rect;
        // Taking a point off width and height keeps neighbours apart when the scaled gap gets very
        // thin; the floor of 2 keeps small widgets visible.
        t.rect = QRectF(ox + s * (r.left() - all.left()), oy + s * (r.top() - all.top()), std::max(s * r.width() - 1, 2.0),
                        std::max(s * r.height() - 1, 2.0));
    }
    return tiles;
}

void LayoutThumbnail::paint(QPainter& painter, const QRectF& frame, const QList<WidgetInstance>& instances, bool active,
                            const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below counts from the frame's corner, as fitted() knows only a size; restore() at
    // the end gives the caller's painter back unchanged.
    painter.translate(frame.topLeft());
    const QRectF box(QPointF(0, 0), frame.size());
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, kit::rgb(0.22, 0.2, 0.42));
    fill.setColorAt(1, kit::rgb(0.1, 0.12, 0.24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(kit::continuousRoundedRect(box, 7));
    // At this size a plain rounded corner reads like the smooth one and
    // fills many times faster than a path; one pass for all tiles.
    QString lastKind;
    QColor lastColor;
    for (const Tile& t : fitted(instances, box.size())) {
        // The colour is looked up again only when the kind changes from one tile to the next. The
        // validity test covers a first tile with an empty kind, which equals the initial lastKind.
        if (t.kind != lastKind || !lastColor.isValid()) {
            lastKind = t.kind;
            lastColor = UI::withAlpha(BadgePalette::color(t.kind), 0.9);
        }
        // A corner of 1.8 points on a tile a few points wide is not seen.
        if (std::min(t.rect.width(), t.rect.height()) < 8) {
            painter.fillRect(t.rect, lastColor);
        } else {
            // The pen is still off from the background, so tiles get no outline.
            painter.setBrush(lastColor);
            painter.drawRoundedRect(t.rect, 1.8, 1.8);
        }
    }
    const qreal width = active ? 1.5 : 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(active ? UI::withAlpha(accent, 0.8) : QColor(255, 255, 255, int(0.12 * 255)), width));
    // A pen straddles its path, so the path moves in by half its width: 0.75 for the active 1.5.
    // The line then ends at the frame's edge and is not cut off.
    painter.drawPath(kit::continuousRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), 7));
    painter.restore();
}

void LayoutThumbnail::paintEvent(QPaintEvent*)
{
    // Drawn once per size and pixel ratio; the row is made anew when the
    // profile changes, so the picture never goes stale.
    const qreal ratio = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.deviceIndependentSize() != QSizeF(size()) || m_picture.devicePixelRatio() != ratio) {
        m_picture = QPixmap((QSizeF(size()) * ratio).toSize());
        // With the ratio set, paint() keeps working in points: at ratio 2 the pixmap has 116 × 76
        // pixels but still measures 58 × 38.
        m_picture.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, and the corners outside the rounded frame are never
        // painted.
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        paint(p, rect(), m_instances, m_active, m_accent);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

const QList<LayoutSceneCard::SceneTile>& LayoutSceneCard::work()
{
    // Rectangles are in units of a scene 10 wide and 6 high. Tiles start at 0.9 or lower, clear of
    // the bar that paintEvent() draws 0.09 × 6 = 0.54 units high.
    static const QList<SceneTile> tiles = {
        {{0.6, 0.9, 2.6, 2.6}, kit::rgb(0.35, 0.62, 1.0)}, {{3.5, 0.9, 2.6, 1.2}, kit::rgb(1.0, 0.45, 0.4)},
        {{3.5, 2.3, 2.6, 1.2}, kit::rgb(0.3, 0.8, 0.55)},  {{6.4, 0.9, 3.0, 2.6}, kit::rgb(0.62, 0.45, 0.98)},
        {{0.6, 3.8, 5.5, 1.5}, kit::rgb(1.0, 0.72, 0.25)},
    };
    return tiles;
}

const QList<LayoutSceneCard::SceneTile>& LayoutSceneCard::evening()
{
    static const QList<SceneTile> tiles = {
        {{3.0, 1.2, 4.0, 2.8}, kit::rgb(0.98, 0.55, 0.35)},
        {{3.0, 4.2, 4.0, 1.1}, kit::rgb(0.95, 0.4, 0.62)},
    };
    return tiles;
}

const QList<LayoutSceneCard::SceneTile>& LayoutSceneCard::travel()
{
    static const QList<SceneTile> tiles = {
        {{0.6, 0.9, 2.2, 2.2}, kit::rgb(0.35, 0.62, 1.0)},
        {{0.6, 3.3, 2.2, 2.0}, kit::rgb(0.3, 0.8, 0.55)},
    };
    return tiles;
}

LayoutSceneCard::LayoutSceneCard(QString title, QString time, QList<SceneTile> tiles, bool active, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_time(std::move(time))
    , m_tiles(std::move(tiles))
    , m_active(active)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

int LayoutSceneCard::heightForWidth(int width) const
{
    // Rounded up so that no fraction of the text line is lost: a width of 125 needs 80 for the
    // picture, 6 for the gap and the text's height.
    return int(std::ceil(width / kSceneRatio + kSceneTextGap + sceneTextHeight()));
}

void LayoutSceneCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal textHeight = sceneTextHeight();
    qreal W = width();
    qreal H = W / kSceneRatio;
    const qreal room = height() - kSceneTextGap - textHeight;
    // With less height than heightForWidth() asked for, the height leads and the width follows:
    // room for 64 gives a picture 100 wide. The text then keeps its full line, within the narrower
    // width.
    if (H > room) {
        H = std::max<qreal>(room, 1);
        W = H * kSceneRatio;
    }
    const QRectF canvas(0, 0, W, H);
    QLinearGradient fill(canvas.topLeft(), canvas.bottomRight());
    fill.setColorAt(0, kit::rgb(0.13, 0.12, 0.3));
    fill.setColorAt(1, kit::rgb(0.07, 0.08, 0.18));
    const QPainterPath shape = kit::continuousRoundedRect(canvas, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(shape);
    painter.save();
    // The clip gives the bar the picture's rounded upper corners; it is dropped again before tiles
    // and border are drawn.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, W, 0.09 * H), QColor(255, 255, 255, int(0.14 * 255)));
    painter.restore();
    for (const SceneTile& t : m_tiles) {
        // The units are not quite square, since the picture is 1.5625 wide to 1 high and the scene
        // 10 to 6: at 125 × 80 one unit is 12.5 by 13.3.
        const QRectF r(t.rect.x() * W / 10, t.rect.y() * H / 6, t.rect.width() * W / 10, t.rect.height() * H / 6);
        painter.setBrush(UI::withAlpha(t.color, 0.92));
        painter.drawPath(kit::continuousRoundedRect(r, 2.5));
    }
    const qreal border = m_active ? 1.8 : 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_active ? QColor(Qt::white) : QColor(255, 255, 255, int(0.25 * 255)), border));
    painter.drawPath(kit::continuousRoundedRect(canvas.adjusted(border / 2, border / 2, -border / 2, -border / 2), 6));

    // Title, a flexible gap, the time: one centred line under the picture.
    const QFont titleFont = UI::font(10.5, QFont::Bold);
    const QFont timeFont = UI::font(9, QFont::Medium);
    const qreal y = H + kSceneTextGap;
    const QFontMetricsF timeMetrics(timeFont);
    // The time is cut first, to half the width at most, and the title gets the rest less 6 points.
    // At a width of 120 the title therefore has at least 54.
    const QString time = timeMetrics.elidedText(m_time, Qt::ElideRight, W / 2);
    const qreal timeWidth = timeMetrics.horizontalAdvance(time);
    const QFontMetricsF titleMetrics(titleFont);
    const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight, std::max<qreal>(W - timeWidth - 6, 0));
    const qreal titleWidth = titleMetrics.horizontalAdvance(title);
    // The flexible gap takes what is left, so the row spans the picture.
    const qreal rowWidth = W;
    const qreal left = 0;
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(QRectF(left, y, titleWidth + 1, textHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(QColor(255, 255, 255, int(0.7 * 255)));
    painter.setFont(timeFont);
    // One point wider than measured, against clipping by rounding; the extra point lies on the
    // left, so the text still ends at the picture's right edge.
    painter.drawText(QRectF(left + rowWidth - timeWidth - 1, y, timeWidth + 1, textHeight), Qt::AlignRight | Qt::AlignVCenter,
                     time);
}

} // namespace qv
