#pragma once

#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "services/media/MediaNowPlayingInfo.h"
#include "settings/AnimationPace.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

namespace qv {

struct AppShortcut;

// The player a tile names when it does not follow live information.
enum class NPSource { spotify, appleMusic, ytMusic, amazon, system };

namespace NPSources {
// Exact raw values ("spotify", "appleMusic", "ytMusic", "amazon", "system"); none otherwise.
std::optional<NPSource> fromRaw(const QString& text);
QString rawValue(NPSource source);
QString playerName(NPSource source);
QString glyph(NPSource source);
QColor brand(NPSource source);
NPSource of(MediaPlayerSource source);
} // namespace NPSources

// A track as a tile shows it.
struct NPTrack {
    QString title;
    QString artist;
    friend bool operator==(const NPTrack&, const NPTrack&) = default;
};

// What a tile keeps between drawings: the demo's own state and the live cover's colour.
struct NPState {
    bool playing = false;  // the demo plays
    double elapsed = 74;   // seconds into the demo track
    double volume = 0.65;  // the demo volume
    bool trackFlipped = false; // the demo shows its second track
    std::optional<QColor> coverColor; // of the live cover
    QDateTime now;

    static constexpr double duration = 214;
    // One tick of the demo clock while it plays: a second on, past the end
    // back to 0 on the other track.
    void demoTick(bool showsDemo);
    // The demo's skip buttons.
    void skipBack();
    void skipNext();
};

// Everything a Now Playing tile derives from its surface, its settings, the
// now-playing service and its own state, as plain values: the layouts read
// these and nothing else. Pure.
struct NPInputs {
    // The surface.
    bool isLiveSurface = false;
    bool snapshotMode = false;
    bool showsDemoContent = false;
    bool interactionDemo = false;
    bool uniformColors = false;
    Theme theme;
    // The settings.
    WidgetSettings settings;
    bool hasInstance = false;
    // The service; none where the host hands no service.
    bool serviceAvailable = false;
    MediaNowPlayingInfo service;
    QDateTime serviceChangedAt;
    MediaPlayerSource serviceSource = MediaPlayerSource::system;
    // The tile's own state.
    NPState state;
    std::optional<QColor> demoCoverColor;
};

class NowPlayingModel {
public:
    explicit NowPlayingModel(NPInputs inputs);

    const NPInputs& inputs() const { return m_in; }

    QString mode() const;
    bool liveMode() const;
    std::optional<MediaNowPlayingInfo> liveInfo() const;
    bool liveEmpty() const;
    bool showsDemo() const;
    // A scripted demo runs: its seeds decide.
    bool film() const { return m_in.interactionDemo; }
    bool isPlayingNow() const;
    NPSource source() const;
    // The example player "Sound" of the demo: entry 3 of the launcher examples.
    bool showsExamplePlayer() const;
    // The glyph drawn where no example player's icon is.
    QString playerGlyph() const;
    // The player named in the source row, the example player's name given when it is shown.
    QString playerName(const QString& exampleName) const;
    QString tintMode() const;
    std::optional<QColor> shownCoverColor() const;
    std::optional<QColor> coverWash() const;
    double progress() const;
    QColor effectiveBrand(const std::optional<QColor>& exampleTint) const;
    NPTrack currentTrack() const;
    NPTrack upNextTrack() const;
    // The seeds of a demo film.
    bool seedPlaying() const;
    bool seedNext() const;
    std::optional<double> seedVolume() const;
    // The demo volume the slider shows.
    double demoVolume() const;

    // Whether this tile lends its brand colour to every widget's accent now.
    bool lendsAccent() const;
    // The picture shown on the cover: the live one, the demo cover, or none.
    enum class Picture { none, live, demo };
    Picture picture() const;
    // Where the live track stands (it grows while playing, up to its length).
    double livePosition(const MediaNowPlayingInfo& info) const;
    QString elapsedText() const;
    QString remainingText() const;
    // The up-next row's label and value.
    std::pair<QString, QString> upNext() const;
    // The album line of large and panorama: the live album when it is not empty
    // and not the title (canonically equal texts count as equal).
    std::optional<QString> albumLine() const;

    static const NPTrack& demoTrackA();
    static const NPTrack& demoTrackB();
    // Minutes and seconds ("%d:%02d", no hour field); "–:––" for a negative,
    // not-a-number, infinite or unrepresentably large count.
    static QString clock(double seconds);
    // The tint mode of a settings map: "brandTint" when present ("cover" or
    // "on", anything else "off"), else the older "tint" ("off", anything else
    // "on"), else "on".
    static QString tintMode(const WidgetSettings& settings);
    // A live step of the volume over the art: the level (0 when muted, 0.5
    // without a volume control) moved by 0.05 a step, within 0…1.
    static float steppedVolume(std::optional<float> level, bool muted, int steps);

private:
    std::optional<QString> setting(const char* key) const;
    QColor sourceBrand() const;

    NPInputs m_in;
};

} // namespace qv
