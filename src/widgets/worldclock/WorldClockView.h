#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "kit/Motion.h"
#include "widgets/worldclock/WorldClockBody.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace qv {

class TileFigureArea;

class DialHandsView;
class PacedTimelineView;
class SecondHandView;
class TimeSource;

// The world clock tile. Its texts change once a minute; the dials' hands move
// by themselves in the mode the surface allows, on the tile's overlay layer,
// so that a new hand position repaints the hands and not the tile. Scroll
// steps move every clock by whole hours (-24...+24) until the pointer leaves;
// the hands ease to the new hour and the shift's chip fades in and out.
class WorldClockView : public LaidOutTileView {
    Q_OBJECT
public:
    static constexpr int maxShift = WorldClockWidget::maxShift;

    WorldClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~WorldClockView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // The shift in effect: the user's, else the instance's "_shift" seed.
    qint64 hours() const;
    int userShift() const { return m_shift; }
    WorldClockHands handMode() const { return m_mode; }
    // "+5 h", "\u22123 h"; empty without a shift.
    static QString chipText(qint64 hours);
    // What a screen reader calls the chip: "Clocks moved by -3 hours".
    static QString chipName(qint64 hours);
    // Scroll steps (from the desktop's wheel handling, and tests).
    void step(int steps);
    // The pointer left: back to the present.
    void resetShift();

    const QList<QRectF>& dialRects() const { return m_dials; }
    QList<SecondHandView*> secondHands() const;
    // The hands (and, over a separate second hand, the caps) above the content.
    QList<DialHandsView*> handViews() const;
    QList<DialHandsView*> capViews() const;
    // The time the dials' hands are drawn at.
    QDateTime handedTime() const;
    // The chip's opacity as last laid out (0 without one).
    double chipOpacity() const { return m_chipOpacity; }
    bool isEasingShift() const;
    kit::Motion& motion() { return m_motion; }
    // How many minutes gave the times their new digits without a new layout.
    int minutesInPlace() const { return m_minutesInPlace; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void configure();
    void relayout();
    // Lays the body out again (texts, faces, chip); the hands keep their views.
    void layoutBody();
    void placeHands();
    void placeChipArea(qint64 shift);
    // Gives the rolling times the digits of the minute shown where nothing
    // else the body shows changed; false when it must be laid out.
    bool minuteInPlace();
    // What the body shows besides the times' digits.
    QString stillKey(const WorldClockBody& body) const;
    void handsMoved();
    void easeShift(double fromHours, double fromChip, double seconds);
    QDateTime shownTime() const;

    QDateTime m_now;
    int m_shift = 0;
    WorldClockHands m_mode = WorldClockHands::still;
    QPointer<TimeSource> m_minutes;
    QPointer<QObject> m_handClock; // the second-hand mode's time source
    QList<QPointer<SecondHandView>> m_hands;
    QList<QPointer<DialHandsView>> m_handViews;
    QList<QPointer<DialHandsView>> m_capViews;
    std::shared_ptr<WorldClockHandTime> m_handTime = std::make_shared<WorldClockHandTime>();
    // A frame of the rolling times repaints where they stand (the faces and
    // the rest would be rendered again for the content's shadow).
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    QList<QRectF> m_dials;
    QList<QTimeZone> m_zones;
    bool m_dirty = false; // a minute passed while hidden
    // The last layout's stillKey and the theme it was drawn in.
    struct Laid {
        QString key;
        Theme theme;
    };
    std::optional<Laid> m_laid;
    int m_minutesInPlace = 0;

    // The hour shift easing in: the hours the hands showed when it began, and the chip.
    QPointer<QVariantAnimation> m_shiftEase;
    double m_easeFrom = 0;
    double m_chipFrom = 0;
    double m_chipOpacity = 0;
    QString m_chipText;
    // What a screen reader meets over the chip.
    QPointer<TileFigureArea> m_chipArea;
};

} // namespace qv
