/*
 * Supplies the backup tile's definition and the mappings from backup state to words, icons and
 * colours. An age in seconds goes through freshness() first, and the level it gives is then passed
 * to freshnessName() and freshnessColor(). appearance() works from the phase alone, so a completed
 * backup gets the green entry there however old it is. Apart from the definition, which is built
 * once, no state is kept between calls.
 */
#include "widgets/timemachine/TimeMachineWidget.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/timemachine/TimeMachineView.h"

namespace qv {

const WidgetDefinition& TimeMachineWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            // The view is created without a parent, so deleting it falls to whoever receives the
            // pointer. No Load is passed, which leaves that argument at its empty default.
            return new TimeMachineView(size, environment);
        },
        {},
    };
    return definition;
}

TimeMachineWidget::Freshness TimeMachineWidget::freshness(double age)
{
    // The limits belong to the older level: 93599 seconds is still fresh, 93600 (26 hours) is
    // aging, and 604800 (7 days) is already stale.
    if (!(age >= 93600))
        return Freshness::fresh; // also a date from the future (and not a number)
    if (age < 604800)
        return Freshness::aging;
    return Freshness::stale;
}

QString TimeMachineWidget::freshnessName(Freshness level)
{
    switch (level) {
    case Freshness::fresh: return L(QStringLiteral("timemachine.fresh"), QStringLiteral("Up to date"));
    case Freshness::aging: return L(QStringLiteral("timemachine.aging"), QStringLiteral("Older than a day"));
    case Freshness::stale: return L(QStringLiteral("timemachine.stale"), QStringLiteral("Older than a week"));
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new level lacks a name.
    return {};
}

namespace {
const QColor kGreen = QColor::fromRgbF(0.20f, 0.78f, 0.35f);
const QColor kOrange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);
const QColor kRed = QColor::fromRgbF(1.0f, 0.23f, 0.19f);
const QColor kBlue = QColor::fromRgbF(0.0f, 0.48f, 1.0f);
} // namespace

QColor TimeMachineWidget::freshnessColor(Freshness level)
{
    return level == Freshness::fresh ? kGreen : level == Freshness::aging ? kOrange : kRed;
}

TimeMachineWidget::Appearance TimeMachineWidget::appearance(MachineBackupStatus::Phase::Kind phase)
{
    using K = MachineBackupStatus::Phase::Kind;
    // Fallback texts go through UTF-8 because some hold an ellipsis, accented letters or a curly
    // apostrophe, which Latin-1 decoding would garble. The keys are plain ASCII.
    const auto t = [](const char* key, const char* fallback) {
        return L(QString::fromLatin1(key), QString::fromUtf8(fallback));
    };
    switch (phase) {
    case K::running:
        return {t("timemachine.running", "Backup in progress"), t("timemachine.runningHint", "The current run has not finished."),
                QStringLiteral("arrow.triangle.2.circlepath"), kBlue};
    case K::loading:
        // The colour is left invalid wherever secondary is true (here, noDestination and
        // unavailable), so a caller has to check secondary before painting with color.
        return {t("timemachine.loading", "Checking backups\u2026"), {}, QStringLiteral("clock"), {}, true};
    case K::completed:
        return {t("timemachine.last", "Last completed backup"), {}, QStringLiteral("checkmark.circle.fill"), kGreen};
    case K::noDestination:
        return {t("timemachine.unset", "No backup disk"),
                t("timemachine.unsetHint", "Set up backups in the Backups app (D\u00e9j\u00e0 Dup) or in Timeshift."),
                QStringLiteral("externaldrive.badge.questionmark"), {}, true};
    case K::noBackup:
        return {t("timemachine.noBackup", "No completed backup"),
                t("timemachine.noBackupHint", "This computer has no completed backup on the connected destination."),
                QStringLiteral("clock"), kOrange};
    case K::disconnected:
        return {t("timemachine.offline", "Disk disconnected"),
                t("timemachine.offlineHint", "Reconnect the destination to verify its latest backup."),
                QStringLiteral("externaldrive.badge.xmark"), kOrange};
    case K::denied:
        return {t("timemachine.denied", "Backup access restricted"),
                t("timemachine.deniedHint", "The system denied access to backup information. Check the backup tool\u2019s permissions."),
                QStringLiteral("lock.fill"), kOrange};
    case K::unavailable:
        return {t("timemachine.unavailable", "Status unavailable"),
                t("timemachine.unavailableHint", "The backup tool could not verify its current backup information."),
                QStringLiteral("questionmark.circle"), {}, true};
    }
    return {};
}

QString TimeMachineWidget::age(const QDateTime& date, const QDateTime& reference)
{
    return Formatters::relative(date, reference);
}

MachineBackupStatus TimeMachineWidget::demoStatus(const QDateTime& reference)
{
    const QString name = QStringLiteral("Studio Archive");
    // 10800 seconds is 3 hours, well under the 26-hour limit, so the demo rates as fresh against
    // the same reference. The disk name is given twice so that the status and its completed record
    // agree.
    return {MachineBackupStatus::Phase::of(MachineBackupStatus::Phase::Kind::completed), name,
            MachineBackupStatus::Completed{reference.addSecs(-10800), name}};
}

} // namespace qv
