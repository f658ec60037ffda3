/*
 * Maps each sound to its stored text and label by table position, and hands that stored text to a
 * player. The rows, the enum and allCases() must stay in step: a row moved alone would store and
 * play a different sound for the same case.
 */
#include "services/sound/WidgetSound.h"

#include "platform/SoundPlayer.h"
#include "services/sound/CaseText.h"

namespace qv {

namespace {

// In the order of the cases.
constexpr CaseText soundTexts[] = {
    {"none", "sound.none", "Off"},
    {"glass", "sound.glass", "Glass"},
    {"ping", "sound.ping", "Ping"},
    {"tink", "sound.tink", "Tink"},
    {"submarine", "sound.submarine", "Submarine"},
    {"hero", "sound.hero", "Hero"},
    {"purr", "sound.purr", "Purr"},
};

} // namespace

const QList<WidgetSound>& WidgetSound::allCases()
{
    static const QList<WidgetSound> all{none, glass, ping, tink, submarine, hero, purr};
    return all;
}

WidgetSound WidgetSound::resolve(const std::optional<QString>& raw, WidgetSound fallback)
{
    const auto i = CaseText::find(soundTexts, raw);
    return i ? WidgetSound(Case(*i)) : fallback;
}

bool WidgetSound::silenced()
{
    return platform::SoundPlayer::silencedByEnvironment();
}

QList<WidgetOptionValue> WidgetSound::optionValues() { return CaseText::optionValues(soundTexts); }

QString WidgetSound::rawValue() const { return QString::fromLatin1(soundTexts[m_case].raw); }

QString WidgetSound::label() const { return soundTexts[m_case].label(); }

void WidgetSound::play(platform::SoundPlayer& player) const
{
    if (m_case == none || silenced())
        return;
    player.play(rawValue());
}

void WidgetSound::play() const
{
    // Checked here as well as in the overload, so that for none, or when silenced, system() is not
    // even called.
    if (m_case == none || silenced())
        return;
    play(platform::SoundPlayer::system());
}

} // namespace qv
