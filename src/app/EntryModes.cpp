/*
 * Turns the process arguments into at most one ModeRequest, without running anything. A static
 * table holds one row for each mode flag, and decideEntry walks it from the top, takes the first
 * row whose flag has enough arguments after it, and lets that row's parse function fill the
 * request. Parse functions put values into a loose options map, into the fields to be reported, or
 * into a typed capture request. resultFields later works out the reported fields from the finished
 * request, since some of them depend on the capture. Row order is behaviour: it settles which mode
 * wins when several flags are given, and which modes lie beyond the capture clock's pin.
 */
#include "EntryModes.h"

#include "CommandLine.h"
#include "look/GlassStyle.h"
#include "look/Theme.h"
#include "model/DesktopPreset.h"
#include "model/WidgetShowcase.h"
#include "model/WidgetSize.h"
#include "tools/promo/CustomBuildHero.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using Parse = std::function<void(const CommandLine&, ModeRequest&)>;

// One mode of the command line. The strings are plain pointers, so a row must be built from
// literals that live as long as the static table.
struct ModeRow {
    const char* flag;
    // How many arguments must follow the flag for the row to be taken. With 0 the flag alone is
    // enough, and a missing argument is left for the parse function or the runner to deal with.
    int needs;
    // Copied into the request before parsing, so a parse function may replace it, as the widget
    // row does for its live and panel captures.
    const char* name;
    ModeOutput output;
    // Left empty for a mode that takes no options; decideEntry tests it before the call.
    Parse parse;
};

