#include "services/audio/AmbientSound.h"

#include "services/sound/CaseText.h"

namespace qv {

namespace {

// In the order of the cases.
constexpr CaseText soundTexts[] = {
    {"rain", "ambient.rain", "Rain"},
    {"ocean", "ambient.ocean", "Ocean"},
    {"wind", "ambient.wind", "Wind"},
    {"fire", "ambient.fire", "Fireplace"},
    {"brown", "ambient.brown", "Brown noise"},
    {"pink", "ambient.pink", "Pink noise"},
};

} // namespace

const QList<AmbientSound>& AmbientSound::allCases()
{
    static const QList<AmbientSound> all{rain, ocean, wind, fire, brown, pink};
    return all;
}

AmbientSound AmbientSound::fromKey(const std::optional<QString>& key)
{
    const auto i = CaseText::find(soundTexts, key);
    return i ? AmbientSound(Case(*i)) : AmbientSound(rain);
}

std::optional<AmbientSound> AmbientSound::fromRawValue(int raw)
{
    if (raw < 0 || raw > int(pink))
        return std::nullopt;
    return AmbientSound(Case(raw));
}

QString AmbientSound::key() const { return QString::fromLatin1(soundTexts[m_case].raw); }

QString AmbientSound::title() const { return soundTexts[m_case].label(); }

} // namespace qv
