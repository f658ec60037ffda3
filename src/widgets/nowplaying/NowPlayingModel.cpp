/*
 * Turns one set of inputs into what a Now Playing tile shows: track, player, colours, progress and
 * volume. Questions about the track start from liveInfo(), which yields the service's track in
 * live mode unless it has been paused too long; without one, liveEmpty() and showsDemo() divide
 * the rest between an empty tile and the demo. Under film() seeds from the settings replace parts
 * of the demo's state. The model keeps its own inputs with a fixed state.now, so its answers agree
 * with each other, while NPState is what the demo's ticks and skips change.
 */
#include "widgets/nowplaying/NowPlayingModel.h"

#include "model/WidgetOption.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

const QString kDash = QStringLiteral("\u2013:\u2013\u2013");

// Signed: negative when `to` is the earlier time. An invalid time on either side gives 0, so
// liveInfo() does not expire a track whose change time is unknown.
double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

namespace NPSources {

// Goes through rawValue() so that both directions share one spelling. The match is case-sensitive:
// "Spotify" gives none. A new source must join this list too, or its text is not recognised.
std::optional<NPSource> fromRaw(const QString& text)
{
    for (NPSource s : {NPSource::spotify, NPSource::appleMusic, NPSource::ytMusic, NPSource::amazon, NPSource::system})
        if (rawValue(s) == text)
            return s;
    return std::nullopt;
}

QString rawValue(NPSource source)
{
    switch (source) {
    case NPSource::spotify: return QStringLiteral("spotify");
    case NPSource::appleMusic: return QStringLiteral("appleMusic");
    case NPSource::ytMusic: return QStringLiteral("ytMusic");
    case NPSource::amazon: return QStringLiteral("amazon");
    case NPSource::system: break;
    }
    return QStringLiteral("system");
}

QString playerName(NPSource source)
{
    switch (source) {
    case NPSource::spotify: return QStringLiteral("Spotify");
    case NPSource::appleMusic: return QStringLiteral("Apple Music");
    case NPSource::ytMusic: return QStringLiteral("YT Music");
    case NPSource::amazon: return QStringLiteral("Amazon Music");
    case NPSource::system: break;
    }
    return QStringLiteral("System");
}

QString glyph(NPSource source)
{
    switch (source) {
    case NPSource::spotify: return QStringLiteral("waveform");
    case NPSource::appleMusic: return QStringLiteral("music.note");
    case NPSource::ytMusic: return QStringLiteral("play.rectangle.fill");
    case NPSource::amazon: return QStringLiteral("cart.fill");
    case NPSource::system: break;
    }
    return QStringLiteral("hifispeaker.fill");
}

QColor brand(NPSource source)
{
    switch (source) {
    case NPSource::spotify: return QColor::fromRgbF(0.11f, 0.73f, 0.33f);
    case NPSource::appleMusic: return QColor::fromRgbF(0.98f, 0.18f, 0.33f);
    case NPSource::ytMusic: return QColor::fromRgbF(1, 0, 0);
    case NPSource::amazon: return QColor::fromRgbF(0.14f, 0.82f, 0.85f);
    case NPSource::system: break;
    }
    return QColor::fromRgbF(0.55f, 0.55f, 0.6f);
}

// YT Music and Amazon Music cannot come from here; they are reached through the "source" setting
// alone.
NPSource of(MediaPlayerSource source)
{
    switch (source) {
    case MediaPlayerSource::spotify: return NPSource::spotify;
    case MediaPlayerSource::appleMusic: return NPSource::appleMusic;
    case MediaPlayerSource::system: break;
    }
    return NPSource::system;
}

} // namespace NPSources

void NPState::demoTick(bool showsDemo)
{
    if (!showsDemo || !playing)
        return;
    elapsed += 1;
    // Strictly greater, so 214 itself is shown for one tick; the next tick makes 215, which
    // restarts at 0 on the other track.
    if (elapsed > duration) {
        elapsed = 0;
        trackFlipped = !trackFlipped;
    }
}

void NPState::skipBack()
{
    // From 74 a press only restarts the track; a second press at 0 flips it. The test has to
    // precede the reset below, or each press would flip.
    if (elapsed <= 5)
        trackFlipped = !trackFlipped;
    elapsed = 0;
}

