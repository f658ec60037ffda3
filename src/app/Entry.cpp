/*
 * Runs one command-line mode and turns what it answers into printed text and an exit status. A
 * decision enters at runDecided, which may pin the snapshot clock, and goes on to run when it
 * holds a mode. run first installs the views, ports and pictures that operations draw on, then
 * tries the typed capture requests and after them the table keyed by flag. Either path yields an
 * Outcome, and run maps it to standard output, standard error and a status according to the mode's
 * output kind. applicationFor reads the same table, so a flag's operation and its application
 * object are declared in one row.
 */
#include "Entry.h"

#include "EntryModes.h"
#include "PresetArtRenderer.h"
#include "liquid/LiquidWallpaper.h"
#include "liquid/WallpaperRenderer.h"
#include "settings/Preferences.h"
#include "services/camera/MirrorProbe.h"
#include "services/sensoruse/SensorUseProbe.h"
#include "services/sensoruse/SystemSensorUseSource.h"
#include "services/sensors/SensorProbe.h"
#include "services/sensors/SensorReader.h"
#include "services/speedtest/SpeedTestCli.h"
#include "services/speedtest/SpeedTestService.h"
#include "look/Badge3D.h"
#include "ResultLine.h"
#include "desktop/SkyLightBridge.h"
#include "time/SnapshotClock.h"
#include "look/Symbol3DRenderer.h"
#include "tools/DemoPicture.h"
#include "tools/AppIconView.h"
#include "ui/kit/BadgePictures.h"
#include "tools/BoardCapture.h"
#include "tools/PresetPictures.h"
#include "tools/CatalogCounts.h"
#include "tools/CustomLabViews.h"
#include "tools/CustomEditorPicture.h"
#include "tools/ConfigPicture.h"
#include "tools/DesktopPanelCapture.h"
#include "tools/AppearancePicture.h"
#include "tools/GeneralPicture.h"
#include "tools/GalleryPictures.h"
#include "tools/GlassIntroPicture.h"
#include "tools/GlassCapture.h"
#include "tools/GuidePicture.h"
#include "tools/KitPicture.h"
#include "tools/LockIntroPicture.h"
#include "tools/SnapshotFilm.h"
#include "tools/LiveWidgetCapture.h"
#include "tools/MatrixBatch.h"
#include "tools/NoticePicture.h"
#include "tools/PromoPicture.h"
#include "tools/PromoCaptures.h"
#include "tools/LockPanePicture.h"
#include "tools/SizeReport.h"
#include "tools/Snapshot.h"
#include "tools/WhatsNewPicture.h"
#include "tools/promo/AdScenes.h"
#include "tools/AIPromptPicture.h"
#include "tools/promo/CustomBuildHero.h"
#include "tools/promo/LockShot.h"
#include "tools/promo/PromoRender.h"
#include "tools/promo/ShotScenes.h"
#include "tools/promo/StoreShots.h"
#include "tools/perf/PerfScroll.h"
#include "widgets/WidgetViews.h"
#include "widgets/web/engine/WebEngine.h"
#include "desktop/DesktopPorts.h"
#include "custom/builder/CustomAIPrompt.h"
#include "custom/designer/CustomDesignRun.h"
#include "custom/lab/CustomBuildRun.h"
#include "custom/lab/CustomWidgetLab.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace qv::Entry {

