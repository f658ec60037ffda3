#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// One of the generated sounds of the ambient player, stored by its key
// ("rain", "ocean", ...); the order of the cases is the order of every list of
// sounds.
class AmbientSound {
public:
    enum Case { rain, ocean, wind, fire, brown, pink };

    constexpr AmbientSound(Case c = rain) // NOLINT: a case reads as a sound
        : m_case(c)
    {
    }
    constexpr operator Case() const { return m_case; }

    static const QList<AmbientSound>& allCases();
    // The sound whose key is exactly `key` (case included); rain for any other
    // text and for none.
    static AmbientSound fromKey(const std::optional<QString>& key);
    // The sound of a raw value 0...5; none for others.
    static std::optional<AmbientSound> fromRawValue(int raw);

    int rawValue() const { return int(m_case); }
    QString key() const;
    // The name in the interface language.
    QString title() const;

private:
    Case m_case;
};

} // namespace qv