void NPState::skipNext()
{
    trackFlipped = !trackFlipped;
    elapsed = 0;
}

NowPlayingModel::NowPlayingModel(NPInputs inputs)
    : m_in(std::move(inputs))
{
}

const NPTrack& NowPlayingModel::demoTrackA()
{
    static const NPTrack t{QStringLiteral("Clair de Lune"), QStringLiteral("Claude Debussy")};
    return t;
}

const NPTrack& NowPlayingModel::demoTrackB()
{
    static const NPTrack t{QStringLiteral("Gymnop\u00e9die No. 1"), QStringLiteral("Erik Satie")};
    return t;
}

// A missing key is none, distinct from any stored value: showsExamplePlayer() asks only whether a
// source is stored, not which one.
std::optional<QString> NowPlayingModel::setting(const char* key) const
{
    const auto it = m_in.settings.constFind(QString::fromLatin1(key));
    if (it == m_in.settings.cend())
        return std::nullopt;
    return *it;
}

QString NowPlayingModel::mode() const { return setting("mode").value_or(QStringLiteral("auto")); }

bool NowPlayingModel::liveMode() const
{
    // All conditions must hold. When one fails, liveInfo() and liveEmpty() are both negative, so
    // showsDemo() is true.
    return mode() == QLatin1String("auto") && m_in.isLiveSurface && !m_in.snapshotMode && !film() && m_in.serviceAvailable;
}

std::optional<MediaNowPlayingInfo> NowPlayingModel::liveInfo() const
{
    if (!liveMode() || !m_in.service.hasInfo())
        return std::nullopt;
    // A track paused for more than half an hour counts as gone.
    if (!m_in.service.isPlaying && secondsBetween(m_in.serviceChangedAt, m_in.state.now) > 1800)
        return std::nullopt;
    return m_in.service;
}

bool NowPlayingModel::liveEmpty() const { return liveMode() && !liveInfo() && !m_in.showsDemoContent; }

bool NowPlayingModel::showsDemo() const { return !liveInfo() && !liveEmpty(); }

// Any non-empty text counts as yes, "0" and "false" included; outside a film the stored seed is
// ignored.
bool NowPlayingModel::seedPlaying() const
{
    const auto s = film() ? setting("_playing") : std::nullopt;
    return s && !s->isEmpty();
}

bool NowPlayingModel::seedNext() const
{
    const auto s = film() ? setting("_next") : std::nullopt;
    return s && !s->isEmpty();
}

// A whole percentage: a parsed 40 becomes 0.4. Text that does not parse acts like a missing seed,
// so demoVolume() falls back to the state's volume.
std::optional<double> NowPlayingModel::seedVolume() const
{
    const auto s = film() ? setting("_volume") : std::nullopt;
    if (!s)
        return std::nullopt;
    const auto n = WidgetOption::wholeNumberFrom(*s);
    if (!n)
        return std::nullopt;
    return double(*n) / 100.0;
}

double NowPlayingModel::demoVolume() const { return seedVolume().value_or(m_in.state.volume); }

bool NowPlayingModel::isPlayingNow() const
{
    if (const auto info = liveInfo())
        return info->isPlaying;
    if (film())
        return seedPlaying();
    return m_in.state.playing;
}

NPSource NowPlayingModel::source() const
{
    const auto s = setting("source");
    return s ? NPSources::fromRaw(*s).value_or(NPSource::spotify) : NPSource::spotify;
}

bool NowPlayingModel::showsExamplePlayer() const
{
    if (!showsDemo())
        return false;
    // A chosen source shows its own brand wherever the user's tile is drawn:
    // on the desktop and in its pictures; sample content keeps "Sound".
    return !(setting("source").has_value() && !m_in.showsDemoContent);
}

QString NowPlayingModel::playerGlyph() const
{
    return liveMode() ? NPSources::glyph(NPSources::of(m_in.serviceSource)) : NPSources::glyph(source());
}

QString NowPlayingModel::playerName(const QString& exampleName) const
{
    if (showsExamplePlayer())
        return exampleName;
    return liveMode() ? NPSources::playerName(NPSources::of(m_in.serviceSource)) : NPSources::playerName(source());
}