namespace {

// What a mode's operation answers: success, for report modes their text, and
// after a failure why.
struct Outcome {
    // Rows build their answer from a positional brace list, so the order of the parameters
    // matters. Three values are enough for a plain answer; a {} in the fifth place is an empty
    // optional and leaves the exit status to `ok`.
    Outcome(bool ok, QString report, QString reason, bool built = true, std::optional<int> status = std::nullopt)
        : ok(ok), report(std::move(report)), reason(std::move(reason)), built(built), status(status)
    {
    }
    // Becomes exit status 0 or 1 in run(), unless `status` is set and overrides it.
    bool ok = false;
    // Printed by run() for ModeOutput::Report alone, and there even when `ok` is false. An
    // operation with another output kind, or with a status of its own, has to write its text
    // itself.
    QString report;
    // Ends up in the result line, or on standard error when a failed report has no text. A
    // status-only mode does not print it, which is why several operations write their own messages
    // before they return.
    QString reason;
    bool built = true;         // false: this form of the mode has no operation in this build
    std::optional<int> status; // an exit status of the mode's own, with `reason` on standard error alone
};

// A report mode's operation and the application object it needs.
struct Runner {
    // The application object the flag needs by default; applicationFor raises it to widgets when
    // the option named in widgetsWith is present.
    Application application;
    // Runs to completion before it returns. Operations built on coroutines block in
    // QCoro::waitFor, so the Outcome is final when run() reads it.
    std::function<Outcome(const ModeRequest&)> run;
    // An option whose presence asks for the widgets' application (a picture).
    const char* widgetsWith = nullptr;
};

// Declared ahead of its definition because the operations in the table below already print through
// it.
void writeOut(FILE* stream, const QString& text);

// Shared by the film operation and the fallback in run(), so both refusals read the same.
const QString kNotBuilt = QStringLiteral("not available in this build");

// Counts as success even when the text is empty. A mode whose report can also mean failure builds
// its Outcome by hand instead, as the sensor report does.
Outcome report(const QString& text) { return {true, text, {}}; }

// Carries over success and reason and leaves the report empty, so a failed capture under
// ModeOutput::Report is explained through sayWhy.
Outcome captured(const CaptureResult& result) { return {result.ok, {}, result.reason}; }

// Tells an option that was not given from one given with an empty text: the first yields nullopt,
// the second an empty string. A plain toString() would make both look alike.
std::optional<QString> optionalText(const ModeRequest& r, const char* key)
{
    // A key that is not in the options gives an invalid QVariant; the same test is used throughout
    // the table to recognise an absent option.
    const QVariant v = r.options.value(QString::fromLatin1(key));
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// The "--set" pairs as a tile's settings.
WidgetSettings filmSettings(const QVariant& pairs)
{
    // Starts empty, and stays so when `pairs` is not a map, because toMap() then returns an empty
    // one.
    WidgetSettings settings;
    // Held in a local because both iterators of the loop must come from the same container, while
    // toMap() returns a new one at each call.
    const QVariantMap map = pairs.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        settings.insert(it.key(), it.value().toString());
    return settings;
}

// The glass board and the hero pictures, from their parsed options.
Outcome glassCapture(const ModeRequest& r, bool hero)
{
    // Options that are not given keep the request's own defaults where the assignment is guarded
    // by isValid(); the unguarded ones are overwritten with whatever the conversion of an invalid
    // QVariant gives, false for a bool.
    GlassCaptureRequest glass;
    glass.path = r.options.value(QStringLiteral("path")).toString();
    // A text that fromRaw maps to no style becomes liquid, so a mistyped style still draws a
    // picture instead of failing the mode.
    glass.style = GlassStyles::fromRaw(r.options.value(QStringLiteral("style")).toString()).value_or(GlassStyle::liquid);
    glass.wallpaperPath = r.options.value(QStringLiteral("wallpaper")).toString();
    // Assigned only when given, so that a strength of 0 asked for on the command line stays
    // different from no strength at all.
    if (const QVariant v = r.options.value(QStringLiteral("strength")); v.isValid())
        glass.strength = v.toDouble();
    if (const QVariant v = r.options.value(QStringLiteral("tint")); v.isValid())
        glass.tint = GlassTints::fromRaw(v.toString());
    // The one switch here that is on unless turned off: the second argument of value() stands in
    // for an absent option. `big` and `best` below are off when absent.
    glass.picture = r.options.value(QStringLiteral("picture"), true).toBool();
    glass.big = r.options.value(QStringLiteral("big")).toBool();
    glass.best = r.options.value(QStringLiteral("best")).toBool();
    glass.scale = 2;
    // Both pictures take the same request; `hero` alone picks the renderer, so an option added
    // above reaches both modes.
    return captured(hero ? Snapshot::renderGlassHero(glass) : Snapshot::renderGlassBoard(glass));
}

// The operations that are found by flag. To add one, give the flag with its dashes exactly as
// ModeRequest::flag carries it, the application object it needs, the operation, and optionally the
// option that calls for the widgets' application. Typed captures are not looked up here first:
// runCapture gets the request before this table does.
const QHash<QString, Runner>& runners()
{
    // Built at the first call and kept until the process ends, so iterators into it stay valid for
    // the callers. It is const, and looking up a flag cannot add a row.
    static const QHash<QString, Runner> table = {
        {QStringLiteral("--counts"), {Application::core, [](const ModeRequest&) { return report(CatalogCounts::line()); }}},
        {QStringLiteral("--sizes"), {Application::core, [](const ModeRequest&) { return report(SizeReport::table()); }}},
        {QStringLiteral("--list-sizes"), {Application::core, [](const ModeRequest&) { return report(Snapshot::listSizes()); }}},
        // The report is printed either way; the status says whether a temperature was found.
        {QStringLiteral("--sensors"),
         {Application::core,
          [](const ModeRequest&) {
              const auto r = SensorProbe::report(SensorReader::shared().readNow());
              return Outcome{r.foundAnything, r.text, {}};
          }}},
        // What the Camera & Mic widget reads, at once; it starts no listener.
        {QStringLiteral("--probe-sensors"),
         {Application::core,
          [](const ModeRequest&) { return report(SensorUseProbe::report(SystemSensorUseSource::readNow())); }}},
        // The bench's check of a widget file, strict or lenient: its sources
        // fetched once (loopback and private addresses too: the user named
        // the file), its data paths repaired, and a sheet picture on request.
        {QStringLiteral("--custom-check"),
         {Application::core,
          [](const ModeRequest& r) {
              // An absent option reads as false, since an invalid QVariant converts to false.
              const auto option = [&](const char* key) { return r.options.value(QString::fromLatin1(key)).toBool(); };
              const QString path = r.options.value(QStringLiteral("answer")).toString();
              const auto text = CustomWidgetLab::readAnswer(path);
              // Status 2 keeps an unreadable file apart from a verdict: 0 means the widget works,
              // 1 that it was checked and does not, 2 that there was nothing to check.
              if (!text)
                  return Outcome{false, {}, QStringLiteral("cannot read ") + path, true, 2};
              CustomWidgetLab::CheckOptions options;
              options.fetch = option("fetch");
              options.strict = option("strict");
              options.repair = option("repair");
              // The same option is named at the end of this row as widgetsWith, so asking for the
              // picture also selects the widgets' application. Renaming the option means changing
              // both places.
              if (const QVariant png = r.options.value(QStringLiteral("png")); png.isValid())
                  options.png = png.toString();
              // Blocks here while a local event loop drives the task, so `text` and `options`
              // outlive everything the coroutine does with them. The same holds for the other
              // waitFor calls in this table.
              const auto checked = QCoro::waitFor(CustomWidgetLab::check(*text, options));
              QString out = checked.report.text();
              // The widget's JSON follows the report on a new line, and only when the check
              // produced a widget; without one the option has no effect and the report stands
              // alone.
              if (option("json") && checked.widget)
                  out += QLatin1Char('\n') + checked.widget->fileJSON(false);
              // The report is printed either way; the status says whether the widget works.
              return Outcome{checked.report.works(), out, {}, true, {}};
          },
          "png"}},
        // The designer run of the bench: scores, timing, whether the data stayed.
        {QStringLiteral("--custom-design"),
         {Application::core,
          [](const ModeRequest& r) {
              const auto text = [&](const char* key) { return r.options.value(QString::fromLatin1(key)).toString(); };
              // The parsed options say whether the command line was complete. With status 2 the
              // usage text goes to standard error as it is, without the mode's name in front.
              if (!r.options.value(QStringLiteral("complete")).toBool())
                  return Outcome{false, {},
                                 QStringLiteral("usage: quorvane --custom-design SOURCE WISH [--detail simple|detailed|rich] "
                                                "[--refine NAME]... [--variants] [--png P]"),
                                 true, 2};
              CustomDesignRun::Request request;
              // Read before the fields below are filled, so that the command line wins wherever
              // both set the same field.
              request.readEnvironment();
              const QString source = text("source");
              // A source such as "template:abc" is handed on unchanged, prefix included. Anything
              // else is taken as the path of a file, and the request then holds the file's
              // content, not its path. The comparison is case-sensitive.
              if (source.startsWith(QLatin1String("template:"))) {
                  request.source = source;
              } else {
                  const auto file = CustomWidgetLab::readAnswer(source);
                  if (!file)
                      return Outcome{false, {}, QStringLiteral("cannot read ") + source, true, 2};
                  request.source = *file;
              }
              request.wish = text("wish");
              request.detail = text("detail");
              // An absent option gives an empty list, so no refinement is asked for.
              request.refine = r.options.value(QStringLiteral("refine")).toStringList();
              request.variants = r.options.value(QStringLiteral("variants")).toBool();
              if (const QVariant png = r.options.value(QStringLiteral("png")); png.isValid())
                  request.png = png.toString();
              // `kept` decides the status and the text is printed in both cases; a run that lost
              // data still shows its scores and exits with 1.
              const auto result = QCoro::waitFor(CustomDesignRun::design(request));
              // The report is printed either way; the status says whether every entry kept its data.
              return Outcome{result.kept, result.text, {}, true, {}};
          },
          "png"}},
        // Every template against its services; QVN_TEMPLATE_PNG names a folder for their sheets.
        {QStringLiteral("--custom-check-templates"),
         {Application::widgets,
          [](const ModeRequest& r) {
              // Left as a QVariant so that its absence can be passed on as nullopt below, which is
              // different from naming a template with an empty text.
              const QVariant only = r.options.value(QStringLiteral("only"));
              std::optional<QString> folder;
              // An empty value names no folder (it would put the pictures at the root).
              if (const QString dir = qEnvironmentVariable("QVN_TEMPLATE_PNG"); !dir.isEmpty())
                  folder = dir;
              const auto checked = QCoro::waitFor(CustomWidgetLab::checkTemplates(
                  only.isValid() ? std::optional<QString>(only.toString()) : std::nullopt, folder));
              // One broken template is enough to fail the mode: with 0 broken it exits with 0,
              // with 3 broken it prints the same kind of text and exits with 1.
              return Outcome{checked.broken == 0, checked.text, {}, true, {}};
          }}},
        // The copy-paste prompt for any assistant, German after "de".
        {QStringLiteral("--custom-prompt"),
         {Application::core,
          [](const ModeRequest& r) {
              return report(CustomAIPrompt::promptText(r.options.value(QStringLiteral("german")).toBool()));
          }}},
        // One wish through the model server's builder: steps, rounds, the widget and its verdict.
        {QStringLiteral("--custom-build"),
         {Application::core,
          [](const ModeRequest& r) {
              // Tests for the presence of the wish, not for its content: an empty wish that was
              // given passes on to the builder.
              if (!r.options.contains(QStringLiteral("wish")))
                  return Outcome{false, {}, QStringLiteral("usage: quorvane --custom-build WISH [--png P]"), true, 2};
              std::optional<QString> png;
              if (const QVariant p = r.options.value(QStringLiteral("png")); p.isValid())
                  png = p.toString();
              const auto run = QCoro::waitFor(
                  CustomWidgetLab::build(r.options.value(QStringLiteral("wish")).toString(), png));
              // Written here and not returned as the report, because the Outcome below sets a
              // status, and run() then returns before it prints any report.
              writeOut(stdout, run.text + QLatin1Char('\n'));
              // The builder's own status becomes the exit status unchanged, so values other than 0
              // and 1 reach the shell.
              return Outcome{run.status == 0, {}, {}, true, run.status};
          },
          "png"}},
        // The correction request for an answer; nothing printed and status 2 without a widget.
        {QStringLiteral("--custom-fix-request"),
         {Application::core,
          [](const ModeRequest& r) {
              const QString path = r.options.value(QStringLiteral("answer")).toString();
              const auto text = CustomWidgetLab::readAnswer(path);
              // Dereferences the text only when the file could be read. An unreadable file and an
              // answer without a request both end as nullopt, so the caller sees one and the same
              // failure.
              const auto request = text ? QCoro::waitFor(CustomWidgetLab::fixRequest(
                                              *text, r.options.value(QStringLiteral("german")).toBool()))
                                        : std::nullopt;
              // The empty reason matters: run() prints nothing for it, and a script that captures
              // the output gets either a complete request or nothing.
              if (!request)
                  return Outcome{false, {}, {}, true, 2};
              return report(*request);
          }}},
        // The plan run: the planner's answer composed into a widget against
        // the real answers of its sources, its report, then the widget's file.
        {QStringLiteral("--custom-plan"),
         {Application::core,
          [](const ModeRequest& r) {
              // The usage answer comes before the file is touched, so an incomplete command line
              // is reported as such even when the file does not exist either.
              if (!r.options.value(QStringLiteral("complete")).toBool())
                  return Outcome{false, {}, QStringLiteral("usage: quorvane --custom-plan FILE WISH [--png P]"), true, 2};
              const QString path = r.options.value(QStringLiteral("answer")).toString();
              const auto text = CustomWidgetLab::readAnswer(path);
              if (!text)
                  return Outcome{false, {}, QStringLiteral("cannot read ") + path, true, 2};
              std::optional<QString> png;
              if (const QVariant p = r.options.value(QStringLiteral("png")); p.isValid())
                  png = p.toString();
              const auto run = QCoro::waitFor(
                  CustomWidgetLab::plan(*text, r.options.value(QStringLiteral("wish")).toString(), png));
              // No status of its own here: a plan that could not be composed exits with 1, while
              // the two early returns above use 2. The text is carried along in both cases.
              return Outcome{run.composed, run.text, {}};
          },
          "png"}},
        // What the Mirror depends on; no camera is opened.
        {QStringLiteral("--camera"), {Application::core, [](const ModeRequest&) { return report(MirrorProbe::report()); }}},
        // Progress on standard error, the result on standard output; a failed test exits 1.
        {QStringLiteral("--speedtest-cli"),
         {Application::core,
          [](const ModeRequest&) {
              // A completed test joins the stored history, as from a tile.
              Preferences::standard().setVolatileOverlay(false);
              // Obtained after the overlay is switched off, and kept by reference because the
              // phase it is left in is the verdict of the run.
              SpeedTestService& service = SpeedTestService::shared();
              const QString line =
                  SpeedTestCli::run(service, [](const QString& progress) { writeOut(stderr, progress + QLatin1Char('\n')); });
              writeOut(stdout, line + QLatin1Char('\n'));
              // Only the phase `failed` counts as failure. The result line has been written by
              // then, so a failed test prints its line too.
              return Outcome{service.phase() != SpeedTestService::Phase::failed, {}, {}};
          }}},
        {QStringLiteral("--matrix-catalog"),
         {Application::core, [](const ModeRequest&) { return report(Snapshot::matrixCatalog()); }}},
        // One block per screen of the window system.
        {QStringLiteral("--probe-wallpaper"),
         {Application::gui,
          [](const ModeRequest&) {
              // An empty report is turned into a failure with a reason; printed as a report mode
              // this reads "probe-wallpaper: no screen" with status 1, where an empty success
              // would print a blank line.
              const QString text = LiquidWallpaper::shared().probeReport();
              return text.isEmpty() ? Outcome{false, {}, QStringLiteral("no screen")} : report(text);
          }}},
        // Counts, not pictures: the written files, then the screens given one.
        {QStringLiteral("--wallpapers"),
         {Application::gui,
          [](const ModeRequest& r) {
              const QString dir = r.options.value(QStringLiteral("dir")).toString();
              const int written = WallpaperRenderer::writeAll(dir, QSizeF(960, 600));
              writeOut(stderr, QStringLiteral("wallpapers written=%1 dir=%2\n").arg(written).arg(dir));
              // A partial set counts as success: one written file is enough for status 0, and the
              // count on standard error tells how many there were.
              return Outcome{written > 0, {}, {}};
          }}},
        {QStringLiteral("--apply-wallpaper"),
         {Application::gui,
          [](const ModeRequest& r) {
              const QString id = r.options.value(QStringLiteral("id")).toString();
              // Null for an unknown id. The lines below then skip both the change to the
              // preferences and the desktop, and the count becomes -1.
              const Wallpaper* wallpaper = Wallpaper::byID(id);
              QString problem;
              // Unlike a capture, this changes the user's desktop: the picture
              // it replaced and the active wallpaper are kept in the preferences.
              if (wallpaper)
                  Preferences::standard().setVolatileOverlay(false);
              // The count keeps two cases apart: an unknown id prints count=-1 and exits with 1,
              // while a known wallpaper that reached no screen prints count=0 and exits with 0.
              const int count = wallpaper ? WallpaperRenderer::applyEverywhere(*wallpaper, &problem) : -1;
              // The problem is shown when no screen was changed; if at least one was, the count
              // alone is the answer.
              if (count == 0 && !problem.isEmpty())
                  writeOut(stderr, QStringLiteral("apply-wallpaper: ") + problem + QLatin1Char('\n'));
              writeOut(stdout, QStringLiteral("apply-wallpaper id=%1 count=%2\n").arg(id).arg(count));
              return Outcome{count >= 0, {}, {}};
          }}},
        {QStringLiteral("--restore-wallpaper"),
         {Application::gui,
          [](const ModeRequest&) {
              // Puts back the pictures a generated wallpaper replaced; with none recorded there is nothing to do.
              Preferences::standard().setVolatileOverlay(false);
              // Asked separately so that "nothing recorded" and "recorded but not restored" get
              // different messages, although both print count=0.
              const bool recorded = WallpaperRenderer::canRestorePrevious();
              QString problem;
              const int count = recorded ? WallpaperRenderer::restorePrevious(&problem) : 0;
              if (!recorded)
                  writeOut(stderr, QStringLiteral("restore-wallpaper: no replaced picture is recorded\n"));
              else if (count == 0 && !problem.isEmpty())
                  writeOut(stderr, QStringLiteral("restore-wallpaper: ") + problem + QLatin1Char('\n'));
              writeOut(stdout, QStringLiteral("restore-wallpaper count=%1\n").arg(count));
              // Stricter than applying a wallpaper: here a count of 0 is a failure, also when
              // there was nothing to put back.
              return Outcome{count > 0, {}, {}};
          }}},
        {QStringLiteral("--snapshot-glass"), {Application::widgets, [](const ModeRequest& r) { return glassCapture(r, false); }}},
        {QStringLiteral("--snapshot-glass-hero"), {Application::widgets, [](const ModeRequest& r) { return glassCapture(r, true); }}},
        {QStringLiteral("--snapshot-livebg"),
         {Application::widgets,
          [](const ModeRequest& r) { return captured(Snapshot::renderLiveBackdrop(r.options.value(QStringLiteral("path")).toString(), 1)); }}},
        // The page as a Web Page tile would load it, off screen.
        {QStringLiteral("--web"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return Outcome{WebEngine::probe(r.options.value(QStringLiteral("address")).toString(), r.options.value(QStringLiteral("path")).toString()), {}, {}};
          }}},
        {QStringLiteral("--icon"),
         {Application::widgets,
          [](const ModeRequest& r) { return captured(Snapshot::renderAppIcon(r.options.value(QStringLiteral("path")).toString())); }}},
        // One line per badge not written, then the count; the exit status says whether all were.
        {QStringLiteral("--render-badges"),
         {Application::gui,
          [](const ModeRequest& r) {
              // Each line is written and flushed as the renderer hands it over, so progress is
              // visible while the later badges are still being drawn.
              const bool all = Badge3D::renderAll(r.options.value(QStringLiteral("dir")).toString(), Badge3D::kCapturePixels,
                                                  [](const QString& line) { writeOut(stdout, line + QLatin1Char('\n')); });
              return Outcome{all, {}, {}};
          }}},
        // The count line on standard output; no picture rendered exits 1.
        {QStringLiteral("--render-symbols"),
         {Application::gui,
          [](const ModeRequest& r) {
              const bool any = Symbol3DRenderer::renderAll(
                  Symbol3DRenderer::readNames(r.options.value(QStringLiteral("list")).toString()),
                  r.options.value(QStringLiteral("dir")).toString(), 192,
                  [](const QString& line) { writeOut(stdout, line + QLatin1Char('\n')); });
              return Outcome{any, {}, {}};
          }}},
        {QStringLiteral("--snapshot-kit"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(KitPicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                 r.options.value(QStringLiteral("dark")).toBool()));
          }}},
        {QStringLiteral("--snapshot-presets"),
         {Application::widgets,
          [](const ModeRequest& r) {
              PresetPicturesRequest request;
              request.folder = r.options.value(QStringLiteral("dir")).toString();
              // The theme is set only when it was given, which leaves the request's own default in
              // place otherwise.
              if (const QVariant theme = r.options.value(QStringLiteral("theme")); theme.isValid())
                  request.themeID = theme.toString();
              // Falls back to liquid like the glass board, but the option is called "glass" here,
              // not "style".
              request.style = GlassStyles::fromRaw(r.options.value(QStringLiteral("glass")).toString()).value_or(GlassStyle::liquid);
              request.tint = GlassTints::fromRaw(r.options.value(QStringLiteral("tint")).toString());
              return captured(Snapshot::renderPresetPictures(request));
          }}},
        {QStringLiteral("--snapshot-general"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(GeneralPicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                     r.options.value(QStringLiteral("dark")).toBool()));
          }}},
        {QStringLiteral("--snapshot-lockpane"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(LockPanePicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                      r.options.value(QStringLiteral("dark")).toBool(),
                                                      r.options.value(QStringLiteral("page")).toString()));
          }}},
        {QStringLiteral("--snapshot-settings"),
         {Application::widgets,
          [](const ModeRequest& r) {
              const QVariant theme = r.options.value(QStringLiteral("theme"));
              const QVariant strength = r.options.value(QStringLiteral("strength"));
              // Theme and strength travel as optionals, so the picture can tell "not given" from a
              // value: a strength of 0 arrives as 0, not as nullopt.
              return captured(AppearancePicture::render(
                  r.options.value(QStringLiteral("path")).toString(),
                  theme.isValid() ? std::optional<QString>(theme.toString()) : std::nullopt,
                  strength.isValid() ? std::optional<double>(strength.toDouble()) : std::nullopt,
                  r.options.value(QStringLiteral("dark")).toBool()));
          }}},
        {QStringLiteral("--snapshot-glassintro"),
         {Application::widgets,
          [](const ModeRequest& r) {
              const QVariant theme = r.options.value(QStringLiteral("theme"));
              return captured(GlassIntroPicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                        theme.isValid() ? std::optional<QString>(theme.toString()) : std::nullopt));
          }}},
        {QStringLiteral("--snapshot-tutorial"),
         {Application::widgets,
          [](const ModeRequest& r) {
              // An absent step, or one that is no number, converts to 0.
              return captured(GuidePicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                   int(r.options.value(QStringLiteral("step")).toLongLong()),
                                                   r.options.value(QStringLiteral("theme")).toString()));
          }}},
        {QStringLiteral("--snapshot-notice"),
         {Application::widgets,
          [](const ModeRequest& r) {
              const QVariant feed = r.options.value(QStringLiteral("feed"));
              return captured(NoticePicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                    feed.isValid() ? std::optional<QString>(feed.toString()) : std::nullopt,
                                                    r.options.value(QStringLiteral("dark")).toBool()));
          }}},
        {QStringLiteral("--snapshot-brimlet"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(PromoPicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                   r.options.value(QStringLiteral("halyard")).toBool()));
          }}},
        {QStringLiteral("--snapshot-config"),
         {Application::widgets,
          [](const ModeRequest& r) {
              ConfigPictureRequest picture;
              picture.path = r.options.value(QStringLiteral("path")).toString();
              picture.section = configPictureSection(r);
              picture.dark = r.options.value(QStringLiteral("dark")).toBool();
              // Width and height are 0 when absent; they are passed on like that, without a
              // default being filled in here.
              picture.width = r.options.value(QStringLiteral("width")).toDouble();
              picture.height = r.options.value(QStringLiteral("height")).toDouble();
              return captured(Snapshot::renderConfig(picture));
          }}},
        {QStringLiteral("--snapshot-whatsnew"),
         {Application::widgets,
          [](const ModeRequest& r) {
              const QString path = r.options.value(QStringLiteral("path")).toString();
              // A slide is chosen by its name and a page by its number. When both are given the
              // slide wins, since this branch returns.
              if (r.options.contains(QStringLiteral("slide"))) {
                  const CaptureResult result = WhatsNewPicture::renderPage(path, r.options.value(QStringLiteral("slide")).toString());
                  // The mode prints no result line: an unknown page says so itself.
                  if (!result.ok)
                      writeOut(stderr, result.reason + QLatin1Char('\n'));
                  return captured(result);
              }
              return captured(WhatsNewPicture::render(path, r.options.value(QStringLiteral("page")).toLongLong()));
          }}},
        {QStringLiteral("--snapshot-promo"),
         {Application::widgets,
          [](const ModeRequest& r) {
              PromoRender::Request promo;
              // Scene and store count are set only when present, so a scene number of 0 can be
              // asked for and is not confused with no scene.
              if (r.options.contains(QStringLiteral("boxfairScene")))
                  promo.scene = r.options.value(QStringLiteral("boxfairScene")).toLongLong();
              promo.path = r.options.value(QStringLiteral("path")).toString();
              promo.scale = r.options.value(QStringLiteral("scale")).toDouble();
              promo.badgePath = r.options.value(QStringLiteral("badge")).toString();
              promo.triple = r.options.value(QStringLiteral("triple")).toBool();
              if (r.options.contains(QStringLiteral("storeCount")))
                  promo.storeCount = r.options.value(QStringLiteral("storeCount")).toLongLong();
              return captured(PromoRender::render(promo));
          }}},
        {QStringLiteral("--snapshot-aiprompt"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(AIPromptPicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                      r.options.value(QStringLiteral("dark")).toBool()));
          }}},
        {QStringLiteral("--hero-frames"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(Snapshot::renderCustomHeroFrames(
                  r.options.value(QStringLiteral("dir")).toString(), r.options.value(QStringLiteral("fps")).toDouble(),
                  r.options.value(QStringLiteral("scale")).toDouble(),
                  [](const QString& line) { writeOut(stdout, line + QLatin1Char('\n')); },
                  r.options.value(QStringLiteral("liquid")).toBool()));
          }}},
        {QStringLiteral("--snapshot-lsintro"),
         {Application::widgets,
          [](const ModeRequest& r) {
              // Clamped as a 64-bit value before the cast to int. Cast first, 4294967297 would
              // wrap around to 1 and draw a page nobody asked for; this way it becomes 99, and -7
              // becomes -1.
              return captured(LockIntroPicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                       int(std::clamp<qint64>(r.options.value(QStringLiteral("page")).toLongLong(), -1, 99))));
          }}},
        {QStringLiteral("--snapshot-browse"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(GalleryPictures::renderBrowse(r.options.value(QStringLiteral("path")).toString(),
                                                            r.options.value(QStringLiteral("dark")).toBool()));
          }}},
        {QStringLiteral("--snapshot-gallery"),
         {Application::widgets,
          [](const ModeRequest& r) {
              const QVariant theme = r.options.value(QStringLiteral("theme"));
              return captured(GalleryPictures::renderGallery(r.options.value(QStringLiteral("path")).toString(),
                                                             theme.isValid() ? std::optional<QString>(theme.toString()) : std::nullopt));
          }}},
        // The store and advertising pictures; each answers not available until its scene is in.
        {QStringLiteral("--snapshot-ad"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(PromoCaptures::renderAd(r.options.value(QStringLiteral("path")).toString(),
                                                      r.options.value(QStringLiteral("variant")).toLongLong(), optionalText(r, "theme")));
          }}},
        {QStringLiteral("--snapshot-shot"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(PromoCaptures::renderShot(r.options.value(QStringLiteral("path")).toString(),
                                                        r.options.value(QStringLiteral("variant")).toLongLong(), optionalText(r, "theme"),
                                                        r.options.value(QStringLiteral("rich")).toBool(),
                                                        r.options.value(QStringLiteral("boxfair")).toBool()));
          }}},
        {QStringLiteral("--snapshot-store"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(PromoCaptures::renderStoreShot(r.options.value(QStringLiteral("path")).toString(),
                                                             r.options.value(QStringLiteral("kind")).toString(),
                                                             r.options.value(QStringLiteral("lang")).toString(),
                                                             r.options.value(QStringLiteral("scale")).toDouble()));
          }}},
        {QStringLiteral("--snapshot-lockshot"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(PromoCaptures::renderLockShot(r.options.value(QStringLiteral("path")).toString(),
                                                            r.options.value(QStringLiteral("lang")).toString(),
                                                            r.options.value(QStringLiteral("scale")).toDouble()));
          }}},
        {QStringLiteral("--snapshot-customeditor"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(CustomEditorPicture::render(r.options.value(QStringLiteral("path")).toString(),
                                                          r.options.value(QStringLiteral("template")).toString(),
                                                          r.options.value(QStringLiteral("json")).toBool(),
                                                          r.options.value(QStringLiteral("dark")).toBool()));
          }}},
        // One result line per item on standard error; exit 1 when any failed.
        {QStringLiteral("--matrix-batch"),
         {Application::widgets,
          [](const ModeRequest& r) {
              // The callback adds no line end, unlike the others in this table, so each line has
              // to bring its own.
              const bool ok = MatrixBatch::run(r.options.value(QStringLiteral("batch")).toString(),
                                               [](const QString& line) { writeOut(stderr, line); });
              return Outcome{ok, {}, {}};
          }}},
        // A kind's film as a strip of stills; a size that names no size is absent.
        {QStringLiteral("--snapshot-demo"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return captured(Snapshot::renderInteractionDemo(r.options.value(QStringLiteral("path")).toString(),
                                                              r.options.value(QStringLiteral("kind")).toString(),
                                                              widgetSizeFromRaw(r.options.value(QStringLiteral("size")).toString())));
          }}},
        // Scenes this build does not draw say so; a name that is no scene fails at its first frame.
        {QStringLiteral("--film"),
         {Application::widgets,
          [](const ModeRequest& r) {
              SnapshotFilm::Request film;
              film.dir = r.options.value(QStringLiteral("dir")).toString();
              film.scene = r.options.value(QStringLiteral("scene")).toString();
              // Checked before the remaining options are read and before anything is rendered, so
              // a scene that is not built leaves no partial film behind.
              if (SnapshotFilm::sceneOf(film.scene) == SnapshotFilm::Scene::notBuilt)
                  return Outcome{false, {}, kNotBuilt};
              film.frames = int(r.options.value(QStringLiteral("frames")).toLongLong());
              film.fps = r.options.value(QStringLiteral("fps")).toDouble();
              film.scale = r.options.value(QStringLiteral("scale")).toDouble();
              film.start = r.options.value(QStringLiteral("start")).toDouble();
              const QVariant theme = r.options.value(QStringLiteral("theme"));
              if (theme.isValid())
                  film.themeID = theme.toString();
              // On unless switched off: an absent option gives true here, while the usual toBool()
              // without a default would give false.
              film.clear = r.options.value(QStringLiteral("clear"), true).toBool();
              if (const QVariant strength = r.options.value(QStringLiteral("strength")); strength.isValid())
                  film.strength = strength.toDouble();
              // Guarded so that a film without "--set" pairs keeps the settings its request starts
              // with instead of having them replaced by an empty set.
              if (const QVariant pairs = r.options.value(QStringLiteral("settings")); pairs.isValid())
                  film.settings = filmSettings(pairs);
              QString why;
              const bool ok = SnapshotFilm::renderFilm(film, &why);
              // The reason is passed on only after a failure, so text left in `why` by a
              // successful run cannot reach the result line.
              return Outcome{ok, {}, ok ? QString() : why};
          }}},
        // Never returns: the harness runs the event loop and ends the process.
        {QStringLiteral("--perf-scroll"),
         {Application::widgets, [](const ModeRequest&) -> Outcome { PerfScroll::run(QCoreApplication::arguments()); }}},
        // The window-server probes show a test window.
        {QStringLiteral("--probe-skylight"), {Application::widgets, [](const ModeRequest&) { return report(SkyLightProbe::run()); }}},
        {QStringLiteral("--probe-skylight-hold"),
         {Application::widgets,
          [](const ModeRequest& r) {
              return report(SkyLightHoldProbe::run(r.options.value(QStringLiteral("seconds")).toLongLong()));
          }}},
    };
    return table;
}

