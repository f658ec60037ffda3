#pragma once

#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "parts/ClockDial.h"
#include "widgets/clock/ClockOptions.h"

#include <QDateTime>
#include <QSizeF>
#include <memory>
#include <optional>

namespace qv::kit {
class Motion;
}

namespace qv {

enum class ClockLayout {
    analogSmall, analogWide, analogBanner, analogLarge, analogWideTall, analogGrand,
    digitalSmall, digitalWide, digitalLarge, digitalBanner, digitalWideTall, digitalBig,
};

// Where the tile's time comes from.
enum class ClockTimeSource {
    minute,  // once a minute
    second,  // every tick of the application clock
    stepped, // every ten seconds, while the second hand runs by itself
};

// Everything the clock tile shows for one time step: the texts and fractions
// derived from `now`, and the per-size layout built from them.
class ClockBody {
public:
    ClockBody(WidgetSize size, const QDateTime& now, const ClockOptions& options, const Theme& theme,
              bool reduceMotion = false);

    static ClockLayout layoutFor(WidgetSize size, bool analog);
    static ClockTimeSource timeSource(const ClockOptions& options, WidgetSize size, bool snapshot, bool live,
                                      bool renderAnyPace, bool pinned);

    const ClockOptions& options() const { return m_options; }
    const QDateTime& now() const { return m_now; }
    const Theme& theme() const { return m_theme; }

    // "19:05:09", "19:05", "7:05:09" or "7:05" (never with the meridiem).
    QString timeString(bool seconds) const;
    QString meridiem() const;
    QString weekdayFull() const;
    QString weekdayDate() const;
    QString dayMonth() const;
    QString fullDate() const;
    QString zoneAbbreviation() const;
    QString weekText() const;
    double dayFraction() const;
    static double yearFraction(const QDateTime& date);

    // The banner's colon: dimmed on odd seconds unless motion is reduced or seconds are hidden.
    bool colonOn() const;

    // Sizes the layouts derive.
    static double meridiemSize(double fontSize);
    // The big digital time's size: the digits take about 4.9 (with seconds) or 3
    // times the size in width; with a meridiem (12-hour) the size is also small
    // enough for the digits, the gap and the meridiem to fit the width.
    static double digitalBigFontSize(double w, double h, bool seconds, const QString& meridiem = {});
    // The dial's diameter for an analogue layout in a w x h tile.
    static double dialDiameter(ClockLayout layout, double w, double h, bool showDate);
    static bool dialDetailed(ClockLayout layout);

    // The banner colon's opacity while it fades; none uses 1 or 0.35 by colonOn().
    void setColonOpacity(std::optional<double> opacity) { m_colonOpacity = opacity; }

    // The store's exact-colours setting: accent-coloured texts keep the picked colour.
    void setKeepsPickedColors(bool keep) { m_keepsPickedColors = keep; }

    // How the dial's hands are drawn this pass (set by the tile view).
    void setHands(const QDateTime& handTime, bool drawsSecondHand);
    // Where the dial reads its hand time when it paints (set by the tile view):
    // a new time there moves the hands without a new layout.
    void setHandSource(std::shared_ptr<const QDateTime> source) { m_handSource = std::move(source); }
    // What the body's texts depend on: two bodies with the same key show the
    // same texts, so a new time with an unchanged key needs no new layout.
    QString textKey() const;
    // What the texts other than the written time and the day's and year's
    // rows depend on: with the same key only those and the hands change.
    QString restKey() const;
    // Where the rolling digits keep their state between passes (set by the tile
    // view); without one the digits change at once.
    void setMotion(kit::Motion* motion) { m_motion = motion; }

    // The dial this body draws at diameter `d`.
    ClockDialSpec dialSpec(double d, bool detailed) const;

    // The tile's body for a tile of `size` points; the dial carries the id "dial".
    kit::View view(const QSizeF& size) const;

private:
    kit::View layout(ClockLayout layout, double w, double h) const;
    kit::View timeLine(double fontSize, bool seconds) const;
    kit::View rolling(const QString& id, const QString& text, const kit::Font& font) const;
    kit::View meridiemLabel(double size) const;
    kit::View blinkingTime(double fontSize) const;
    kit::View zonePill() const;
    kit::View pill(const QString& text) const;
    kit::View progressRow(const QString& title, double fraction) const;
    kit::View dayProgress() const;
    kit::View yearProgress() const;
    kit::View bannerDateColumn() const;
    kit::View divider() const;
    kit::View dateText(const QString& text, double size, double minScale) const;
    kit::View dial(double d, bool detailed) const;

    WidgetSize m_size;
    QDateTime m_now;
    ClockOptions m_options;
    Theme m_theme;
    bool m_reduceMotion;
    QDateTime m_handTime;
    bool m_drawsSecondHand = true;
    std::optional<double> m_colonOpacity;
    bool m_keepsPickedColors = false;
    kit::Motion* m_motion = nullptr;
    std::shared_ptr<const QDateTime> m_handSource;
};

} // namespace qv
