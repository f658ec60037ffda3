#pragma once

#include "host/GlassTileModifier.h"
#include "kit/TurnedPicture.h"
#include "widgets/worldclock/MiniDial.h"

#include <QImage>
#include <QTimeZone>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

struct WorldClockHandTime;

// One dial's moving pieces above the tile's content: the hour and minute
// hands (with the second hand where no separate one runs), or the centre cap
// that must stay above a separate second hand. A new time repaints this small
// square, not the tile. Over a tile's lifted overlay layer it casts the
// content's shadow itself, kept as one picture until the hands move.
class DialHandsView : public QWidget {
public:
    enum class Piece { hands, cap };
    // Room around the dial for the shadow's blur and offset, in points.
    static constexpr int shadowRoom = 8;

    DialHandsView(Piece piece, QWidget* parent);

    struct Spec {
        QRectF dial; // in the parent's coordinates
        QTimeZone zone;
        bool withSeconds = false;
        MiniDial::Colors colors;
        std::shared_ptr<const WorldClockHandTime> time;
        QDateTime shown; // the tile's instant, when the hand time has none
    };
    void setSpec(Spec spec);
    // The time changed: the hands are drawn again.
    void refresh();

    // The time the hands stand at now.
    QDateTime handTime() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPiece(QPainter& painter) const;
    // The zone's offset at `t`: looked up again only past the zone's next
    // transition (or before the instant it was looked up for).
    int offsetAt(const QDateTime& t) const;

    Piece m_piece;
    Spec m_spec;
    QImage m_picture;
    struct Key {
        qint64 ms = 0;
        double scale = 0;
        QColor shadowColor;
        double shadowRadius = 0;
        QPointF shadowOffset;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::optional<Key> m_key;
    // Each hand's shadow blurred upright, at device pixels, kept for the look
    // (the dial's description, scale and shadow): a new time turns them into place under
    // the hands drawn at it.
    bool layKeptHands(const GlassTileModifier::Shadow& shadow, double scale);
    struct KeptHand {
        MiniDial::Hand hand{};
        kit::OneColourPicture shadow; // its inked pixels, at `shadowInked` of the view's picture
        QRect shadowInked;
    };
    std::vector<KeptHand> m_kept;
    Key m_keptLook; // ms unused
    // What was last painted: the look (counted by setSpec), time, scale and shadow.
    struct Drawn {
        quint64 look = 0;
        qint64 ms = 0;
        double scale = 0;
        QSize size;
        QColor shadowColor;
        double shadowRadius = 0;
        QPointF shadowOffset;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    quint64 m_looks = 0;
    Drawn m_drawn;
    struct Offset {
        qint64 from = 0, until = -1; // the span of instants it holds for, in ms
        int seconds = 0;
    };
    mutable Offset m_offset;
};

} // namespace qv