// The captures this build draws, by their typed request.
std::optional<Outcome> runCapture(const ModeRequest& request)
{
    // The variant holds one alternative at a time, so at most one of these tests matches and their
    // order does not matter. A match draws the picture at once; this is not a mere lookup.
    if (const auto* picture = std::get_if<WidgetPictureRequest>(&request.capture))
        return captured(Snapshot::renderWidget(*picture));
    if (const auto* preview = std::get_if<PreviewPictureRequest>(&request.capture))
        return captured(Snapshot::renderPreview(*preview));
    if (const auto* board = std::get_if<BoardCaptureRequest>(&request.capture))
        return captured(Snapshot::renderBoard(*board));
    if (const auto* share = std::get_if<ShareCaptureRequest>(&request.capture))
        return captured(Snapshot::renderShare(*share));
    if (const auto* lock = std::get_if<LockPictureRequest>(&request.capture))
        return captured(Snapshot::renderLock(*lock));
    if (const auto* live = std::get_if<LiveCaptureRequest>(&request.capture)) {
        // The panel variant reports lines while it works, and they go to standard error as they
        // come, without an added line end. Other variants share the renderer below.
        if (live->variant == LiveCaptureRequest::Variant::panel)
            return captured(Snapshot::renderDesktopPanel(*live, [](const QString& line) { writeOut(stderr, line); }));
        return captured(Snapshot::renderWidgetLive(*live));
    }
    // Tells run() to look the flag up in the table; this is the normal way for modes whose options
    // are not a typed request.
    return std::nullopt;
}

