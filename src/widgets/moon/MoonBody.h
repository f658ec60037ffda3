#pragma once

#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"
#include "time/MoonMath.h"
#include "widgets/moon/MoonArt.h"

#include <QDateTime>
#include <memory>
#include <optional>

namespace qv {

// What the Moon tile draws at each size for one shown date: the disc, the
// phase name and lit share, and on the larger sizes a clickable block of
// three pages (phase with the cycle strip, rise and set, next phases).
class MoonBody {
public:
    struct Input {
        WidgetSize size = WidgetSize::large;
        QDateTime now;  // the shown date
        int offset = 0; // days shown from today (browsed, or scripted by "_days")
        bool browsed = false; // the user browsed with the wheel
        Theme theme;
        std::optional<QPointF> coordinate; // latitude, longitude
        QString placeName;
        int page = 0;
        bool showsStars = true;
        // Layer scenes draw the sky, the veil and the halo; the canvas draws neither.
        bool layers = false;
        // The rounding of the content area, which the sky follows.
        double corner = 8;
        bool solidWhiteTile = false;
        bool keepPicked = false; // the theme store keeps picked colours as they are
        std::shared_ptr<const double> sceneTime;
        // Frames follow one another while the tile moves: what stands still is drawn
        // once into these and reused (kept by the view across days and minutes).
        std::shared_ptr<MoonFaceCache> face;
        std::shared_ptr<MoonSceneFrames> skyFrames;
        std::shared_ptr<MoonSceneFrames> veilFrames;
    };

    explicit MoonBody(Input input);

    const MoonMath::Illumination& illumination() const { return m_info; }
    const std::optional<MoonMath::Times>& times() const { return m_times; }
    const QString& name() const { return m_name; }
    // The disc as drawn for this day (the layer halo is built from it).
    MoonDisc discArt() const;
    bool southern() const { return m_southern; }
    // 1 at new moon, 0.4 at full moon.
    double skyStrength() const { return 1 - 0.6 * m_info.fraction; }
    // Whether the size has the detail pages (and the size a browsing badge).
    static bool hasDetails(WidgetSize size);
    static bool hasBadge(WidgetSize size);

    kit::View view(const QSizeF& size) const;

private:
    kit::View disc() const;
    kit::View layout() const;
    kit::View details(bool centred) const;
    kit::View row(const QString& symbol, const QString& title, const QString& value, const QString& id) const;
    kit::View badge() const;

    Input m_in;
    MoonMath::Illumination m_info;
    std::optional<MoonMath::Times> m_times;
    QString m_name;
    bool m_southern = false;
};

} // namespace qv
