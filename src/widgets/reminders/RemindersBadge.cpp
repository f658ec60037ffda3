/*
 * Gives the reminders kind its badge: a default one with its own colour.
 */
#include "widgets/reminders/RemindersBadge.h"

namespace qv {

WidgetBadge remindersBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{1.00, 0.48, 0.22};
    return b;
}

} // namespace qv
