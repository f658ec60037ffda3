/*
 * Declares the settings the timer kind reads, so that keys, defaults and limits are written once.
 * Each option is a function-local static built on first use, which matters because some take their
 * keys from constants defined in the engine's source file; no static initialiser should therefore
 * call them. declared() gathers them into the schema that the kind's traits carry.
 */
#include "widgets/timer/TimerOptions.h"
#include "widgets/timer/TimerEngine.h"
#include "widgets/timer/TimerWidget.h"

#include "services/sound/AlarmLength.h"
#include "services/sound/WidgetSound.h"

namespace qv {

const WidgetOption& TimerOptions::sound()
{
    // Filled by position, so the values must keep the order of WidgetOption's members; alarm()
    // follows the same pattern.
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
    // Text the option does not offer is replaced on reading only, and the stored setting stays as
    // it is. For alarm() such text reads as "tenSeconds".
    return option.offers(text) ? text : option.fallback;
}


const WidgetOption& TimerOptions::label()
{
    static const WidgetOption option{.key = QStringLiteral("label"), .labelKey = QStringLiteral("timer.label"),
                                     .label = QStringLiteral("Label")};
    return option;
}

const WidgetOption& TimerOptions::minutes()
{
    // The default and the 1 to 120 range match TimerEngine::minutesFrom(), which clamps with its
    // own numbers, so change both together.
    static const WidgetOption option{.key = TimerEngine::minutesKey,
                                     .fallback = QString::number(TimerEngine::defaultMinutes),
                                     .minimum = 1,
                                     .maximum = 120,
                                     .label = QStringLiteral("Minutes"),
                                     .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetOption& TimerOptions::endsAt()
{
    static const WidgetOption option{.key = TimerEngine::endsAtKey, .label = QStringLiteral("Ends at"),
                                     .type = WidgetOptionType::number};
    return option;
}

const WidgetOption& TimerOptions::paused()
{
    static const WidgetOption option{.key = TimerEngine::pausedKey, .label = QStringLiteral("Seconds left"),
                                     .type = WidgetOptionType::number};
    return option;
}

const WidgetOption& TimerOptions::run()
{
    // The engine tests only whether this text is empty, so even "0" would count as running.
    static const WidgetOption option{.key = QStringLiteral("_run"), .label = QStringLiteral("Running")};
    return option;
}

const WidgetOption& TimerOptions::elapsed()
{
    static const WidgetOption option{.key = QStringLiteral("_elapsed"), .label = QStringLiteral("Seconds gone"),
                                     .type = WidgetOptionType::number};
    return option;
}

const WidgetSchema& TimerOptions::declared()
{
    // A new option must be added to this list as well as declared above, or the schema will not
    // include it.
    static const WidgetSchema schema(TimerWidget::kind,
                                     {sound(), alarm(), label(), minutes(), endsAt(), paused(), run(), elapsed()});
    return schema;
}

} // namespace qv
