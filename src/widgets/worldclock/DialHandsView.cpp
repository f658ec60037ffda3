#include "widgets/worldclock/DialHandsView.h"

#include "host/TileOverlayLayer.h"
#include "kit/Drawing.h"
#include "widgets/worldclock/WorldClockBody.h"

#include <QPainter>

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
        m_key.reset();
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

void DialHandsView::paintPiece(QPainter& p) const
{
    // The dial's square in this view's coordinates.
    const QRectF square = m_spec.dial.translated(-QPointF(pos()));
    if (m_piece == Piece::cap) {
        MiniDial::paintCap(p, square, m_spec.colors);
        return;
    }
    const QDateTime t = handTime();
    MiniDial::paintHandsOnly(p, square, t, m_spec.zone.offsetFromUtc(t), m_spec.withSeconds, m_spec.colors);
}

void DialHandsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    const auto shadow = layer ? layer->shadow() : std::nullopt;
    if (!shadow) {
        paintPiece(p);
        return;
    }
    // A separate second hand sweeping over this view repaints it many times a
    // second: the picture and its shadow are made once per position.
    const double scale = kit::pictureScale(p);
    const qint64 ms = m_piece == Piece::hands ? handTime().toMSecsSinceEpoch() : 0;
    const Key key{ms, scale, shadow->color, shadow->radius, shadow->offset};
    if (!m_key || !(*m_key == key) || m_picture.isNull()) {
        m_picture = TileOverlayLayer::withShadow(size(), scale, *shadow, [this](QPainter& pp) { paintPiece(pp); });
        m_key = key;
    }
    p.drawImage(QPointF(), m_picture);
}

} // namespace qv