// An absent value becomes an invalid QVariant, so its key still stands in the map and a reader can
// tell "not given" from an empty string or from 0.
QVariant orDefault(const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant orDefault(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// Gives an empty string when the argument is absent. The rows ask for offsets within their own
// "needs" count, which decideEntry has checked before it calls the parse function.
QString arg(const CommandLine& cl, const char* flag, int offset)
{
    return cl.val(QString::fromLatin1(flag), offset).value_or(QString());
}

// A text that names no size is treated like a missing one, so a mistyped size doesn't fail the
// mode here.
std::optional<QString> sizeName(const std::optional<QString>& text)
{
    if (text && isWidgetSizeName(*text))
        return text;
    return std::nullopt;
}

// Every numeric capture option follows one rule: a finite number is clamped
// into its range, whose lower end is above zero for sizes, scales and counts;
// no number, or a non-finite one, gives the default (or stays absent).
struct Range {
    // Both ends are included, and lo must not exceed hi, because std::clamp has no defined result
    // otherwise.
    double lo, hi;
};
constexpr Range kPoints{1, 4096};      // canvas and window sizes, in points
constexpr Range kLockScale{1, 4};      // the lock-screen captures
constexpr Range kScale{0.1, 16};       // other picture scales
constexpr Range kStrength{0, 1};       // glass strength
constexpr Range kFps{1, 240};
constexpr Range kSceneTime{0, 86400};  // seconds
// Caps the film's frame count from above; there is no lower cap, so negative counts pass.
constexpr qint64 kMaxFrames = 10000;

std::optional<double> bounded(const std::optional<double>& n, Range range)
{
    // The finite test has to come before the clamp: NaN compares false with both ends and would
    // come out unchanged, and an infinity would turn into an end of the range as if it had been
    // asked for.
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return std::clamp(*n, range.lo, range.hi);
}

// The fallback isn't clamped, so a caller must pass one that already lies in the range. With
// kLockScale and a fallback of 1.6, "9" gives 4, "0.5" gives 1 and no number gives 1.6.
double bounded(const std::optional<double>& n, Range range, double fallback)
{
    return bounded(n, range).value_or(fallback);
}

// The picture output of a plain capture: its path, the only field "path".
Parse pathOnly(const char* flag, bool withPath = true, const char* darkOption = nullptr, bool darkUnlessLight = false)
{
    // The capture copies the pointers and not the text, and the function lives on in the static
    // table, so flag and darkOption must be string literals.
    return [=](const CommandLine& cl, ModeRequest& r) {
        const QString path = arg(cl, flag, 1);
        r.options[QStringLiteral("path")] = path;
        // Without a dark option and without darkUnlessLight the "dark" key is never written, so it
        // is missing from the options rather than false.
        if (darkOption)
            r.options[QStringLiteral("dark")] = cl.has(QString::fromLatin1(darkOption));
        // Runs after the test above and writes the same key, so it wins if a row should ask for
        // both.
        if (darkUnlessLight)
            r.options[QStringLiteral("dark")] = !cl.has(QStringLiteral("--light"));
        if (withPath)
            r.fields.push_back({QStringLiteral("path"), path});
    };
}

// Rows of the mode table: output file, optional theme id reported.
Parse themedTable(const char* flag)
{
    // The theme id goes into the options and the reported fields just as it was typed; it isn't
    // compared with the built-in themes here, unlike in the tutorial row.
    return [=](const CommandLine& cl, ModeRequest& r) {
        const QString f = QString::fromLatin1(flag);
        const QString path = arg(cl, flag, 1);
        const auto theme = cl.positional(f, 2);
        r.options[QStringLiteral("path")] = path;
        r.options[QStringLiteral("theme")] = orDefault(theme);
        r.fields = {{QStringLiteral("path"), path}, {QStringLiteral("theme"), orDefault(theme)}};
    };
}

// Shared by the two glass captures, which differ in their switches. The style is the second
// argument after the flag. One that isn't a style name gives "liquid": in "--snapshot-glass
// out.png --tint dark" the second argument is "--tint", so the style falls back while the tint is
// still read as dark.
Parse glassPicture(const char* flag, bool hero)
{
    return [=](const CommandLine& cl, ModeRequest& r) {
        const QString style = glassStyleName(cl.val(QString::fromLatin1(flag), 2)).value_or(QStringLiteral("liquid"));
        r.options[QStringLiteral("path")] = arg(cl, flag, 1);
        r.options[QStringLiteral("style")] = style;
        r.options[QStringLiteral("wallpaper")] = orDefault(cl.value(QStringLiteral("--wallpaper")));
        r.options[QStringLiteral("strength")] = orDefault(bounded(cl.number(QStringLiteral("--strength")), kStrength));
        r.options[QStringLiteral("tint")] = orDefault(glassTintName(cl.value(QStringLiteral("--tint"))));
        // The hero's switches are off unless given, while the plain capture draws its picture
        // unless told not to. Each capture gets just its own keys.
        if (hero) {
            r.options[QStringLiteral("big")] = cl.has(QStringLiteral("--big"));
            r.options[QStringLiteral("best")] = cl.has(QStringLiteral("--best"));
        } else {
            r.options[QStringLiteral("picture")] = !cl.has(QStringLiteral("--no-picture"));
        }
        // Reports the style after the fallback, so a mistyped style shows up as "liquid" in the
        // fields.
        r.fields = {{QStringLiteral("style"), style}};
    };
}

// Sets no limits on the number. A caller that needs a range must clamp the result itself, as the
// tutorial and film rows do.
qint64 wholeOr(const std::optional<QString>& text, qint64 fallback)
{
    return CommandLine::wholeNumber(text).value_or(fallback);
}

// Built on the first call and then kept for the life of the process, so references to its rows
// stay valid. The order matters in two ways. An earlier row wins when two modes are asked for:
// "--sizes --icon out.png" runs the sizes report. And a row placed at or below "--speedtest-cli"
// counts as past the clock pin, so moving a row across that line changes how its mode is run.
const std::vector<ModeRow>& rows()
{
    static const std::vector<ModeRow> table = {
        // The performance harness reads its own line and ends the process itself.
        {"--perf-scroll", 0, "", ModeOutput::StatusOnly, nullptr},
        {"--matrix-catalog", 0, "", ModeOutput::Report, nullptr},
        {"--matrix-batch", 1, "", ModeOutput::StatusOnly,
         [](const CommandLine& cl, ModeRequest& r) { r.options[QStringLiteral("batch")] = arg(cl, "--matrix-batch", 1); }},
        {"--web", 2, "web", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options[QStringLiteral("path")] = arg(cl, "--web", 1);
             r.options[QStringLiteral("address")] = arg(cl, "--web", 2);
             // The address is handed to the mode but left out of the reported fields.
             r.fields = {{QStringLiteral("path"), arg(cl, "--web", 1)}};
             r.needsWindowSystem = true; // the engine draws on the display
         }},
        {"--render-symbols", 2, "", ModeOutput::StatusOnly,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options[QStringLiteral("dir")] = arg(cl, "--render-symbols", 1);
             r.options[QStringLiteral("list")] = arg(cl, "--render-symbols", 2);
         }},
        {"--render-badges", 1, "", ModeOutput::StatusOnly,
         [](const CommandLine& cl, ModeRequest& r) { r.options[QStringLiteral("dir")] = arg(cl, "--render-badges", 1); }},
        {"--camera", 0, "", ModeOutput::Report, nullptr},
        {"--sensors", 0, "", ModeOutput::Report, nullptr},
        {"--wallpapers", 1, "wallpapers", ModeOutput::StatusOnly,
         [](const CommandLine& cl, ModeRequest& r) { r.options[QStringLiteral("dir")] = arg(cl, "--wallpapers", 1); }},
        {"--apply-wallpaper", 1, "apply-wallpaper", ModeOutput::StatusOnly,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options[QStringLiteral("id")] = arg(cl, "--apply-wallpaper", 1);
             r.needsWindowSystem = true; // the real screens and their sizes
         }},
        {"--restore-wallpaper", 0, "restore-wallpaper", ModeOutput::StatusOnly,
         [](const CommandLine&, ModeRequest& r) { r.needsWindowSystem = true; }},
        {"--sizes", 0, "", ModeOutput::Report, nullptr},
        {"--counts", 0, "", ModeOutput::Report, nullptr},
        {"--icon", 1, "icon", ModeOutput::ResultLine, pathOnly("--icon")},
        {"--snapshot-browse", 1, "browse", ModeOutput::ResultLine, pathOnly("--snapshot-browse", true, "--dark")},
        {"--snapshot-kit", 1, "kit", ModeOutput::ResultLine, pathOnly("--snapshot-kit", true, "--dark")},
        {"--snapshot-general", 1, "general", ModeOutput::ResultLine, pathOnly("--snapshot-general", true, "--dark")},
        {"--snapshot-config", 1, "config", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString path = arg(cl, "--snapshot-config", 1);
             // No kind named: the one that claims the picture, once the kinds are registered.
             const QString kind = cl.positional(QStringLiteral("--snapshot-config"), 2).value_or(QString());
             const bool dark = cl.has(QStringLiteral("--dark"));
             // The two sides are bounded separately: "--width 9000" gives 4096 and leaves the
             // height at 820.
             const double width = bounded(cl.number(QStringLiteral("--width")), kPoints, 1260);
             const double height = bounded(cl.number(QStringLiteral("--height")), kPoints, 820);
             r.options = {{QStringLiteral("path"), path}, {QStringLiteral("kind"), kind}, {QStringLiteral("dark"), dark},
                          {QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
             // The kind may still be empty here. resultFields then puts in the section that was
             // chosen, which can't be known while the arguments are being parsed.
             r.fields = {{QStringLiteral("path"), path}, {QStringLiteral("kind"), kind}, {QStringLiteral("dark"), dark}};
         }},
        {"--snapshot-settings", 1, "settings", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             // Of the arguments after the output file, less every "--dark",
             // the first two hold the theme id and the strength.
             const QString f = QStringLiteral("--snapshot-settings");
             const QString path = arg(cl, "--snapshot-settings", 1);
             // The offset of 2 steps over the flag and the output file.
             QStringList rest = cl.arguments().mid(cl.position(f) + 2);
             rest.removeAll(QStringLiteral("--dark"));
             // The cut comes after "--dark" is removed, so that the switch doesn't use up one of
             // the two places. Other options do use one: in "out.png --foo midnight 0.4" the
             // places hold "--foo" and "midnight", and 0.4 is never looked at.
             rest = rest.mid(0, 2);
             std::optional<QString> theme;
             std::optional<double> strength;
             // Theme and strength may come in either order, told apart by whether the text is a
             // number. "midnight 0.4" and "0.4 midnight" both give theme midnight and strength
             // 0.4, and "1.7" is clamped to 1. Once a value is set, a second one of the same sort
             // is dropped: a second number doesn't become the theme.
             for (const QString& v : rest) {
                 const auto n = CommandLine::fractionalNumber(v);
                 if (n && !strength)
                     strength = bounded(n, kStrength);
                 else if (!n && !theme && !v.startsWith(QStringLiteral("--")))
                     theme = v;
             }
             const bool dark = cl.has(QStringLiteral("--dark"));
             r.options = {{QStringLiteral("path"), path}, {QStringLiteral("theme"), orDefault(theme)},
                          {QStringLiteral("strength"), orDefault(strength)}, {QStringLiteral("dark"), dark}};
             r.fields = {{QStringLiteral("path"), path}, {QStringLiteral("theme"), orDefault(theme)},
                         {QStringLiteral("strength"), orDefault(strength)}, {QStringLiteral("dark"), dark}};
         }},
        // The capture clock is pinned here.
        {"--speedtest-cli", 0, "", ModeOutput::StatusOnly, nullptr},
        {"--custom-prompt", 0, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             // The argument right after the flag must be exactly "de"; another text or none gives
             // false.
             r.options[QStringLiteral("german")] = cl.val(QStringLiteral("--custom-prompt"), 1) == QStringLiteral("de");
         }},
        // Needs nothing after the flag, so a missing wish reaches the runner,
        // which prints the usage line, instead of starting the desktop.
        {"--custom-build", 0, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             const auto wish = cl.val(QStringLiteral("--custom-build"), 1);
             // In "--custom-build --png out.png" the next argument is the picture option and not a
             // wish. The "wish" key then stays out of the options, and that is how the runner can
             // tell that none was given.
             if (wish && *wish != QLatin1String("--png"))
                 r.options[QStringLiteral("wish")] = *wish;
             // The key is written just when an argument follows "--png", so its presence means
             // that a picture was asked for.
             if (const auto png = cl.val(QStringLiteral("--png"), 1))
                 r.options[QStringLiteral("png")] = *png;
         }},
        {"--custom-check", 1, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options[QStringLiteral("answer")] = arg(cl, "--custom-check", 1);
             r.options[QStringLiteral("json")] = cl.has(QStringLiteral("--json"));
             r.options[QStringLiteral("strict")] = cl.has(QStringLiteral("--strict"));
             // Repair and fetch are on by default and are switched off by their "--no-" forms.
             r.options[QStringLiteral("repair")] = !cl.has(QStringLiteral("--no-repair"));
             r.options[QStringLiteral("fetch")] = !cl.has(QStringLiteral("--no-fetch"));
             // The argument after "--png", whatever it is; none when it is the last.
             if (const auto png = cl.val(QStringLiteral("--png"), 1))
                 r.options[QStringLiteral("png")] = *png;
         }},
        // Needs nothing after the flag, so a missing argument reaches the
        // runner, which says so, instead of starting the desktop.
        {"--custom-design", 0, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--custom-design");
             const auto source = cl.val(f, 1);
             const auto wish = cl.val(f, 2);
             // Both texts are stored below as plain strings, where a missing one and an empty one
             // look the same. This flag keeps the difference: an empty argument counts as given.
             r.options[QStringLiteral("complete")] = source.has_value() && wish.has_value();
             r.options[QStringLiteral("source")] = source.value_or(QString());
             r.options[QStringLiteral("wish")] = wish.value_or(QString());
             r.options[QStringLiteral("variants")] = cl.has(QStringLiteral("--variants"));
             if (const auto detail = cl.val(QStringLiteral("--detail"), 1))
                 r.options[QStringLiteral("detail")] = *detail;
             // Every "--refine NAME" in order; the name is whatever follows.
             const QStringList& all = cl.arguments();
             QStringList refine;
             // Starts behind the flag, the source and the wish, so a wish that reads "--refine"
             // isn't taken for the option. The bound of i + 1 ignores a "--refine" that ends the
             // line. The inner ++i uses up the name: "--refine a --refine b" gives a and b, while
             // "--refine --refine x" gives the single name "--refine".
             for (int i = cl.position(f) + 3; i + 1 < all.size(); ++i)
                 if (all[i] == QLatin1String("--refine"))
                     refine.append(all[++i]);
             r.options[QStringLiteral("refine")] = refine;
             if (const auto png = cl.val(QStringLiteral("--png"), 1))
                 r.options[QStringLiteral("png")] = *png;
         }},
        {"--custom-plan", 0, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--custom-plan");
             // Read with positional here, where the design row above uses val for its source and
             // wish.
             const auto answer = cl.positional(f, 1);
             // The wish may be empty, but it must be there.
             const auto wish = cl.positional(f, 2);
             // As in the design row, this records whether both arguments were there, since the
             // defaults below turn a missing one into an empty string.
             r.options[QStringLiteral("complete")] = answer.has_value() && wish.has_value();
             r.options[QStringLiteral("answer")] = answer.value_or(QString());
             r.options[QStringLiteral("wish")] = wish.value_or(QString());
             if (const auto png = cl.val(QStringLiteral("--png"), 1))
                 r.options[QStringLiteral("png")] = *png;
         }},
        {"--custom-check-templates", 0, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             const auto only = cl.val(QStringLiteral("--custom-check-templates"), 1);
             // An option that follows the flag isn't taken for a name, so the value is then
             // invalid, the same as when nothing follows. The test of "only" comes first because
             // the optional may be empty.
             r.options[QStringLiteral("only")] = only && !only->startsWith(QLatin1Char('-')) ? QVariant(*only) : QVariant();
         }},
        {"--custom-fix-request", 1, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options[QStringLiteral("answer")] = arg(cl, "--custom-fix-request", 1);
             // The language is a switch of its own here, as the argument after the flag is the
             // answer.
             r.options[QStringLiteral("german")] = cl.has(QStringLiteral("--de"));
         }},
        {"--snapshot-aiprompt", 1, "", ModeOutput::StatusOnly, pathOnly("--snapshot-aiprompt", false, nullptr, true)},
        {"--snapshot-whatsnew", 1, "", ModeOutput::StatusOnly,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options[QStringLiteral("path")] = arg(cl, "--snapshot-whatsnew", 1);
             // A text that is no whole number gives page 0, so in "--snapshot-whatsnew out.png
             // --slide x" the word "--slide" in second place does no harm. The number isn't
             // checked against the pages that exist.
             r.options[QStringLiteral("page")] = wholeOr(cl.val(QStringLiteral("--snapshot-whatsnew"), 2), 0);
             // One page by name; present but empty is a name too (an unknown one).
             if (cl.has(QStringLiteral("--slide")))
                 r.options[QStringLiteral("slide")] = cl.value(QStringLiteral("--slide")).value_or(QString());
         }},
        {"--snapshot-brimlet", 1, "", ModeOutput::StatusOnly,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options[QStringLiteral("path")] = arg(cl, "--snapshot-brimlet", 1);
             r.options[QStringLiteral("halyard")] = cl.has(QStringLiteral("--halyard"));
         }},
        {"--snapshot-glass", 1, "glass", ModeOutput::ResultLine, glassPicture("--snapshot-glass", false)},
        {"--snapshot-demo", 2, "demo", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--snapshot-demo");
             const QString kind = arg(cl, "--snapshot-demo", 2);
             // The size is stored as text once it is known to name a size; an unknown one is
             // stored as not given. It isn't among the reported fields.
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-demo", 1)}, {QStringLiteral("kind"), kind},
                          {QStringLiteral("size"), orDefault(sizeName(cl.positional(f, 3)))}};
             r.fields = {{QStringLiteral("kind"), kind}};
         }},
        {"--snapshot-widget", 2, "widget", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--snapshot-widget");
             const QString kind = arg(cl, "--snapshot-widget", 2);
             const auto sizeText = cl.positional(f, 3);
             // Unknown size text and no size text both leave the size unset, so neither fails the
             // mode here.
             const std::optional<WidgetSize> size = sizeText ? widgetSizeFromRaw(*sizeText) : std::nullopt;
             // Filled from the single options first and the settings pairs last, so a pair with
             // the key "style" or "font" overrides "--style" or "--font". Values from the pairs
             // are turned into strings, since the map holds text.
             QMap<QString, QString> settings;
             if (auto style = cl.value(QStringLiteral("--style")))
                 settings[QStringLiteral("style")] = *style;
             if (auto font = cl.value(QStringLiteral("--font")))
                 settings[QStringLiteral("font")] = *font;
             if (auto pairs = cl.settingsPairs())
                 for (auto it = pairs->begin(); it != pairs->end(); ++it)
                     settings[it.key()] = it.value().toString();
             const bool clear = !cl.has(QStringLiteral("--frosted"));
             const bool panel = cl.has(QStringLiteral("--panel"));
             // One flag serves three captures: the panel, the live window and the plain picture.
             // The panel wins when both "--panel" and "--live" are given.
             if (panel || cl.has(QStringLiteral("--live"))) {
                 LiveCaptureRequest live;
                 live.variant = panel ? LiveCaptureRequest::Variant::panel : LiveCaptureRequest::Variant::live;
                 live.path = arg(cl, "--snapshot-widget", 1);
                 live.kind = kind;
                 live.size = size;
                 live.clear = clear;
                 // Left unset when no setting was given, so that "no settings" stays distinct from
                 // a map of settings.
                 if (!settings.isEmpty())
                     live.settings = settings;
                 if (const auto target = cl.value(QStringLiteral("--resize-to")))
                     live.resizeTo = widgetSizeFromRaw(*target);
                 live.readEnvironment();
                 // Replaces the name that decideEntry copied from the table row, so the live
                 // captures can be told apart from the plain picture.
                 r.name = panel ? QStringLiteral("widget panel") : QStringLiteral("widget live");
                 // Only the panel needs the real window system; the live window runs off screen.
                 r.needsWindowSystem = panel;
                 r.capture = live;
                 // Leaves before the picture request is built, which would otherwise take the
                 // place of the live one in r.capture. No fields are set on either path, because
                 // resultFields reads them from the capture.
                 return;
             }
             WidgetPictureRequest picture;
             picture.path = arg(cl, "--snapshot-widget", 1);
             picture.kind = kind;
             picture.size = size;
             picture.clear = clear;
             picture.scale = 2;
             if (!settings.isEmpty())
                 picture.settings = settings;
             const auto tint = glassTintName(cl.value(QStringLiteral("--tint")));
             // A missing or unknown tint also becomes automatic, so the value alone doesn't show
             // whether one was asked for; tintGiven on the next line does. "--tint auto" counts as
             // given, "--tint blue" doesn't.
             picture.tint = tint ? GlassTints::fromRaw(*tint).value_or(GlassTint::automatic) : GlassTint::automatic;
             picture.tintGiven = tint.has_value();
             picture.bare = cl.has(QStringLiteral("--bare"));
             picture.wallpaperColor = cl.value(QStringLiteral("--wallpaper-color"));
             r.capture = picture;
         }},
        {"--snapshot-notice", 1, "notice", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             // Light unless "--dark" is given. No fields are set, so resultFields returns an empty
             // list for this mode.
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-notice", 1)},
                          {QStringLiteral("feed"), orDefault(cl.positional(QStringLiteral("--snapshot-notice"), 2))},
                          {QStringLiteral("dark"), cl.has(QStringLiteral("--dark"))}};
         }},
        {"--snapshot-lock", 1, "lock", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-lock", 1)},
                          {QStringLiteral("regions"), cl.has(QStringLiteral("--regions"))},
                          {QStringLiteral("all"), cl.has(QStringLiteral("--all"))},
                          {QStringLiteral("scale"), bounded(cl.number(QStringLiteral("--scale")), kLockScale, 1)}};
             // Built from the options just stored rather than from the arguments again, so the map
             // and the typed request hold the same values, with the scale already bounded to 1 to
             // 4.
             r.capture = LockPictureRequest{r.options.value(QStringLiteral("path")).toString(),
                                            r.options.value(QStringLiteral("regions")).toBool(),
                                            r.options.value(QStringLiteral("all")).toBool(),
                                            r.options.value(QStringLiteral("scale")).toDouble()};
         }},
        {"--snapshot-store", 2, "store", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString kind = arg(cl, "--snapshot-store", 2);
             // The language is passed on unchecked and is "en" when not given. The scale falls
             // back to 1.6 and may go from 0.1 to 16.
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-store", 1)}, {QStringLiteral("kind"), kind},
                          {QStringLiteral("lang"), cl.value(QStringLiteral("--lang")).value_or(QStringLiteral("en"))},
                          {QStringLiteral("scale"), bounded(cl.number(QStringLiteral("--scale")), kScale, 1.6)}};
             r.fields = {{QStringLiteral("kind"), kind}};
         }},
        {"--snapshot-board", 1, "board", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             BoardCaptureRequest board;
             board.path = arg(cl, "--snapshot-board", 1);
             // Each side is read on its own, so a height that is no number doesn't spoil the
             // width.
             board.width = BoardCaptureRequest::canvasSide(CommandLine::fractionalNumber(cl.val(QStringLiteral("--canvas"), 1)));
             board.height = BoardCaptureRequest::canvasSide(CommandLine::fractionalNumber(cl.val(QStringLiteral("--canvas"), 2)));
             const QString text = cl.val(QStringLiteral("--layout"), 1).value_or(QString());
             // The layout is a comma-separated list of kind:size:x:y. With "small" as a size name,
             // "clock:small:40:60,notes:small:40" lays the clock at 40, 60 and skips the notes,
             // which have three parts. Empty parts are dropped before counting, so a doubled colon
             // does no harm as long as four parts are left.
             for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                 const QStringList parts = piece.split(QLatin1Char(':'), Qt::SkipEmptyParts);
                 // A malformed entry is skipped and the others are kept. The size test also guards
                 // the append below, which takes the parsed size without looking again.
                 if (parts.size() != 4 || !isWidgetSizeName(parts[1]))
                     continue;
                 const auto x = CommandLine::fractionalNumber(parts[2]);
                 const auto y = CommandLine::fractionalNumber(parts[3]);
                 // Rejects infinities and NaN as well as text, so the layout holds finite
                 // positions. They aren't compared with the canvas here.
                 if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
                     continue;
                 board.layout.append({parts[0], *widgetSizeFromRaw(parts[1]), *x, *y, {}});
             }
             board.style = GlassStyles::fromRaw(cl.val(QStringLiteral("--glass"), 1).value_or(QString())).value_or(GlassStyle::liquid);
             board.tint = GlassTints::fromRaw(glassTintName(cl.val(QStringLiteral("--tint"), 1)).value_or(QString()));
             board.wallpaperPath = cl.val(QStringLiteral("--wallpaper"), 1).value_or(QString());
             // The pairs are set once for the whole board, with their values turned into strings;
             // without pairs the board's settings stay untouched.
             if (auto pairs = cl.settingsPairs()) {
                 WidgetSettings settings;
                 for (auto it = pairs->cbegin(); it != pairs->cend(); ++it)
                     settings.insert(it.key(), it.value().toString());
                 board.settings = settings;
             }
             // Comes after the layout and the settings have been read, so layPreset works on a
             // board that already holds them. An id that matches no preset changes nothing.
             if (const auto id = cl.val(QStringLiteral("--preset"), 1)) {
                 for (const DesktopPreset& preset : DesktopPreset::all()) {
                     if (preset.id == *id)
                         board.layPreset(preset);
                 }
             }
             // Counted last, so the number covers what a preset did to the layout and leaves out
             // the entries that were skipped. The cast gives the variant a fixed integer type
             // whatever the list's size type is.
             r.fields = {{QStringLiteral("widgets"), qint64(board.layout.size())}};
             r.capture = board;
         }},
        // The ready-made desktops' sample pictures in one look, as the settings window shows them.
        {"--snapshot-presets", 1, "presets", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString dir = arg(cl, "--snapshot-presets", 1);
             r.options = {{QStringLiteral("dir"), dir},
                          {QStringLiteral("theme"), orDefault(cl.val(QStringLiteral("--theme"), 1))},
                          {QStringLiteral("glass"), glassStyleName(cl.val(QStringLiteral("--glass"), 1)).value_or(QStringLiteral("liquid"))},
                          {QStringLiteral("tint"), orDefault(glassTintName(cl.val(QStringLiteral("--tint"), 1)))}};
             // The number of pictures is the number of presets, known before a single one is
             // drawn; it doesn't tell how many were written.
             r.fields = {{QStringLiteral("path"), dir}, {QStringLiteral("pictures"), qint64(DesktopPreset::all().size())}};
         }},
        {"--snapshot-glass-hero", 2, "glass-hero", ModeOutput::ResultLine, glassPicture("--snapshot-glass-hero", true)},
        {"--snapshot-lockshot", 1, "lockshot", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             // Looks for the bare word "en" among the arguments and not for an option; without it
             // the language is "de".
             const QString lang = cl.has(QStringLiteral("en")) ? QStringLiteral("en") : QStringLiteral("de");
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-lockshot", 1)}, {QStringLiteral("lang"), lang},
                          {QStringLiteral("scale"), bounded(cl.number(QStringLiteral("--scale")), kLockScale, 1.6)}};
             r.fields = {{QStringLiteral("lang"), lang}};
         }},
        {"--snapshot-lockpane", 1, "lockpane", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             // Dark unless "--light" is given, the reverse of the captures that take "--dark".
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-lockpane", 1)},
                          {QStringLiteral("dark"), !cl.has(QStringLiteral("--light"))},
                          {QStringLiteral("page"), orDefault(cl.value(QStringLiteral("--page")))}};
         }},
        {"--list-sizes", 0, "", ModeOutput::Report, nullptr},
        {"--snapshot-lsintro", 1, "lsintro", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             // The page isn't limited to the pages that exist; text that is no whole number gives
             // 0. The same value is stored and reported.
             const qint64 page = wholeOr(cl.positional(QStringLiteral("--snapshot-lsintro"), 2), 0);
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-lsintro", 1)}, {QStringLiteral("page"), page}};
             r.fields = {{QStringLiteral("page"), page}};
         }},
        // The wallpaper probe reports the real screens.
        {"--probe-wallpaper", 0, "", ModeOutput::Report, [](const CommandLine&, ModeRequest& r) { r.needsWindowSystem = true; }},
        {"--probe-sensors", 0, "", ModeOutput::Report, nullptr},
        {"--probe-skylight", 0, "", ModeOutput::Report, nullptr},
        // Its test window is held on the real display for a person to lock the screen over.
        {"--probe-skylight-hold", 0, "", ModeOutput::Report,
         [](const CommandLine& cl, ModeRequest& r) {
             // Waits 25 seconds when no whole number follows the flag; a given number isn't
             // bounded here.
             r.options[QStringLiteral("seconds")] = wholeOr(cl.val(QStringLiteral("--probe-skylight-hold"), 1), 25);
             r.needsWindowSystem = true;
         }},
        {"--snapshot-customeditor", 1, "customeditor", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString path = arg(cl, "--snapshot-customeditor", 1);
             r.options = {{QStringLiteral("path"), path},
                          {QStringLiteral("template"), cl.positional(QStringLiteral("--snapshot-customeditor"), 2).value_or(QStringLiteral("system"))},
                          {QStringLiteral("json"), cl.has(QStringLiteral("--json"))},
                          {QStringLiteral("dark"), cl.has(QStringLiteral("--dark"))}};
             r.fields = {{QStringLiteral("path"), path}};
         }},
        {"--snapshot-tutorial", 1, "tutorial", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--snapshot-tutorial");
             // Any whole number is taken; the guide has steps 0 to 5.
             const qint64 step = std::clamp<qint64>(wholeOr(cl.positional(f, 2), 0), 0, 5);
             const auto asked = cl.positional(f, 3);
             // An id that isn't a built-in theme is dropped here, so the options and the fields
             // both show no theme instead of the name that was typed.
             const QVariant theme = asked && Theme::builtIn(*asked) ? QVariant(*asked) : QVariant();
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-tutorial", 1)}, {QStringLiteral("step"), step},
                          {QStringLiteral("theme"), theme}};
             r.fields = {{QStringLiteral("step"), step}, {QStringLiteral("theme"), theme}};
         }},
        {"--snapshot-shot", 1, "shot", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--snapshot-shot");
             // Any whole number is passed on, and a missing or unreadable one gives variant 0.
             const qint64 variant = wholeOr(cl.val(f, 2), 0);
             const bool rich = !cl.has(QStringLiteral("--plain"));
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-shot", 1)}, {QStringLiteral("variant"), variant},
                          {QStringLiteral("theme"), orDefault(cl.positional(f, 3))}, {QStringLiteral("rich"), rich},
                          {QStringLiteral("boxfair"), cl.has(QStringLiteral("--boxfair"))}};
             // The theme and the "--boxfair" switch go to the mode but aren't reported.
             r.fields = {{QStringLiteral("variant"), variant}, {QStringLiteral("rich"), rich}};
         }},
        {"--snapshot-promo", 1, "promo", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-promo", 1)},
                          {QStringLiteral("badge"), orDefault(cl.value(QStringLiteral("--appstore-badge")))},
                          {QStringLiteral("triple"), cl.has(QStringLiteral("--triple"))},
                          {QStringLiteral("scale"), bounded(cl.number(QStringLiteral("--scale")), kScale, 2)}};
             // The option takes a number here, where the shot row treats it as a bare switch. The
             // key is written just when that number is whole, so a missing key means the scene
             // wasn't asked for. The store count below follows the same rule.
             if (auto n = CommandLine::wholeNumber(cl.value(QStringLiteral("--boxfair"))))
                 r.options[QStringLiteral("boxfairScene")] = *n;
             if (auto n = CommandLine::wholeNumber(cl.value(QStringLiteral("--store"))))
                 r.options[QStringLiteral("storeCount")] = *n;
         }},
        // The build hero's frames: a rate (30 unless given) and a picture scale.
        {"--hero-frames", 1, "hero", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--hero-frames");
             const auto fps = cl.positional(f, 2);
             bool ok = false;
             const double rate = fps ? fps->toDouble(&ok) : 30;
             // Doesn't use bounded, because its rule for low values differs: an unreadable,
             // non-finite or negative rate goes back to 30, while 0 is kept as 0 rather than
             // raised to 1. So "abc" and "-5" give 30, "60" gives 60, and "500" gives 240.
             const double shown = fps && !(ok && std::isfinite(rate) && rate >= 0) ? 30.0 : std::min(rate, 240.0);
             const QString dir = arg(cl, "--hero-frames", 1);
             r.options = {{QStringLiteral("dir"), dir},
                          {QStringLiteral("fps"), shown},
                          {QStringLiteral("scale"), bounded(cl.number(QStringLiteral("--scale")), kScale, 2)},
                          {QStringLiteral("liquid"), cl.has(QStringLiteral("--liquid"))}};
             // The frame count is worked out from the corrected rate, the same one the mode
             // receives, and not from the text that was typed.
             r.fields = {{QStringLiteral("frames"), Snapshot::frameCount(shown)}, {QStringLiteral("dir"), dir}};
         }},
        {"--snapshot-ad", 1, "ad", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--snapshot-ad");
             // Zero when there is no whole number; other values pass through without a range
             // check.
             const qint64 variant = wholeOr(cl.positional(f, 2), 0);
             r.options = {{QStringLiteral("path"), arg(cl, "--snapshot-ad", 1)}, {QStringLiteral("variant"), variant},
                          {QStringLiteral("theme"), orDefault(cl.positional(f, 3))}};
             r.fields = {{QStringLiteral("variant"), variant}};
         }},
        {"--film", 3, "film", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             const QString f = QStringLiteral("--film");
             const QString dir = arg(cl, "--film", 1);
             const QString scene = arg(cl, "--film", 2);
             // A negative count is kept so that the film refuses it; 0 makes the folder alone.
             const qint64 frames = std::min<qint64>(wholeOr(cl.val(f, 3), 1), kMaxFrames);
             // Strength stays unset when not given, while rate, scale and start time get defaults
             // of 30, 2 and 137. Glass is clear unless "--frosted" is given.
             r.options = {{QStringLiteral("dir"), dir}, {QStringLiteral("scene"), scene}, {QStringLiteral("frames"), frames},
                          {QStringLiteral("theme"), orDefault(cl.value(QStringLiteral("--theme")))},
                          {QStringLiteral("fps"), bounded(cl.number(QStringLiteral("--fps")), kFps, 30)},
                          {QStringLiteral("scale"), bounded(cl.number(QStringLiteral("--scale")), kScale, 2)},
                          {QStringLiteral("clear"), !cl.has(QStringLiteral("--frosted"))},
                          {QStringLiteral("strength"), orDefault(bounded(cl.number(QStringLiteral("--strength")), kStrength))},
                          {QStringLiteral("start"), bounded(cl.number(QStringLiteral("--start")), kSceneTime, 137)}};
             // The pairs are passed on as they were parsed, not turned into strings as in the
             // widget and board rows. Without them the key is missing.
             if (auto pairs = cl.settingsPairs())
                 r.options[QStringLiteral("settings")] = *pairs;
             r.fields = {{QStringLiteral("scene"), scene}, {QStringLiteral("frames"), frames}, {QStringLiteral("dir"), dir}};
         }},
        // The mode table: an output file, then an optional theme id.
        {"--snapshot-share", 1, "--snapshot-share", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             // Runs the shared parser at once to fill the options and the fields, then adds the
             // typed request. That parser doesn't touch the capture, so neither step undoes the
             // other.
             themedTable("--snapshot-share")(cl, r);
             r.capture = ShareCaptureRequest{arg(cl, "--snapshot-share", 1)};
         }},
        {"--snapshot-livebg", 1, "--snapshot-livebg", ModeOutput::ResultLine, themedTable("--snapshot-livebg")},
        {"--snapshot-glassintro", 1, "--snapshot-glassintro", ModeOutput::ResultLine, themedTable("--snapshot-glassintro")},
        {"--snapshot-gallery", 1, "--snapshot-gallery", ModeOutput::ResultLine, themedTable("--snapshot-gallery")},
        {"--snapshot", 1, "--snapshot", ModeOutput::ResultLine,
         [](const CommandLine& cl, ModeRequest& r) {
             // No fields are set here: resultFields takes the path and the theme from this
             // request. The theme id is carried as typed, even when it isn't a built-in one.
             r.capture = PreviewPictureRequest{arg(cl, "--snapshot", 1), cl.positional(QStringLiteral("--snapshot"), 2), 2};
         }},
    };
    return table;
}

