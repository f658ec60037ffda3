/*
 * Picks the short texts of a match tile: a badge text for each competition, and a date template
 * chosen by how many local calendar days lie between now and the kickoff.
 */
#include "widgets/sports/SportsWidget.h"

#include "parts/DateTexts.h"
#include "settings/Formatters.h"

namespace qv {

QString SportsWidget::chipName(SportsLeague league)
{
    switch (league.value) {
    case SportsLeague::bl1: return QStringLiteral("Bundesliga");
    case SportsLeague::bl2: return QStringLiteral("2. Liga");
    case SportsLeague::bl3: return QStringLiteral("3. Liga");
    case SportsLeague::dfb: return QStringLiteral("Pokal");
    case SportsLeague::ucl: return QStringLiteral("UCL");
    case SportsLeague::uel: return QStringLiteral("UEL");
    case SportsLeague::uecl: return QStringLiteral("UECL");
    }
    return QString();
}

std::shared_ptr<const DateFormatter> SportsWidget::formatter(const QString& skeleton)
{
    // The shared cache of the interface locale's formatters: one per template.
    return DateTexts::skeleton(skeleton);
}

QString SportsWidget::kickoffTemplate(const QDateTime& kickoff, const QDateTime& now)
{
    const QDate from = now.toLocalTime().date();
    const QDate to = kickoff.toLocalTime().date();
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("EEEdMMM");
    // Calendar days count, not hours: at 23:30 a kickoff at 00:30 is already one day off and gets
    // "EEEjmm". Past kickoffs give negative counts.
    const qint64 days = from.daysTo(to);
    if (days == 0)
        return QStringLiteral("jmm");
    // A match seven days off falls on today's weekday again, so a bare weekday name is unambiguous
    // only up to six.
    if (days >= -6 && days <= 6)
        return QStringLiteral("EEEjmm");
    return QStringLiteral("EEEdMMM");
}

} // namespace qv