QString NowPlayingModel::tintMode(const WidgetSettings& settings)
{
    const auto brand = settings.constFind(QStringLiteral("brandTint"));
    // Once "brandTint" is stored the older key is not consulted: "brandTint" = "green" with "tint"
    // = "on" gives "off".
    if (brand != settings.cend())
        return *brand == QLatin1String("cover") || *brand == QLatin1String("on") ? *brand : QStringLiteral("off");
    const auto old = settings.constFind(QStringLiteral("tint"));
    if (old != settings.cend())
        return *old == QLatin1String("off") ? QStringLiteral("off") : QStringLiteral("on");
    return QStringLiteral("on");
}

QString NowPlayingModel::tintMode() const { return tintMode(m_in.settings); }

std::optional<QColor> NowPlayingModel::shownCoverColor() const
{
    if (liveInfo())
        return m_in.state.coverColor;
    if (!showsDemo())
        return std::nullopt;
    // The second demo track has no cover, hence no colour. picture() makes the same choice, and
    // the two must stay in step or the tile would take colours from a cover it does not show.
    const bool second = film() ? seedNext() : m_in.state.trackFlipped;
    return second ? std::nullopt : m_in.demoCoverColor;
}

std::optional<QColor> NowPlayingModel::coverWash() const
{
    return tintMode() == QLatin1String("cover") ? shownCoverColor() : std::nullopt;
}

NowPlayingModel::Picture NowPlayingModel::picture() const
{
    if (liveInfo())
        return Picture::live;
    if (!showsDemo())
        return Picture::none;
    const bool second = film() ? seedNext() : m_in.state.trackFlipped;
    return second ? Picture::none : Picture::demo;
}

double NowPlayingModel::livePosition(const MediaNowPlayingInfo& info) const
{
    double p = info.position;
    // An unusable position is returned untouched so that callers can still recognise it: adding 30
    // s to -5 would give a plausible 25.
    if (!(p >= 0) || !std::isfinite(p))
        return p;
    if (info.isPlaying) {
        const double since = secondsBetween(info.positionDate, m_in.state.now);
        // A clock that ran backwards adds nothing. Position 200, 30 s later, gives 230, which a
        // length of 210 cuts to 210; with an unknown length it keeps growing.
        p += since > 0 && std::isfinite(since) ? since : 0;
        if (info.duration > 0 && std::isfinite(info.duration) && info.duration < p)
            p = info.duration;
    }
    return p;
}

double NowPlayingModel::progress() const
{
    const auto info = liveInfo();
    if (!info) {
        // The demo's starting state gives 74 / 214, about 0.35.
        const double position = film() && seedNext() ? 0 : m_in.state.elapsed;
        const double f = position / NPState::duration;
        return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0;
    }
    const double d = info->duration;
    const double p = livePosition(*info);
    // The comparisons are negated because NaN fails every comparison; written this way, it ends in
    // the zero case together with an unknown length.
    if (!(p >= 0) || !std::isfinite(p) || !(d > 0) || !std::isfinite(d))
        return 0;
    return std::min(p / d, 1.0);
}

QColor NowPlayingModel::sourceBrand() const
{
    return liveMode() ? NPSources::brand(NPSources::of(m_in.serviceSource)) : NPSources::brand(source());
}

// The first match wins: uniform accent, cover colour, example tint, source brand. With "cover"
// chosen but no colour known, the later choices still apply.
QColor NowPlayingModel::effectiveBrand(const std::optional<QColor>& exampleTint) const
{
    if (m_in.uniformColors)
        return m_in.theme.accent.toQColor();
    if (tintMode() == QLatin1String("cover"))
        if (const auto c = shownCoverColor())
            return *c;
    if (showsExamplePlayer() && exampleTint)
        return *exampleTint;
    return sourceBrand();
}

NPTrack NowPlayingModel::currentTrack() const
{
    if (const auto info = liveInfo())
        return {info->title, info->artist.isEmpty() ? NPSources::playerName(NPSources::of(m_in.serviceSource)) : info->artist};
    const bool second = film() ? seedNext() : m_in.state.trackFlipped;
    return second ? demoTrackB() : demoTrackA();
}

