#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/terminal/TerminalSession.h"

#include <QList>
#include <QStringList>

namespace qv {

// The "terminal" kind: a small command line on the desktop. In shell mode
// the user clicks the prompt, types a command and presses Return; it runs in
// the login shell, `cd` carries over and ↑/↓ walk the history. In monitor
// mode the tile reruns one command every 5 s to 5 min and shows its latest
// output. Sessions live in the desktop's process (TerminalSessions).
struct TerminalWidget {
    TerminalWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // Every command of the tile runs with this limit (seconds).
    static constexpr double timeout = 20;

    // Monitor mode: exactly "monitor".
    static bool monitor(const WidgetInstance* instance);
    // The monitored command: the stored text (an empty one stays empty), else "uptime".
    static QString monitorCommand(const WidgetInstance* instance);
    // Seconds between monitor runs: exactly "5", "30", "60" or "300", else 30.
    static int interval(const WidgetInstance* instance);
    // An interval's label: a whole number of seconds under 60 as "N s", else
    // whole minutes "N min"; an unreadable text counts as 30.
    static QString intervalLabel(const QString& value);
    // The command arrived with a setup picked from outside and waits until
    // the user allows its exact text here.
    static bool holdsCommand(const WidgetInstance* instance);
    // The ready-made commands of the settings view, in their order.
    static const QStringList& presets();

    // The text size of the output and the prompt by tile size.
    static double textSize(WidgetSize size);
    // The sample transcript of previews and pictures; a film's "_ran" seed
    // adds a third entry.
    // `roomy`: the largest tile, which shows a longer sample session.
    static QList<TerminalSession::Entry> sampleEntries(const QString& ran = {}, bool roomy = false);
    // The sizes whose tile has the room for the longer sample session.
    static bool roomForLongerSample(WidgetSize size);
};

} // namespace qv
