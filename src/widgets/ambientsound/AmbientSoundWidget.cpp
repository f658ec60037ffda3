/*
 * Holds the fixed looks of the sounds and the small rules that the tile draws and steps by, and
 * ties the tile and its settings page into one widget definition. The functions keep no state and
 * depend on their arguments alone, apart from the localized texts, so the view can call them at
 * every layout and paint.
 */
#include "widgets/ambientsound/AmbientSoundWidget.h"

#include "services/audio/AmbientSoundService.h"
#include "settings/AnimationPace.h"
#include "settings/Localization.h"
#include "widgets/ambientsound/AmbientSoundSettingsView.h"
#include "widgets/ambientsound/AmbientSoundView.h"

#include <cmath>

namespace qv {

namespace {

// One row per sound, found by the sound's own value, so a new sound needs its row at the matching
// place. Colour parts run from 0 to 1.
struct SoundLook {
    const char* symbol;
    float tint[3];
    float top[3];
    float bottom[3];
};

// In the order of the sounds.
constexpr SoundLook kLooks[] = {
    {"cloud.rain.fill", {0.42f, 0.66f, 0.98f}, {0.10f, 0.16f, 0.30f}, {0.20f, 0.34f, 0.54f}},
    {"water.waves", {0.25f, 0.78f, 0.80f}, {0.05f, 0.22f, 0.30f}, {0.12f, 0.48f, 0.52f}},
    {"wind", {0.72f, 0.80f, 0.92f}, {0.17f, 0.22f, 0.36f}, {0.40f, 0.50f, 0.68f}},
    {"flame.fill", {0.98f, 0.58f, 0.22f}, {0.14f, 0.06f, 0.05f}, {0.56f, 0.22f, 0.08f}},
    {"waveform.path", {0.80f, 0.60f, 0.40f}, {0.16f, 0.11f, 0.08f}, {0.44f, 0.30f, 0.18f}},
    {"waveform", {0.95f, 0.50f, 0.72f}, {0.18f, 0.09f, 0.22f}, {0.52f, 0.24f, 0.46f}},
};

QColor rgb(const float (&c)[3]) { return QColor::fromRgbF(c[0], c[1], c[2]); }

} // namespace

const WidgetDefinition& AmbientSoundWidget::definition()
{
    // Built once, at the first call, and shared by reference afterwards. Both factories create
    // their widget without a parent, so the caller has to take ownership.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new AmbientSoundView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new AmbientSoundSettingsView(instance, chrome); },
    };
    return definition;
}

QString AmbientSoundWidget::symbol(AmbientSound sound) { return QString::fromLatin1(kLooks[sound].symbol); }

QColor AmbientSoundWidget::tint(AmbientSound sound) { return rgb(kLooks[sound].tint); }

std::array<QColor, 2> AmbientSoundWidget::gradient(AmbientSound sound)
{
    return {rgb(kLooks[sound].top), rgb(kLooks[sound].bottom)};
}

QString AmbientSoundWidget::timerLabel(int minutes)
{
    if (minutes == 0)
        return L(QStringLiteral("ambient.timer.off"), QStringLiteral("No timer"));
    return L(QStringLiteral("ambient.timer.min"), QStringLiteral("%d min"), minutes);
}

// A missing time reads "0:00". An end already past gives negative seconds, which remainingText()
// raises to zero.
QString AmbientSoundWidget::remaining(const QDateTime& end, const QDateTime& now)
{
    if (!end.isValid() || !now.isValid())
        return remainingText(0);
    return remainingText(double(now.msecsTo(end)) / 1000.0);
}

QString AmbientSoundWidget::remainingText(double seconds)
{
    // Not a number, or past: nothing left; beyond the longest timer: the longest.
    const double longest = double(AmbientSoundService::maxTimerMinutes) * 60;
    // NaN is sorted out first because std::clamp lets it through, and turning it into an integer
    // is undefined.
    const double bounded = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, longest);
    // Part seconds are dropped: 89.9 reads "1:29", and the last second reads "0:00". Minutes are
    // not split into hours.
    const qint64 whole = qint64(std::trunc(bounded));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

AmbientSound AmbientSoundWidget::neighbour(AmbientSound sound, int step)
{
    const QList<AmbientSound>& all = AmbientSound::allCases();
    const int n = int(all.size());
    const int at = std::max(int(all.indexOf(sound)), 0);
    // The remainder of a negative number is negative in C++, hence the second round. With six
    // sounds, one step back from the first gives -1, then 5, the last. A sound not in the list
    // counts as the first.
    return all[((at + step % n) % n + n) % n];
}

// Never more than 24: a cap of 60 gives 24, one of 12 stays, a negative one gives 0 and NaN counts
// as no cap. A result of 0 stops the tile's animation.
double AmbientSoundWidget::frameRate(const AnimationPace& pace)
{
    constexpr double full = 24;
    switch (pace.kind()) {
    case AnimationPace::Kind::capped: {
        const double f = pace.cappedRate();
        return std::isnan(f) ? full : std::clamp(f, 0.0, full);
    }
    case AnimationPace::Kind::paused:
        return 0;
    case AnimationPace::Kind::efficient:
        return 8;
    case AnimationPace::Kind::smooth:
        break;
    }
    return full;
}

AmbientSoundWidget::Values AmbientSoundWidget::example()
{
    // Playing with a 30 minute timer, but with no player behind it, so the pill shows the set
    // minutes and never counts down.
    return {AmbientSound::rain, true, 0.6, 30};
}

} // namespace qv
