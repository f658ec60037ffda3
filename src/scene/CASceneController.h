#pragma once

#include <QSizeF>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

class Layer;

// Owns a scene's root layer and its scene time: rebuilds the tree only when
// the key or the size changes, keeps the scene time across rebuilds, may
// cross-fade, and plays or pauses the whole scene at once.
class CASceneController {
public:
    using Build = std::function<void(Layer& root, QSizeF size, double scale)>;
    // Runs `fn` after `ms` milliseconds on the main thread.
    using Scheduler = std::function<void(int ms, std::function<void()> fn)>;

    explicit CASceneController(double startTime = 137);
    ~CASceneController();

    const std::shared_ptr<Layer>& root() const { return m_root; }
    QSizeF size() const { return m_size; }
    const std::optional<QVariant>& key() const { return m_key; }
    bool isPlaying() const { return m_playing; }

    bool crossfades = false;
    double frameRate = 0;

    // The scene time now: the paused time, or the running root's local time.
    double sceneTime() const;

    void prepare(const QVariant& key, QSizeF size, double scale, const Build& build);
    void play();
    void pause();

    // Sets the contents scale of every layer below `layer` that has no contents.
    static void applyScale(double scale, Layer& layer);

    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

    static constexpr double fadeDuration = 1.4;
    static constexpr int leaveAfterMs = 1700;

private:
    std::shared_ptr<Layer> m_root;
    QSizeF m_size;
    std::optional<QVariant> m_key;
    bool m_playing = false;
    Scheduler m_scheduler;
};

} // namespace qv
