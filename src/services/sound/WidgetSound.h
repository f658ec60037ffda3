#pragma once

#include "model/WidgetOption.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

namespace platform {
class SoundPlayer;
}

// A sound a widget can ring, stored by its raw value ("none", "glass", ...).
class WidgetSound {
public:
    enum Case { none, glass, ping, tink, submarine, hero, purr };

    constexpr WidgetSound(Case c = none) // NOLINT: a case reads as a sound
        : m_case(c)
    {
    }
    constexpr operator Case() const { return m_case; }

    static const QList<WidgetSound>& allCases();
    // The case of exactly that raw value (case included), else the fallback.
    static WidgetSound resolve(const std::optional<QString>& raw, WidgetSound fallback);
    // True when the environment's QVX_SILENT or QVX_NO_KEYCHAIN is "1"; read
    // afresh at every use.
    static bool silenced();
    // The choices a settings selector offers, in order, with their labels.
    static QList<WidgetOptionValue> optionValues();

    QString rawValue() const;
    // The label in the interface language.
    QString label() const;
    // Plays the sound once unless it is none or sounds are silenced.
    void play(platform::SoundPlayer& player) const;
    void play() const;

private:
    Case m_case;
};

} // namespace qv
