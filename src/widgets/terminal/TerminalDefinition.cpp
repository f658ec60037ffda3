// What the "terminal" kind is: its catalogue metadata, its traits and the
// readings of its options.

#include "widgets/terminal/TerminalWidget.h"

#include "settings/Localization.h"
#include "widgets/terminal/TerminalBadge.h"
#include "widgets/terminal/TerminalOptions.h"

namespace qv {

// metadata() and TerminalOptions::declared() read this when they are first called. Neither may be
// called while another file's globals are being initialised, because that order is not fixed and
// the string could still be empty.
const QString TerminalWidget::kind = QStringLiteral("terminal");

// Built on the first call and kept for the life of the process, so the display name is whatever L
// returns at that moment. The default size has to be one of the allowed sizes, as large is here.
const WidgetMetadata& TerminalWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Terminal")),
        .symbol = QStringLiteral("apple.terminal.fill"),
        .allowedSizes = {S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Filled in anew on each call and returned by value, unlike metadata().
WidgetTraits TerminalWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    // Not in the store edition: its pictures show a clock here.
    t.storeStandIn = [](WidgetSize) { return QStringLiteral("clock"); };
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::commands, P::Destination::nowhere, P::Permission::none};
    t.maxInstances = 3;
    t.catalogPlace = 580;
    t.takesTyping = true;
    // What it runs and shows is the user's own: never over the locked screen.
    t.offLockGallery = true;
    t.neverOnLockScreen = true;
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.terminal"),
                                          QStringLiteral("Never shown on a lock screen: what it runs and prints is your own.")};
    // Taken from the options themselves, so a key renamed in TerminalOptions is followed here.
    t.commandKeys = {TerminalOptions::command().key, TerminalOptions::mode().key};
    t.badge = terminalBadge();
    t.options = TerminalOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::type, QStringLiteral("interact.terminal.type"), QStringLiteral("Click into it and type a command, as in a terminal.")},
    };
    // Both beats work through the seed options. The first sets _focus to "1". The second types
    // "date" into _typed, then ends on a frame that empties _typed and sets _ran to "date", as if
    // Return had been pressed; sampleEntries() turns that value into a third entry.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.873}, .anchors = {QStringLiteral("prompt")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_focus"), QStringLiteral("1")}}}, .hold = 0.3},
        B{.at = {0.5, 0.873}, .anchors = {QStringLiteral("prompt")}, .gesture = G::type, .step = 0, .frames = D::typing(QStringLiteral("_typed"), QStringLiteral("date")) + D::Frames{W{{QStringLiteral("_typed"), QStringLiteral("")}, {QStringLiteral("_ran"), QStringLiteral("date")}}}, .gap = 0.28, .hold = 1.4},
    }};
    return t;
}

// Only the exact text "monitor" counts, so an unknown stored value means shell mode.
bool TerminalWidget::monitor(const WidgetInstance* instance)
{
    return TerminalOptions::mode().stored(instance) == QLatin1String("monitor");
}

QString TerminalWidget::monitorCommand(const WidgetInstance* instance)
{
    return TerminalOptions::command().text(instance);
}

// The stored text must match one of the four choices exactly: "60" gives 60, while "45" or "060"
// gives 30. Keep this list equal to the one in TerminalOptions::interval(); a choice added only
// there would be read as 30.
int TerminalWidget::interval(const WidgetInstance* instance)
{
    const auto stored = TerminalOptions::interval().stored(instance);
    for (int seconds : {5, 30, 60, 300})
        if (stored == QString::number(seconds))
            return seconds;
    return 30;
}

// Whole minutes from 60 seconds up, seconds below: "300" gives "5 min" and "5" gives "5 s". The
// division drops the remainder, so "90" would read "1 min". Text that is not a whole number is
// labelled as 30 seconds.
QString TerminalWidget::intervalLabel(const QString& value)
{
    const qint64 seconds = WidgetOption::wholeNumberFrom(value).value_or(30);
    return seconds >= 60 ? QStringLiteral("%1 min").arg(seconds / 60) : QStringLiteral("%1 s").arg(seconds);
}

bool TerminalWidget::holdsCommand(const WidgetInstance* instance)
{
    return TerminalOptions::held().stored(instance) == QLatin1String("1");
}

const QStringList& TerminalWidget::presets()
{
    static const QStringList commands{QStringLiteral("uptime"), QStringLiteral("df -h /"),
                                      QStringLiteral("top -b -n 1 | head -10"), QStringLiteral("git -C ~ status -s")};
    return commands;
}

// In pixels, since the screen passes the result to QFont::setPixelSize. Large, wideTall and
// panorama take the default of 11.
double TerminalWidget::textSize(WidgetSize size)
{
    using S = WidgetSize;
    switch (size) {
    case S::small:
    case S::wide:
    case S::banner: return 10;
    case S::huge:
    case S::grand:
    case S::extraLarge: return 12;
    default: return 11;
    }
}

// The same three sizes that textSize() gives 12 pixels; a size moved in one switch may need moving
// in the other.
bool TerminalWidget::roomForLongerSample(WidgetSize size)
{
    return size == WidgetSize::huge || size == WidgetSize::grand || size == WidgetSize::extraLarge;
}

// Never returns an empty list: two entries as a rule, five when roomy with no command run, three
// when ran is set. A run command leaves the longer session out even on a roomy tile, so its entry
// directly follows the first two.
QList<TerminalSession::Entry> TerminalWidget::sampleEntries(const QString& ran, bool roomy)
{
    // Fixed ids keep a picture's entries the same from one draw to the next.
    QList<TerminalSession::Entry> entries{
        {QUuid(QStringLiteral("{7e1f0a52-4c1d-4b7e-9a51-000000000001}")), QStringLiteral("uptime"),
         QStringLiteral("14:02  up 6 days,  3:11, 2 users, load averages: 1.42 1.37 1.29"), false, QStringLiteral("~")},
        {QUuid(QStringLiteral("{7e1f0a52-4c1d-4b7e-9a51-000000000002}")), QStringLiteral("git status -s"),
         QStringLiteral(" M Sources/App.cpp\n?? notes.md"), false, QStringLiteral("~/Developer/app")},
    };
    // The largest tile has room for a longer session.
    if (roomy && ran.isEmpty())
        entries += QList<TerminalSession::Entry>{{QUuid(QStringLiteral("{7e1f0a52-4c1d-4b7e-9a51-000000000004}")), QStringLiteral("df -h / | tail -1"),
                         QStringLiteral("/dev/nvme0n1p2  468G  186G  259G  42% /"), false, QStringLiteral("~/Developer/app")},
                        {QUuid(QStringLiteral("{7e1f0a52-4c1d-4b7e-9a51-000000000005}")), QStringLiteral("ls"),
                         QStringLiteral("CMakeLists.txt  README.md  Sources  notes.md"), false, QStringLiteral("~/Developer/app")},
                        {QUuid(QStringLiteral("{7e1f0a52-4c1d-4b7e-9a51-000000000006}")), QStringLiteral("git log --oneline -2"),
                         QStringLiteral("3f2c1ab Tidy the sidebar\n9e07d4c Add notes"), false, QStringLiteral("~/Developer/app")}};
    // The output is fixed text that fits "date", the command the film types.
    if (!ran.isEmpty())
        entries.append({QUuid(QStringLiteral("{7e1f0a52-4c1d-4b7e-9a51-000000000003}")), ran,
                        QStringLiteral("Mon Dec  7 14:03:21 CET 2026"), false, QStringLiteral("~/Developer/app")});
    return entries;
}

} // namespace qv