// The capture clock is pinned before the first mode after the settings captures.
int firstAfterClockPin()
{
    // Searched for once and then kept, which is enough because the table never changes after it is
    // built.
    static const int index = [] {
        const auto& table = rows();
        // Finds the boundary by its flag text, so rows can be added above it without changing a
        // number here. The row has to stay in the table under this exact flag: if it weren't
        // found, the index would equal the table's size and no mode would be marked as past the
        // pin.
        const auto it = std::find_if(table.begin(), table.end(),
                                     [](const ModeRow& row) { return qstrcmp(row.flag, "--speedtest-cli") == 0; });
        return int(it - table.begin());
    }();
    return index;
}

} // namespace

// Accepts exactly what widgetSizeFromRaw can parse, so a caller that got true may take the parsed
// size without checking it again. The board row relies on this.
bool isWidgetSizeName(const QString& text)
{
    return widgetSizeFromRaw(text).has_value();
}

// The match is exact, so "Liquid" with a capital counts as no style. An absent result leaves the
// fallback to the caller.
std::optional<QString> glassStyleName(const std::optional<QString>& text)
{
    if (text && (*text == QStringLiteral("frosted") || *text == QStringLiteral("clear") || *text == QStringLiteral("liquid")))
        return text;
    return std::nullopt;
}