void writeOut(FILE* stream, const QString& text)
{
    // Kept in a local because constData() points into it. The length is passed along, so the text
    // is written whole even if it contains a null character.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed at every call: progress shows at once even when the stream is a pipe, and lines on
    // the two streams keep the order in which they were written.
    std::fflush(stream);
}

// A mode without a result line that cannot run says so: its name and why.
void sayWhy(const ModeRequest& request, const QString& reason)
{
    // Drops the two leading dashes, so "--web" is reported as "web: " followed by the reason.
    writeOut(stderr, request.flag.mid(2) + QStringLiteral(": ") + reason + QLatin1Char('\n'));
}

} // namespace

// Reads the request and the table but runs no operation, so it can be asked before any application
// object exists.
Application applicationFor(const ModeRequest& request)
{
    const auto it = runners().constFind(request.flag);
    // A typed capture needs the widgets' application whatever its flag says. An unknown flag gets
    // it too, and the test for the end of the table must come before `it` is dereferenced below.
    if (!std::holds_alternative<std::monostate>(request.capture) || it == runners().constEnd())
        return Application::widgets;
    // For example "--custom-check" needs the core application, but together with its png option it
    // needs the widgets' one, because a sheet is then drawn.
    if (it->widgetsWith && request.options.contains(QString::fromLatin1(it->widgetsWith)))
        return Application::widgets;
    return it->application;
}

