#pragma once

#include "kit/Motion.h"
#include "services/audio/AppVolumeMixer.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/common/LiveStoreUse.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <optional>

namespace qv {

class DrawnButtonArea;
class LevelSlider;

// The Sound Mixer tile: the applications that play sound, each a row with
// its icon, name, level and a slider (two rows on wide, four under a header
// on large and wideTall), or on small the first one as a ring that mutes and
// unmutes it. Pictures, previews and tiles without the mixer show five
// example applications and change only their own copy; a live tile holds one
// use of the mixer while it is shown.
class SoundMixerView : public LaidOutTileView {
    Q_OBJECT
public:
    SoundMixerView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~SoundMixerView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool demo() const;
    QList<MixerApp> apps() const;
    AppVolumeMixer::Status status() const;
    bool canAdjust() const;

    void setLevel(double level, const MixerApp& app);
    // The small size's ring button, for the application it shows.
    void toggleMute(const MixerApp& app);
    // The footer's button: opens nothing here, as no consent is asked.
    void permissionAction();

    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // The slider of a listed application's row, when it has one.
    LevelSlider* slider(const QString& appID) const { return m_sliders.value(appID); }
    bool holdsMixerUse() const { return m_live.holds(); }
    // The small ring's glide.
    kit::Motion& motion() { return m_motion; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void relayout();
    void placeControls(const QList<MixerApp>& shown);
    QImage iconOf(const MixerApp& app) const;
    AppVolumeMixer* mixer() const { return m_env.services.mixer; }
    bool seedsRead() const { return m_env.snapshotMode || m_env.interactionDemo; }

    QList<MixerApp> m_examples;
    QHash<QString, float> m_levelsBeforeMute;
    LiveStoreUse<AppVolumeMixer> m_live;
    QHash<QString, LevelSlider*> m_sliders;
    DrawnButtonArea* m_ring = nullptr;
    DrawnButtonArea* m_footer = nullptr;
    mutable QHash<QString, QImage> m_icons;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
