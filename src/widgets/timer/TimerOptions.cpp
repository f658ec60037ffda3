#include "widgets/timer/TimerOptions.h"

namespace qv {

const WidgetOption& TimerOptions::sound()
{
    static const WidgetOption option{
        QStringLiteral("sound"),
        QStringLiteral("glass"),
        {{QStringLiteral("none"), QStringLiteral("sound.none"), QStringLiteral("Off")},
         {QStringLiteral("glass"), QStringLiteral("sound.glass"), QStringLiteral("Glass")},
         {QStringLiteral("ping"), QStringLiteral("sound.ping"), QStringLiteral("Ping")},
         {QStringLiteral("tink"), QStringLiteral("sound.tink"), QStringLiteral("Tink")},
         {QStringLiteral("submarine"), QStringLiteral("sound.submarine"), QStringLiteral("Submarine")},
         {QStringLiteral("hero"), QStringLiteral("sound.hero"), QStringLiteral("Hero")},
         {QStringLiteral("purr"), QStringLiteral("sound.purr"), QStringLiteral("Purr")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("timer.sound"),
        QStringLiteral("Sound when it ends"),
    };
    return option;
}

const WidgetOption& TimerOptions::alarm()
{
    static const WidgetOption option{
        QStringLiteral("alarm"),
        QStringLiteral("tenSeconds"),
        {{QStringLiteral("once"), QStringLiteral("alarm.once"), QStringLiteral("Once")},
         {QStringLiteral("tenSeconds"), QStringLiteral("alarm.10s"), QStringLiteral("10 seconds")},
         {QStringLiteral("thirtySeconds"), QStringLiteral("alarm.30s"), QStringLiteral("30 seconds")},
         {QStringLiteral("untilStopped"), QStringLiteral("alarm.until"), QStringLiteral("Until I stop it")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("timer.alarm"),
        QStringLiteral("Keep ringing for"),
    };
    return option;
}

QString TimerOptions::read(const WidgetOption& option, const WidgetInstance* instance)
{
    const QString text = option.text(instance);
    return option.offers(text) ? text : option.fallback;
}

} // namespace qv
