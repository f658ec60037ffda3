#pragma once

#include "host/InteractionDemoPlayer.h"
#include "model/WidgetInstance.h"

#include <QObject>
#include <QSizeF>
#include <QUuid>
#include <memory>
#include <optional>

namespace qv {

// The show-me page's film: a kind's interaction film replayed over its tile
// by the scene's own player, 0.9 s after the scene shows and 0.9 s after each
// end while it loops; the card's button stops it (no more loops) or plays it
// at once (looping again). Nothing plays by itself with reduce motion or in a
// picture, which shows the film's first beat and frame. Main thread only.
class ShowMeScene : public QObject {
    Q_OBJECT
public:
    static constexpr double loopDelay = 0.9;
    static constexpr double fitHeight = 262;
    static constexpr double largestFit = 1.3;

    // `playerClock` runs the player, `loopClock` the wait between films; none: QTimers.
    ShowMeScene(const QString& kind, bool reduceMotion, bool snapshot, std::unique_ptr<DemoScheduler> playerClock = {},
                std::unique_ptr<DemoScheduler> loopClock = {}, QObject* parent = nullptr);
    ~ShowMeScene() override;

    // The tile's factor for a base height: 262 ÷ h, at most 1.3 (1.3 below a point).
    static double fit(double baseHeight);

    const QString& kind() const { return m_kind; }
    bool hasFilm() const { return m_film.has_value(); }
    const std::optional<InteractionDemo>& film() const { return m_film; }
    bool loops() const { return m_loops; }
    bool isShown() const { return m_shown; }
    bool isPlaying() const { return m_player->isPlaying(); }
    // What the tile and card show: the still in a picture, else the player's state.
    DemoState shownState() const;
    // The tile's instance: this scene's own id, the film's settings, the seeds
    // laid over them only while a film plays.
    WidgetInstance instance() const;
    InteractionDemoPlayer* player() const { return m_player.get(); }

    void setShown(bool shown);
    // The card's button.
    void toggle();

signals:
    void changed();

private:
    void armLoop();

    QString m_kind;
    bool m_reduceMotion = false;
    bool m_snapshot = false;
    bool m_loops = true;
    bool m_shown = false;
    bool m_wasPlaying = false;
    QUuid m_id = QUuid::createUuid(); // one per scene: two scenes never share a tile
    std::optional<InteractionDemo> m_film;
    std::unique_ptr<InteractionDemoPlayer> m_player;
    std::unique_ptr<DemoScheduler> m_loopClock;
};

} // namespace qv