// Returns the exit status of the process for the mode. The application object that applicationFor
// names has to exist by now, since operations run event loops and draw.
int run(const ModeRequest& request)
{
    // All registrations come before the first operation, because drawing starts inside runCapture.
    // They are made for every mode, so a new operation can rely on them without installing
    // anything itself.
    registerBuiltInWidgetViews();
    installDesktopPorts();
    PresetArtRenderer::installForModes();
    BadgePictures::install();
    CustomLabViews::install();
    StoreShots::install();
    ShotScenes::install();
    AdScenes::install();
    LockShot::install();
    // An empty result means the request holds no typed capture. A capture that failed is not
    // empty, so it is reported and not tried a second time through the table.
    std::optional<Outcome> outcome = runCapture(request);
    if (!outcome) {
        if (const auto it = runners().constFind(request.flag); it != runners().constEnd())
            outcome = it->run(request);
    }
    // Neither path knew the request. This is the place where `built` becomes false, which lets a
    // status-only mode explain itself below.
    if (!outcome)
        outcome = Outcome{false, {}, kNotBuilt, false, {}};
    const bool built = outcome->built;
    // A status of the operation's own takes precedence over the output kind: just the reason is
    // printed, without the mode's name, and the report is dropped.
    if (outcome->status) {
        if (!outcome->reason.isEmpty())
            writeOut(stderr, outcome->reason + QLatin1Char('\n'));
        return *outcome->status;
    }

    // Reports go to standard output, status-only modes stay silent apart from the fallback, and
    // result lines are written after the switch.
    switch (request.output) {
    case ModeOutput::Report:
        if (!outcome->ok) {
            // A report that found nothing still prints what it looked at.
            if (!outcome->report.isEmpty())
                writeOut(stdout, outcome->report + QLatin1Char('\n'));
            else
                sayWhy(request, outcome->reason);
            return 1;
        }
        writeOut(stdout, outcome->report + QLatin1Char('\n'));
        return 0;
    case ModeOutput::StatusOnly:
        // An operation that ran and failed gets no message here; it has either written one itself
        // or leaves the status to speak.
        if (!built)
            sayWhy(request, kNotBuilt);
        return outcome->ok ? 0 : 1;
    case ModeOutput::ResultLine:
        break;
    }
    // Goes to standard error on success as well as on failure, which keeps standard output for
    // lines the operations write themselves.
    writeOut(stderr, ResultLine{request.name, outcome->ok, resultFields(request), outcome->reason}.text());
    return outcome->ok ? 0 : 1;
}

// Answers a mode that is turned down without being run, in the form its output kind calls for.
// Unlike run(), it gives the reason for status-only modes as well, and the status is 1 in each
// case.
int refuse(const ModeRequest& request, const QString& reason)
{
    if (request.output == ModeOutput::ResultLine)
        writeOut(stderr, ResultLine{request.name, false, resultFields(request), reason}.text());
    else
        sayWhy(request, reason);
    return 1;
}

// Decides and runs in one step. An empty result means that no mode was asked for; a value is an
// exit status, and 0 is one of them, so callers must test for presence and not for a nonzero
// number.
std::optional<int> runMode(const QStringList& arguments)
{
    return runDecided(decideEntry(arguments));
}

// Takes a decision that was already made, so the same request can first be given to applicationFor
// without parsing the arguments twice.
std::optional<int> runDecided(const EntryDecision& decision)
{
    // The capture clock is pinned only for the modes tested after the
    // settings captures, and for the application itself.
    if (decision.clockPinReached)
        SnapshotClock::applyEnvironment();
    // Comes after the clock step on purpose of order: the pin is then in place for the application
    // itself, which has no mode and leaves here.
    if (!decision.mode)
        return std::nullopt;
    return run(*decision.mode);
}

} // namespace qv::Entry
