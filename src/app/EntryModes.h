#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

class CommandLine;

// How a mode reports its outcome.
enum class ModeOutput {
    ResultLine,   // one result line on standard error
    Report,       // a report text on standard output
    StatusOnly,   // only the exit status (the operation prints its own lines)
};

// A command-line mode the arguments asked for, with its options read by the
// mode's rules, ready for its runner.
struct ModeRequest {
    QString flag;
    QString name;             // the result line's name
    ModeOutput output = ModeOutput::ResultLine;
    QVariantMap options;      // the mode's options, read before anything runs
    std::vector<std::pair<QString, QVariant>> fields; // result fields, in order; invalid = "default"
    bool afterClockPin = false; // tested after the capture clock was pinned
};

struct EntryDecision {
    std::optional<ModeRequest> mode; // absent: start the application
    bool clockPinReached = false;     // the dispatcher went past the clock-pin step
};

// Compares the arguments with the modes in their fixed order; the first mode
// whose flag is present and whose needed arguments follow it is taken.
EntryDecision decideEntry(const QStringList& arguments);

// The flags of every mode, in dispatch order.
QStringList entryModeFlags();

// The ten size names and glass words that options accept.
bool isWidgetSizeName(const QString& text);
std::optional<QString> glassStyleName(const std::optional<QString>& text);
std::optional<QString> glassTintName(const std::optional<QString>& text);

} // namespace qv
