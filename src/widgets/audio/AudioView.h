#pragma once

#include "kit/AnimatedValue.h"
#include "kit/Motion.h"
#include "services/audio/AudioDeviceStore.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/common/LiveStoreUse.h"

#include <QHash>
#include <QPointer>
#include <optional>

namespace qv {

class LevelSlider;

// The Audio tile: the current output with its symbol and volume (a ring on
// small), a button that steps to the next output, the outputs as rows on
// large (and the inputs beside them on wideTall), and a volume bar with a
// mute button and a slider. Pictures, previews and tiles without the store
// show four sample outputs and change only their own sample values; a live
// tile holds one use of the store while it is shown.
class AudioView : public LaidOutTileView {
    Q_OBJECT
public:
    AudioView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~AudioView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool demo() const;
    QList<AudioDevice> outputs() const;
    QList<AudioDevice> inputs() const;
    std::optional<QString> currentOutputUID() const;
    std::optional<AudioDevice> current() const;
    std::optional<QString> currentInputUID() const;
    std::optional<double> volume() const;
    bool muted() const;
    // Whether the output switch and the mute button take clicks.
    bool canCycle() const { return outputs().size() >= 2; }
    bool canMute() const;

    // What the controls do.
    void cycle();
    void toggleMute();
    void changeVolume(double level);
    void pickRow(const AudioDevice& device, bool input);

    // The frame of a laid-out part ("switch", "mute", "slider", "out-<uid>", "in-<uid>").
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    LevelSlider* slider() const { return m_slider; }
    // The selection's fade while a demo plays.
    kit::Motion& motion() { return m_motion; }
    bool holdsStoreUse() const { return m_live.holds(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void relayout();
    void placeControls();
    void placeButton(const QString& id, bool enabled, std::function<void()> action, const QString& name);
    AudioDeviceStore* store() const { return m_env.services.audio; }
    bool seedsRead() const { return m_env.snapshotMode || m_env.interactionDemo; }

    QString m_exampleOutput = QStringLiteral("demo-airpods");
    QString m_exampleInput = QStringLiteral("demo-mic");
    double m_exampleVolume = 0.62;
    bool m_exampleMuted = false;

    LiveStoreUse<AudioDeviceStore> m_live;
    DrawnButtonAreas m_buttons{this};
    // A frame of the motion: the slider takes its easing level, the moving parts repaint.
    void motionFrame();
    LevelSlider* m_slider = nullptr;
    std::shared_ptr<kit::AnimatedValue> m_sliderLevel;
    kit::Motion m_motion{[this] { motionFrame(); }};
};

} // namespace qv
