/*
 * Declares the per-example level seeds of the tile once and hands out references to them, which
 * stay valid because they live in function-local statics. SoundMixerWidget::seeded() reads its
 * percentages through them.
 */
#include "widgets/soundmixer/SoundMixerOptions.h"

#include "widgets/soundmixer/SoundMixerWidget.h"

namespace qv {

const WidgetOption& SoundMixerOptions::levelSeed(int position)
{
    static const QList<WidgetOption> seeds = [] {
        QList<WidgetOption> out;
        for (int i = 0; i < seededLevels; ++i)
            out.append(WidgetOption{.key = QStringLiteral("_level%1").arg(i),
                                    .label = QStringLiteral("Level of example %1 in percent").arg(i + 1),
                                    .type = WidgetOptionType::text});
        return out;
    }();
    // An index out of range gives the nearest seed: -1 gives the first, 9 the fifth.
    return seeds.at(std::clamp(position, 0, seededLevels - 1));
}

const WidgetSchema& SoundMixerOptions::declared()
{
    // Lists the seeds by hand, so a change of seededLevels needs a change here.
    static const WidgetSchema schema(SoundMixerWidget::kind,
                                     {levelSeed(0), levelSeed(1), levelSeed(2), levelSeed(3), levelSeed(4)});
    return schema;
}

} // namespace qv
