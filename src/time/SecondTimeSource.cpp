/*
 * Subscribes to the ticker and passes each date it receives straight to show(); a null ticker is
 * logged, then resolved through orDetached().
 */
#include "SecondTimeSource.h"

#include "TickCoordinator.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTick)

namespace qv {

SecondTimeSource::SecondTimeSource(TickCoordinator* ticker, QObject* view, Content content)
    : TimeSource(view, std::move(content))
{
    if (!ticker)
        qCWarning(lcTick) << "A per-second view was made without a clock; it follows the fallback clock.";
    TickCoordinator::orDetached(ticker).subscribe(this, [this](const QDateTime& now) { show(now); });
}

} // namespace qv
