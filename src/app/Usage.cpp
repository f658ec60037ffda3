/*
 * Holds the command-line help as one table and builds from it the full text, the usage line of a
 * single mode and the messages for arguments that cannot start anything. The help check works on
 * the raw arguments, and printing needs only the C library's output. The refusal comes after the
 * entry decision has been made: it lets a chosen mode pass, then walks the arguments and reports
 * the first one it cannot accept. The table and the list of launch options have to keep step with
 * what the program takes, since the messages are drawn from them.
 */
#include "Usage.h"

#include "app/EntryModes.h"
#include "model/WidgetRegistry.h"
#include "platform/LoginItem.h"

#include <csignal>
#include <cstring>

namespace qv::Usage {

namespace {

// One row of the help table. The text is never null: a mode without arguments has an empty one,
// which flagLine tests by its first character.
struct Line {
    const char* flag; // the mode's flag; null for a group's title
    const char* text; // the arguments after the flag, or the title
};

// Every mode, in groups, with its arguments; one line each (a mode with
// several forms shows its commonest).
constexpr Line kLines[] = {
    {nullptr, "Pictures"},
    {"--snapshot-widget", "OUT KIND [SIZE] [--bare] [--frosted] [--tint auto|light|dark] [--wallpaper-color C] [--set K=V]... [--live|--panel [--resize-to SIZE]]"},
    {"--snapshot", "OUT [THEME]"},
    {"--snapshot-board", "OUT --wallpaper WP [--canvas W H] [--layout KIND:SIZE:X:Y,...] [--preset ID] [--glass frosted|clear|liquid] [--tint T] [--set K=V]"},
    {"--snapshot-presets", "DIR [--theme ID] [--glass frosted|clear|liquid] [--tint auto|light|dark]"},
    {"--snapshot-share", "OUT [THEME]"},
    {"--snapshot-glass", "OUT [frosted|clear|liquid] [--wallpaper P] [--strength 0..1] [--tint T] [--no-picture]"},
    {"--snapshot-glass-hero", "OUT frosted|clear|liquid --wallpaper P [--big] [--best]"},
    {"--snapshot-lock", "OUT [--all] [--regions] [--scale 1..4]"},
    {"--snapshot-lockpane", "OUT [--page arrange|privacy|options] [--light]"},
    {"--snapshot-config", "OUT [KIND] [--dark] [--width W] [--height H]"},
    {"--snapshot-settings", "OUT [THEME] [STRENGTH] [--dark]"},
    {"--snapshot-general", "OUT [--dark]   (QVX_SETTINGS_PAGE=look|desktop|layouts|app|more)"},
    {"--snapshot-kit", "OUT [--dark]"},
    {"--snapshot-browse", "OUT [--dark]"},
    {"--snapshot-gallery", "OUT [THEME]"},
    {"--snapshot-tutorial", "OUT STEP [THEME]"},
    {"--snapshot-whatsnew", "OUT PAGE [--update-preview] [--slide NAME]"},
    {"--snapshot-lsintro", "OUT [PAGE]"},
    {"--snapshot-glassintro", "OUT [THEME]"},
    {"--snapshot-livebg", "OUT [THEME]"},
    {"--snapshot-notice", "OUT [FEED] [--dark]"},
    {"--snapshot-demo", "OUT KIND [SIZE]"},
    {"--snapshot-customeditor", "OUT [TEMPLATE] [--json] [--dark]"},
    {"--snapshot-aiprompt", "OUT [--light]"},
    {"--snapshot-brimlet", "OUT [--halyard]"},
    {"--wallpapers", "DIR"},
    {"--apply-wallpaper", "ID"},
    {"--restore-wallpaper", ""},
    {"--icon", "OUT"},
    {"--render-badges", "DIR"},
    {"--render-symbols", "DIR NAMES.txt"},
    {"--matrix-batch", "FILE   (a JSON list of widget pictures; run only files you wrote)"},
    {"--web", "OUT URL"},
    {nullptr, "Checks"},
    {"--counts", ""},
    {"--sizes", ""},
    {"--list-sizes", ""},
    {"--matrix-catalog", ""},
    {nullptr, "Custom widgets"},
    {"--custom-check", "FILE [--strict] [--no-repair] [--no-fetch] [--json] [--png P]"},
    {"--custom-check-templates", "[ID]"},
    {"--custom-design", "SOURCE WISH [--detail simple|detailed|rich] [--refine NAME]... [--variants] [--png P]"},
    {"--custom-fix-request", "FILE [--de]"},
    {"--custom-plan", "FILE WISH [--png P]"},
    {"--custom-prompt", "[de]"},
    {"--custom-build", "WISH [--png P]"},
    {nullptr, "Films and store pictures"},
    {"--film", "DIR SCENE FRAMES [--theme T] [--set K=V]... [--fps N] [--scale X] [--strength S] [--start S] [--frosted]"},
    {"--hero-frames", "DIR [FPS] [--scale X]"},
    {"--snapshot-promo", "OUT [--triple] [--store N] [--boxfair 1..5] [--appstore-badge FILE] [--scale X]"},
    {"--snapshot-ad", "OUT [VARIANT] [THEME]"},
    {"--snapshot-shot", "OUT [VARIANT] [THEME] [--plain] [--boxfair]"},
    {"--snapshot-store", "OUT live|grid|themes|stacks [--lang L] [--scale X]"},
    {"--snapshot-lockshot", "OUT [LANG] [--scale 1..4]"},
    {nullptr, "Diagnostics"},
    {"--probe-wallpaper", ""},
    {"--probe-sensors", ""},
    {"--sensors", ""},
    {"--camera", ""},
    {"--probe-skylight", ""},
    {"--probe-skylight-hold", "[SECONDS]"},
    {"--speedtest-cli", ""},
    {"--perf-scroll", "OUT.tsv [SECTION...] [--energy high|balanced|saver] [--liquid]"},
};

// Seven lines, counting the blank one. refusal() prints exactly these by asking for the first
// seven lines of the text, so a line added or removed here changes the count needed there.
constexpr const char* kHead =
    "quorvane: live widgets made of glass on the Linux desktop.\n"
    "\n"
    "Usage:\n"
    "  quorvane                  start the desktop widgets, the settings window and the tray icon\n"
    "  quorvane --settings       open the settings window (of the running program, if one runs)\n"
    "  quorvane MODE [ARGS]      run one mode: draw a picture or print a report, then exit\n"
    "  quorvane --help | -h      this text         quorvane --version   the version\n";

// Opens with a blank line to set it apart from the last group of modes.
constexpr const char* kTail =
    "\n"
    "A mode prints one result line on standard error or a report on standard output,\n"
    "and exits 0 on success, 1 on failure, 2 for arguments it cannot take.\n"
    "The full reference of every mode, its result lines and switches:\n"
    "docs/command-line.md.\n";

// The two leading spaces indent the line within its group; lineOf() cuts them off again. The space
// after the flag is added only when arguments follow, so "--counts" leaves no trailing blank.
std::string flagLine(const Line& line)
{
    std::string out = "  quorvane ";
    out += line.flag;
    if (*line.text) {
        out += ' ';
        out += line.text;
    }
    return out;
}

// Options that take a value as the next argument.
bool takesValue(const QString& option)
{
    // An option that takes a value must be named here as well as in launchOptions(), or a value
    // that begins with two dashes would be judged as an option of its own.
    return option == QLatin1String("--open-pane") || option == QLatin1String("--version-before");
}

// The start of the help text up to and including its count-th line break, or the whole text when
// it has fewer lines.
std::string firstLines(int count)
{
    const std::string all = text();
    size_t at = 0;
    // Each search begins one past the last break found, so a blank line counts too. The first
    // begins at index 1, which is right only because the text does not open with a line break.
    for (int i = 0; i < count && at != std::string::npos; ++i)
        at = all.find('\n', at + 1);
    return at == std::string::npos ? all : all.substr(0, at + 1);
}

} // namespace

std::string text()
{
    std::string out = kHead;
    for (const Line& line : kLines) {
        // A group's title gets a blank line before it and a colon after it.
        if (!line.flag) {
            out += "\n";
            out += line.text;
            out += ":\n";
            continue;
        }
        out += flagLine(line);
        out += '\n';
    }
    out += kTail;
    return out;
}

std::string lineOf(const std::string& flag)
{
    for (const Line& line : kLines)
        if (line.flag && flag == line.flag)
            return flagLine(line).substr(2);
    return {};
}

bool asked(int argc, char** argv)
{
    // Starts after the program's name and compares whole arguments. The help flag counts even
    // behind a mode's flag or where a value is expected.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

int print()
{
    // A reader that closed early ends the writing, not the program with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // With the signal ignored, a write to a closed pipe fails with an error instead of ending the
    // process. That error is not looked at, so the status is 0 either way. The signal stays
    // ignored for the rest of the process.
    const std::string out = text();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}

const QStringList& launchOptions()
{
    // Built at the first call and then shared, so the returned reference stays valid while the
    // program runs. refusal() matches whole arguments against it, so a form such as "--settings=x"
    // is not found.
    static const QStringList options = {
        QStringLiteral("--settings"),
        QStringLiteral("--agent"),
        QStringLiteral("--agent-option"),
        QStringLiteral("--open-pane"),
        QStringLiteral("--glass-intro"),
        QStringLiteral("--new-user"),
        QStringLiteral("--updated-user"),
        QStringLiteral("--whats-new"),
        QStringLiteral("--update-preview"),
        QStringLiteral("--version-before"),
        QStringLiteral("--show-desktop-option"),
        QStringLiteral("--show-reduce-transparency-note"),
        WidgetRegistry::withHeldWidgetsArgument,
        platform::LoginItem::argument(),
    };
    return options;
}

// Gives nothing when the arguments can start the program. Otherwise the first argument that does
// not fit decides the message, and later ones are not looked at.
std::optional<std::string> refusal(const QStringList& arguments, const EntryDecision& decision)
{
    if (decision.mode)
        return std::nullopt; // a mode reads its own options
    const QStringList modes = entryModeFlags();
    // Index 0 is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!a.startsWith(QLatin1String("--")))
            continue; // a file or link to open, a value, or one of Qt's own options
        if (launchOptions().contains(a)) {
            // Steps over the value as well, so whatever follows "--open-pane" is not checked. When
            // the value is missing, the loop simply ends.
            if (takesValue(a))
                ++i;
            continue;
        }
        // No mode was chosen, yet a mode's flag is there, so its usage line is shown. Each flag in
        // entryModeFlags() needs a row in the table, or nothing would follow "usage: ".
        if (modes.contains(a))
            return "usage: " + lineOf(a.toStdString()) + "\n";
        // The start of the help text ends with its own line break, so the dots begin a new line
        // and stand for the modes left out.
        return "quorvane: unknown option " + a.toStdString() + "\n" + firstLines(7)
            + "  ...\nquorvane --help lists every mode.\n";
    }
    return std::nullopt;
}

} // namespace qv::Usage
