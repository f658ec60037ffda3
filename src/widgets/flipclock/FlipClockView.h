#pragma once

#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetSize.h"
#include "widgets/flipclock/FlipClockOptions.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>

namespace qv {

class FlipCard;
class FlipTurnView;
class TimeSource;

// The flip clock tile: two split-flap cards per group, colon dots between
// the groups in a row, then the date and the AM/PM mark. Cards are kept by
// their position, so each keeps its flip from one time to the next. Where the
// tile's overlay layer sits above the content, a turning card is drawn there:
// its frames repaint neither the tile nor its shadow.
class FlipClockView : public TileView {
    Q_OBJECT
public:
    FlipClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void setEnvironment(const ViewEnvironment& environment) override;

    // Hands the cards a time (the time source does this on every tick).
    void showTime(const QDateTime& time);
    // The card at a group and digit position, none when absent.
    FlipCard* card(int group, int digit) const;
    int groupCount() const { return int(m_cards.size()); }
    bool tickEverySecond() const { return m_everySecond; }
    // Where each card was last drawn, by group and digit, in the tile's points.
    QRectF cardRect(int group, int digit) const;
    // Whether a card's frames are drawn on the overlay layer, not in the tile.
    bool turnsAbove(const FlipCard* card) const;
    // Frames of flips drawn so far on the overlay layer, and left out as
    // showing nothing new (tests, benchmarks).
    int turnFrames() const { return m_turnFrames; }
    int framesLeftOut() const { return m_framesLeftOut; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void configure();
    double displayScale(const QPaintDevice* device) const;
    void cardChanged(FlipCard* card);
    // Where a card turning on the overlay layer at `rect` shows anything new
    // since its last drawn frame: its flap's rows then and now, once it is
    // drawn above; before, the card and its shadow whole.
    QRect turnArea(const FlipCard* card, const QRectF& rect) const;
    friend class FlipTurnView;

    WidgetSize m_size;
    ViewEnvironment m_env;
    QDateTime m_now;
    FlipClockOptions m_options; // read when the settings change, not every second
    QPointer<TimeSource> m_source;
    bool m_everySecond = false;
    bool m_hasSource = false;
    QList<QList<FlipCard*>> m_cards;
    QHash<const FlipCard*, double> m_drawnProgress; // where each turning card was last drawn
    int m_turnFrames = 0;
    int m_framesLeftOut = 0;
    QList<QList<QRectF>> m_cardRects;
    QSet<const FlipCard*> m_cardsAbove; // turning on the overlay layer, left out of the content
    QPointer<FlipTurnView> m_turning;
    // The fonts of the lines for the last card height, and the digits' font:
    // held, so that their engines stay loaded from one minute to the next
    // (one let go is dropped from Qt's cache and loaded again at the next).
    struct LineFonts {
        double cardHeight = -1;
        QFont date, meridiem, weekday, day, digit;
        double dateHeight = 0, meridiemHeight = 0, weekdayHeight = 0, dayHeight = 0;
    };
    const LineFonts& lineFonts(double cardHeight);
    LineFonts m_fonts;
};

} // namespace qv