// Absent is not the same as "auto": the widget row uses the difference to record whether a tint
// was given.
std::optional<QString> glassTintName(const std::optional<QString>& text)
{
    if (text && (*text == QStringLiteral("auto") || *text == QStringLiteral("light") || *text == QStringLiteral("dark")))
        return text;
    return std::nullopt;
}

// Asks the capture first, because the modes with a widget, live or preview request leave
// request.fields empty and would otherwise report nothing. The board, lock and share requests
// aren't treated specially and go on to the stored fields.
ResultFields resultFields(const ModeRequest& request)
{
    if (const auto* picture = std::get_if<WidgetPictureRequest>(&request.capture)) {
        QVariant size;
        // Reports the size that the picture is drawn in, which may differ from the one asked for,
        // and falls back to the requested size when there is no instance. Without a requested size
        // the field is still listed, with an invalid value.
        if (picture->size) {
            const auto drawn = Snapshot::pictureInstance(*picture);
            size = rawValue(drawn ? drawn->size : *picture->size);
        }
        return {{QStringLiteral("kind"), picture->kind}, {QStringLiteral("size"), size}};
    }
    if (const auto* live = std::get_if<LiveCaptureRequest>(&request.capture))
        return {{QStringLiteral("kind"), live->kind}};
    if (const auto* preview = std::get_if<PreviewPictureRequest>(&request.capture)) {
        // Reports the theme just when it is a built-in one, so an unknown id appears as no theme
        // even though the request still carries it.
        const bool builtIn = preview->themeID && Theme::builtIn(*preview->themeID);
        return {{QStringLiteral("path"), preview->path},
                {QStringLiteral("theme"), builtIn ? QVariant(*preview->themeID) : QVariant()}};
    }
    // The config row stores an empty kind when none was named. It is filled in here and not during
    // parsing, because the choice depends on the kinds being registered by then.
    if (request.name == QLatin1String("config") && request.options.value(QStringLiteral("kind")).toString().isEmpty()) {
        // Works on a copy, since the request is const, and replaces the value in place so that the
        // order of the fields stays the same.
        ResultFields fields = request.fields;
        for (auto& field : fields)
            if (field.first == QLatin1String("kind"))
                field.second = configPictureSection(request);
        return fields;
    }
    return request.fields;
}

