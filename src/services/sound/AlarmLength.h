#pragma once

#include "model/WidgetOption.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// How long an alarm keeps ringing, stored by its raw value ("once", ...).
class AlarmLength {
public:
    enum Case { once, tenSeconds, thirtySeconds, untilStopped };

    constexpr AlarmLength(Case c = once) // NOLINT: a case reads as a length
        : m_case(c)
    {
    }
    constexpr operator Case() const { return m_case; }

    static const QList<AlarmLength>& allCases();
    // The case of exactly that raw value (case included), else the fallback.
    static AlarmLength resolve(const std::optional<QString>& raw, AlarmLength fallback);
    // The choices a settings selector offers, in order, with their labels.
    static QList<WidgetOptionValue> optionValues();

    QString rawValue() const;
    QString label() const;
    // How long the sound repeats, in milliseconds; 0 for a single play.
    int ringingMilliseconds() const;

private:
    Case m_case;
};

} // namespace qv
