#pragma once

#include "tools/CaptureResult.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

class ThemeStore;
class TickCoordinator;
class WidgetHostView;

// A custom widget being written and built: on the left the built tile, on the
// right an editor in which the sample widget's text is typed with colours and
// a caret; each row closed in the text appears in the tile. The loop types
// for 7 s, holds to 10.4 s and fades out by 11.1 s. This view shows one fixed
// moment of it (a frame of the store video) or, without one, the finished
// widget.
class CustomBuildHero : public QWidget {
public:
    static constexpr double loopSeconds = 11.1;

    struct Setup {
        double height = 188;
        double codeSize = 10;
        bool showsBackdrop = true;
        bool liquidTile = false;
        std::optional<double> fixedTime; // seconds into the loop
        bool videoFrame = true;          // no window chrome
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
    };

    struct Moment {
        int chars = 0;
        int rows = 0;
        double opacity = 1;
        bool typing = false;
        bool operator==(const Moment&) const = default;
    };

    CustomBuildHero(Setup setup, QWidget* parent = nullptr);

    // QVX_HERO_AT, read once: a finite number of seconds, else none.
    static std::optional<double> frozenAt();
    static std::optional<double> parseTime(const QString& text);
    // What the loop shows `seconds` into it; none: the finished widget.
    static Moment moment(std::optional<double> seconds);

    void setFixedTime(std::optional<double> seconds);
    // The built tile's hosts, one per number of rows shown (0…5).
    QList<WidgetHostView*> tiles() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Setup m_setup;
    // Holds the tiles off the hero, so that drawing the hero does not draw them too.
    std::unique_ptr<QWidget> m_holder;
    std::vector<QPointer<WidgetHostView>> m_tiles; // one per number of rows shown, 0…5
};

namespace Snapshot {
// Writes round(fps × 11.1) frames "frame-%05d.png" of the hero at 1100 × 188
// points and "poster.png" at 8.5 s into `dir`, the clock pinned to
// 16 November 2026 09:41 for the run; `say` hears "frames N fps F seconds
// 11.1" (F with at least one decimal: "1.0") once the frames are written,
// before the poster. `liquidTile`: the built tile in liquid glass over the wallpaper.
CaptureResult renderCustomHeroFrames(const QString& dir, double fps, double scale,
                                     const std::function<void(const QString&)>& say = {}, bool liquidTile = false);
// The number of frames at `fps`: fps × 11.1 rounded, halves away from zero.
int frameCount(double fps);
} // namespace Snapshot

} // namespace qv
