#include "widgets/timer/TimerOptions.h"

#include "services/sound/AlarmLength.h"
#include "services/sound/WidgetSound.h"

namespace qv {

const WidgetOption& TimerOptions::sound()
{
    static const WidgetOption option{
        QStringLiteral("sound"),
        QStringLiteral("glass"),
        WidgetSound::optionValues(),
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
        AlarmLength::optionValues(),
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