QString configPictureSection(const ModeRequest& request)
{
    const QString named = request.options.value(QStringLiteral("kind")).toString();
    // A named kind is returned as it was typed, without checking that it exists. With none named,
    // the showcase is asked at each call and nothing is stored.
    return named.isEmpty() ? WidgetShowcase::kindFor(Showcase::configPicture) : named;
}

// Lists the flags in table order, which is also the order in which decideEntry tries them.
QStringList entryModeFlags()
{
    QStringList flags;
    for (const auto& row : rows())
        flags << QString::fromLatin1(row.flag);
    return flags;
}

// Walks the table from the top and returns at the first row that fits, so at most one mode is
// decided however many flags are given.
EntryDecision decideEntry(const QStringList& arguments)
{
    const CommandLine cl(arguments);
    EntryDecision decision;
    const auto& table = rows();
    const int clockPin = firstAfterClockPin();
    for (int i = 0; i < int(table.size()); ++i) {
        // Set as soon as the walk gets to the boundary, whether or not that row is then taken. A
        // mode from above the boundary therefore returns with this still false.
        if (i >= clockPin)
            decision.clockPinReached = true;
        const ModeRow& row = table[size_t(i)];
        const QString flag = QString::fromLatin1(row.flag);
        // Too few arguments count as no match and not as an error. The walk goes on to the later
        // rows, so "--icon" with nothing after it can end with no mode at all.
        if (!cl.hasArguments(flag, row.needs))
            continue;
        ModeRequest request;
        // The row's fixed values are filled in before parsing, so that a parse function can
        // override them; the other way round, the widget row's own names would be lost.
        request.flag = flag;
        request.name = QString::fromLatin1(row.name);
        request.output = row.output;
        request.afterClockPin = i >= clockPin;
        // Rows without options hold an empty std::function, and calling one would throw.
        if (row.parse)
            row.parse(cl, request);
        decision.mode = std::move(request);
        return decision;
    }
    // No row matched, so the walk went past the pin as well. The caller gets no mode, but still
    // learns that the clock's step was reached.
    decision.clockPinReached = true;
    return decision;
}

} // namespace qv