NPTrack NowPlayingModel::upNextTrack() const
{
    const bool second = film() ? seedNext() : m_in.state.trackFlipped;
    return second ? demoTrackA() : demoTrackB();
}

// Only the tint "on" lends; "cover" stays within this tile. Live, just Spotify and Apple Music
// lend, while the demo lends for any source but System.
bool NowPlayingModel::lendsAccent() const
{
    if (!m_in.isLiveSurface || m_in.snapshotMode || m_in.uniformColors || tintMode() != QLatin1String("on") || !isPlayingNow())
        return false;
    if (liveMode())
        return m_in.serviceSource == MediaPlayerSource::spotify || m_in.serviceSource == MediaPlayerSource::appleMusic;
    return source() != NPSource::system;
}

QString NowPlayingModel::clock(double seconds)
{
    // Beyond a 64-bit count of seconds nothing is shown rather than converted.
    if (!(seconds >= 0) || !std::isfinite(seconds) || seconds >= 9.0e18)
        return kDash;
    // Fractions are dropped: 74.9 shows 1:14, and 3725 shows 62:05. The bound above lies below the
    // largest qint64, about 9.22e18, so this conversion cannot overflow.
    const qint64 n = qint64(seconds);
    return QStringLiteral("%1:%2").arg(n / 60).arg(n % 60, 2, 10, QLatin1Char('0'));
}

QString NowPlayingModel::elapsedText() const
{
    if (const auto info = liveInfo()) {
        if (!(info->position >= 0))
            return kDash;
        return clock(livePosition(*info));
    }
    if (film() && seedNext())
        return QStringLiteral("0:00");
    return clock(m_in.state.elapsed);
}

QString NowPlayingModel::remainingText() const
{
    if (const auto info = liveInfo()) {
        if (!(info->position >= 0) || !(info->duration > 0))
            return kDash;
        // A paused position is not limited to the length, so a negative rest is held at 0. Both
        // texts drop fractions: length 200 at 74.5 reads 1:14 and -2:05, together one second
        // short.
        const QString c = clock(std::max(info->duration - livePosition(*info), 0.0));
        return c == kDash ? kDash : QStringLiteral("-") + c;
    }
    const double e = film() && seedNext() ? 0 : m_in.state.elapsed;
    const QString c = clock(NPState::duration - e);
    return c == kDash ? kDash : QStringLiteral("-") + c;
}

std::pair<QString, QString> NowPlayingModel::upNext() const
{
    const auto info = liveInfo();
    if (!info) {
        const NPTrack next = upNextTrack();
        return {L(QStringLiteral("np.label.upNext"), QStringLiteral("UP NEXT")), next.title + QStringLiteral(" \u00b7 ") + next.artist};
    }
    // For a live track the row changes meaning: it names the album, or the player when there is no
    // album.
    if (!info->album.isEmpty())
        return {L(QStringLiteral("np.label.album"), QStringLiteral("ALBUM")), info->album};
    const QString name = liveMode() ? NPSources::playerName(NPSources::of(m_in.serviceSource)) : NPSources::playerName(source());
    return {L(QStringLiteral("np.label.source"), QStringLiteral("SOURCE")), name};
}

std::optional<QString> NowPlayingModel::albumLine() const
{
    const auto info = liveInfo();
    if (!info || info->album.isEmpty())
        return std::nullopt;
    // Normalising makes an é stored as one character equal to e plus a combining accent; otherwise
    // such an album would repeat the title.
    if (info->album.normalized(QString::NormalizationForm_C) == currentTrack().title.normalized(QString::NormalizationForm_C))
        return std::nullopt;
    return info->album;
}

float NowPlayingModel::steppedVolume(std::optional<float> level, bool muted, int steps)
{
    // Stepping up from mute starts at 0 and not at the level set before: muted at 0.8, one step
    // gives 0.05.
    float current = muted ? 0.0f : level.value_or(0.5f);
    if (!std::isfinite(current))
        current = 0.5f;
    const float sum = current + float(steps) * 0.05f;
    return std::clamp(sum, 0.0f, 1.0f);
}

} // namespace qv
