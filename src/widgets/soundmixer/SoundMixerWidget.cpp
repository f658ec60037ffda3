/*
 * Holds the rules of the mixer tile as static functions without state, apart from the view that
 * applies them. definition() ties the metadata to a factory for SoundMixerView, and the view asks
 * the rest for its example levels, level texts, footer and mute results. As these depend only on
 * their arguments and the fixed examples, the drawing and the controls reach the same answer.
 */
#include "widgets/soundmixer/SoundMixerWidget.h"

#include "widgets/common/LauncherExamples.h"
#include "settings/Localization.h"
#include "widgets/soundmixer/SoundMixerOptions.h"
#include "widgets/soundmixer/SoundMixerView.h"

#include <cmath>

namespace qv {

const WidgetDefinition& SoundMixerWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SoundMixerView(size, environment); },
        {},
    };
    return definition;
}

QList<MixerApp> SoundMixerWidget::demoApps()
{
    // By their place among the launcher's examples: sound, read, sketch, draft, plan.
    const QList<AppShortcut>& examples = LauncherExamples::shortcuts();
    // Each pair is a place in the launcher's examples and a level. Their order is the tile's
    // order, so the first is the one the small ring shows; a place past the end of the examples is
    // skipped.
    const std::pair<int, float> picks[] = {{3, 0.8f}, {0, 0.45f}, {4, 1.0f}, {1, 0.6f}, {2, 1.0f}};
    QList<MixerApp> out;
    for (const auto& [index, level] : picks)
        if (index < examples.size())
            out.append({examples[index].path, examples[index].name, level, true, QString()});
    return out;
}

QList<MixerApp> SoundMixerWidget::seeded(QList<MixerApp> apps, const WidgetInstance* instance)
{
    // A seed of 65 gives 0.65, and 150 gives 1.5. Without a number the application keeps its
    // level, as do those past the fifth.
    for (int i = 0; i < std::min<int>(int(apps.size()), SoundMixerOptions::seededLevels); ++i)
        if (const auto percent = SoundMixerOptions::levelSeed(i).wholeNumber(instance))
            apps[i].level = float(double(*percent) / 100.0);
    return apps;
}

QString SoundMixerWidget::levelText(float level)
{
    // The result of std::lround is unspecified for NaN and infinity, so these show a dash.
    if (!std::isfinite(level))
        return QStringLiteral("\u2014");
    return QString::number(std::lround(level * 100.0f)) + u'%';
}

bool SoundMixerWidget::canAdjust(bool demo, AppVolumeMixer::Status status)
{
    using K = AppVolumeMixer::Status::Kind;
    // A failed change leaves the sliders in place, so another attempt can be made.
    return demo || status.kind == K::ready || status.kind == K::failed;
}

std::optional<SoundMixerWidget::Footer> SoundMixerWidget::footer(AppVolumeMixer::Status status)
{
    using K = AppVolumeMixer::Status::Kind;
    switch (status.kind) {
    case K::ready:
        return std::nullopt;
    case K::failed:
        return Footer{L(QStringLiteral("mixer.failed"), QStringLiteral("Couldn't change this app's volume.")), {}, false, false, 1};
    case K::readOnly:
        return Footer{L(QStringLiteral("mixer.readOnly"), QStringLiteral("Changing volumes isn't available in this version.")), {},
                      false, false, 2};
    case K::needsPermission:
        // Only a denied permission can be clicked; while the question is open the button is drawn
        // but disabled.
        if (status.denied)
            return Footer{L(QStringLiteral("mixer.allow"), QStringLiteral("Allow in system settings")), QStringLiteral("lock.open"),
                          true, true, 1};
        return Footer{L(QStringLiteral("mixer.asking"), QStringLiteral("Waiting for your answer\u2026")), QStringLiteral("hourglass"),
                      true, false, 1};
    }
    return std::nullopt;
}

float SoundMixerWidget::toggledLevel(float level, std::optional<float> remembered)
{
    // Not above 0 includes NaN, which therefore goes to the remembered level or to full.
    if (level > 0)
        return 0;
    return remembered.value_or(1.0f);
}

} // namespace qv
