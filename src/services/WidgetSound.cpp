/*
 * Ties each widget sound to its stored text, label key and English label through one constant
 * table, and plays it by its stored text. Parsing and listing walk the table, while the accessors
 * index it by the enum's value. Both ways of playing stop first at "none" and at a silence check
 * read from the environment.
 */
#include "services/WidgetSound.h"

#include "platform/SoundPlayer.h"
#include "settings/Localization.h"

namespace qv {

namespace {

struct SoundRow {
    WidgetSound::Case sound;
    const char* raw;
    const char* key;
    const char* english;
};

// Rows must stand in the order of the enum's values, counted from 0: soundRow uses the value as an
// unchecked index.
constexpr SoundRow soundRows[] = {
    {WidgetSound::none, "none", "sound.none", "Off"},
    {WidgetSound::glass, "glass", "sound.glass", "Glass"},
    {WidgetSound::ping, "ping", "sound.ping", "Ping"},
    {WidgetSound::tink, "tink", "sound.tink", "Tink"},
    {WidgetSound::submarine, "submarine", "sound.submarine", "Submarine"},
    {WidgetSound::hero, "hero", "sound.hero", "Hero"},
    {WidgetSound::purr, "purr", "sound.purr", "Purr"},
};

const SoundRow& soundRow(WidgetSound s) { return soundRows[int(WidgetSound::Case(s))]; }

} // namespace

const QList<WidgetSound>& WidgetSound::allCases()
{
    static const QList<WidgetSound> all = [] {
        QList<WidgetSound> out;
        for (const SoundRow& row : soundRows)
            out << row.sound;
        return out;
    }();
    return all;
}

WidgetSound WidgetSound::resolve(const std::optional<QString>& raw, WidgetSound fallback)
{
    // The match is exact, case included: "glass" finds its row, while "Glass" gives the fallback.
    if (raw)
        for (const SoundRow& row : soundRows)
            if (*raw == QLatin1String(row.raw))
                return row.sound;
    return fallback;
}

bool WidgetSound::silenced()
{
    // Read anew at each call, and just the value "1" silences: "true" does not.
    return qgetenv("QVX_SILENT") == "1" || qgetenv("QVX_NO_KEYCHAIN") == "1";
}

QList<WidgetOptionValue> WidgetSound::optionValues()
{
    QList<WidgetOptionValue> out;
    for (WidgetSound s : allCases())
        out.append({s.rawValue(), s.labelKey(), s.englishLabel()});
    return out;
}

QString WidgetSound::rawValue() const { return QString::fromLatin1(soundRow(*this).raw); }

QString WidgetSound::labelKey() const { return QString::fromLatin1(soundRow(*this).key); }

QString WidgetSound::englishLabel() const { return QString::fromLatin1(soundRow(*this).english); }

QString WidgetSound::label() const { return L(labelKey(), englishLabel()); }

void WidgetSound::play(platform::SoundPlayer& player) const
{
    if (m_case == none || silenced())
        return;
    player.play(rawValue());
}

void WidgetSound::play() const
{
    // Tested here too, so the system player is not asked for when nothing will sound.
    if (m_case == none || silenced())
        return;
    play(platform::SoundPlayer::system());
}

} // namespace qv
