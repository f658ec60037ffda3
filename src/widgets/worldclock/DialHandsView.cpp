#include "widgets/worldclock/DialHandsView.h"

#include "host/TileOverlayLayer.h"
#include "kit/Drawing.h"
#include "scene/StraightFrames.h"
#include "widgets/worldclock/WorldClockBody.h"

#include <QPainter>
#include <limits>

namespace qv {

DialHandsView::DialHandsView(Piece piece, QWidget* parent)
    : QWidget(parent)
    , m_piece(piece)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DialHandsView::setSpec(Spec spec)
{
    // A relayout (each minute) hands the same dial again: what it drew stays,
    // and the hands are drawn again only where their time moved.
    const auto sameLook = [](const Spec& a, const Spec& b) {
        return a.dial == b.dial && a.zone == b.zone && a.withSeconds == b.withSeconds
            && a.colors.secondary == b.colors.secondary && a.colors.primary == b.colors.primary
            && a.colors.accent == b.colors.accent;
    };
    const bool same = m_key && sameLook(m_spec, spec);
    m_spec = std::move(spec);
    if (!same)
        m_offset = {};
    if (!same) {
        m_key.reset();
        m_kept.clear();
        ++m_looks;
    }
    const double room = shadowRoom;
    setGeometry(m_spec.dial.adjusted(-room, -room, room, room).toAlignedRect());
    if (!same || (m_piece == Piece::hands && m_key->ms != handTime().toMSecsSinceEpoch()))
        update();
}

void DialHandsView::refresh()
{
    if (m_piece == Piece::hands)
        update();
}

QDateTime DialHandsView::handTime() const
{
    return m_spec.time ? m_spec.time->at(m_spec.shown) : m_spec.shown;
}

int DialHandsView::offsetAt(const QDateTime& t) const
{
    const qint64 ms = t.toMSecsSinceEpoch();
    if (ms >= m_offset.from && ms < m_offset.until)
        return m_offset.seconds;
    m_offset.seconds = m_spec.zone.offsetFromUtc(t);
    m_offset.from = ms;
    const QTimeZone::OffsetData next = m_spec.zone.nextTransition(t);
    m_offset.until = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    return m_offset.seconds;
}

void DialHandsView::paintPiece(QPainter& p) const
{
    // The dial's square in this view's coordinates.
    const QRectF square = m_spec.dial.translated(-QPointF(pos()));
    if (m_piece == Piece::cap) {
        MiniDial::paintCap(p, square, m_spec.colors);
        return;
    }
    const QDateTime t = handTime();
    MiniDial::paintHandsOnly(p, square, t, offsetAt(t), m_spec.withSeconds, m_spec.colors);
}

void DialHandsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    const auto shadow = layer ? layer->shadow() : std::nullopt;
    // A second hand below keeps this drawing over its frames while it is the same.
    const double scale = kit::pictureScale(p);
    const qint64 ms = m_piece == Piece::hands ? handTime().toMSecsSinceEpoch() : 0;
    const Drawn drawn{m_looks, ms, scale, size(), shadow ? shadow->color : QColor(), shadow ? shadow->radius : -1,
                      shadow ? shadow->offset : QPointF()};
    if (!(drawn == m_drawn)) {
        m_drawn = drawn;
        StraightFrames::drawingChanged(*this);
    }
    if (!shadow) {
        paintPiece(p);
        return;
    }
    // A separate second hand sweeping over this view repaints it many times a
    // second: the picture and its shadow are made once per position.
    const Key key{ms, scale, shadow->color, shadow->radius, shadow->offset};
    if (!m_key || !(*m_key == key) || m_picture.isNull()) {
        if (m_piece != Piece::hands || !layKeptHands(*shadow, scale))
            m_picture = TileOverlayLayer::withShadow(size(), scale, *shadow, [this](QPainter& pp) { paintPiece(pp); });
        m_key = key;
    }
    p.drawImage(QPointF(), m_picture);
}

bool DialHandsView::layKeptHands(const GlassTileModifier::Shadow& shadow, double scale)
{
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (pixels.isEmpty())
        return false;
    const QRectF square = m_spec.dial.translated(-QPointF(pos()));
    const Key look{0, scale, shadow.color, shadow.radius, shadow.offset};
    if (m_kept.empty() || !(m_keptLook == look)) {
        // The blur spreads in a frame around the upright hand, so it turns
        // with the hand; only its offset stays put.
        m_kept.clear();
        m_keptLook = look;
        std::vector<MiniDial::Hand> hands{MiniDial::Hand::hour, MiniDial::Hand::minute};
        if (m_spec.withSeconds)
            hands.push_back(MiniDial::Hand::second);
        for (const MiniDial::Hand hand : hands) {
            QImage upright(pixels, QImage::Format_ARGB32_Premultiplied);
            upright.setDevicePixelRatio(scale);
            upright.fill(Qt::transparent);
            QPainter hp(&upright);
            hp.setRenderHint(QPainter::Antialiasing);
            MiniDial::paintHand(hp, square, hand, 0, m_spec.colors);
            hp.end();
            const QImage tinted = TileOverlayLayer::shadowOf(upright, shadow);
            const kit::OneColourPicture blurred = kit::oneColour(tinted);
            const QRect shadowInked = kit::inkedRect(tinted);
            if (blurred.isNull() || shadowInked.isEmpty()) {
                m_kept.clear();
                return false;
            }
            KeptHand k;
            k.hand = hand;
            k.shadowInked = shadowInked;
            k.shadow.coverage = blurred.coverage.copy(k.shadowInked);
            k.shadow.colourAt = blurred.colourAt;
            // Made for the cut coverage: its turn then gathers once per eight pixels.
            kit::makeCorners(k.shadow);
            m_kept.push_back(std::move(k));
        }
    }
    const QDateTime t = handTime();
    const MiniDial::Angles a = MiniDial::angles(t, offsetAt(t));
    const QPointF centre = square.center() * scale;
    const auto turned = [&](const QRect& inked, MiniDial::Hand hand, QPointF offset) {
        const double angle = hand == MiniDial::Hand::hour ? a.hour : hand == MiniDial::Hand::minute ? a.minute : a.second;
        QTransform r;
        r.rotate(angle);
        return QTransform::fromTranslate(inked.x() - centre.x(), inked.y() - centre.y()) * r
            * QTransform::fromTranslate(centre.x() + offset.x() * scale, centre.y() + offset.y() * scale);
    };
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // The shadows under all the hands, then the hands drawn over them
    // (drawn, not turned from a picture: a thin hand turned blurs by a pixel).
    for (const KeptHand& k : m_kept)
        kit::layTurned(picture, k.shadow, turned(k.shadowInked, k.hand, shadow.offset));
    picture.setDevicePixelRatio(scale);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    paintPiece(p);
    p.end();
    m_picture = std::move(picture);
    return true;
}

} // namespace qv
