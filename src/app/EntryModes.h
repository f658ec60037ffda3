#pragma once

#include "tools/BoardCapture.h"
#include "tools/LockPicture.h"
#include "tools/LiveCaptureRequest.h"
#include "tools/SnapshotBoard.h"
#include "tools/WidgetPicture.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

class CommandLine;

// How a mode reports its outcome.
enum class ModeOutput {
    ResultLine,   // one result line on standard error
    Report,       // a report text on standard output
    StatusOnly,   // only the exit status (the operation prints its own lines)
};

using ResultFields = std::vector<std::pair<QString, QVariant>>; // in order; invalid prints "default"

// The typed request of a capture this build draws; none for the other modes.
using CaptureRequest = std::variant<std::monostate, WidgetPictureRequest, PreviewPictureRequest, LockPictureRequest,
                                    LiveCaptureRequest, BoardCaptureRequest, ShareCaptureRequest>;

// A command-line mode the arguments asked for, with its options read by the
// mode's rules before anything runs, ready for its runner.
struct ModeRequest {
    QString flag;
    QString name;             // the result line's name
    ModeOutput output = ModeOutput::ResultLine;
    CaptureRequest capture;
    // The options of a mode whose operation this build does not have, read and
    // sanitised by the mode's rules; a mode that gets its operation takes a
    // typed request instead.
    QVariantMap options;
    ResultFields fields;      // the result fields of a mode without a typed request
    // Runs on the real window system: shows windows on the display (the panel
    // capture, the held probe window) or reports its screens (the wallpaper probe).
    bool needsWindowSystem = false;
    bool afterClockPin = false; // tested after the capture clock was pinned
};

struct EntryDecision {
    std::optional<ModeRequest> mode; // absent: start the application
    bool clockPinReached = false;     // the dispatcher went past the clock-pin step
};

// Compares the arguments with the modes in their fixed order; the first mode
// whose flag is present and whose needed arguments follow it is taken.
EntryDecision decideEntry(const QStringList& arguments);

// The result fields of a mode. A typed capture reports what it draws: the
// size a widget picture takes (the kind's default, or the nearest size the
// kind offers), and the theme of the preview, "default" for an id that names
// no built-in theme. Reads the catalogue, so it runs once the application
// object exists.
ResultFields resultFields(const ModeRequest& request);
// The section --snapshot-config draws: the one named, else the kind that claims the picture.
QString configPictureSection(const ModeRequest& request);

// The flags of every mode, in dispatch order.
QStringList entryModeFlags();

// The ten size names and glass words that options accept.
bool isWidgetSizeName(const QString& text);
std::optional<QString> glassStyleName(const std::optional<QString>& text);
std::optional<QString> glassTintName(const std::optional<QString>& text);

} // namespace qv
