#include "Entry.h"

#include "EntryModes.h"
#include "liquid/LiquidWallpaper.h"
#include "ResultLine.h"
#include "desktop/SkyLightBridge.h"
#include "time/SnapshotClock.h"
#include "tools/BoardCapture.h"
#include "tools/CatalogCounts.h"
#include "tools/DesktopPanelCapture.h"
#include "tools/LiveWidgetCapture.h"
#include "tools/SizeReport.h"
#include "tools/Snapshot.h"
#include "widgets/WidgetViews.h"

#include <QHash>
#include <cstdio>
#include <functional>

namespace qv::Entry {

namespace {

// What a mode's operation answers: success, for report modes their text, and
// after a failure why.
struct Outcome {
    bool ok = false;
    QString report;
    QString reason;
};

using Runner = std::function<Outcome(const ModeRequest&)>;

void writeOut(FILE* stream, const QString& text);

const QString kNotBuilt = QStringLiteral("not available in this build");

Outcome report(const QString& text) { return {true, text, {}}; }

Outcome captured(const CaptureResult& result) { return {result.ok, {}, result.reason}; }

const QHash<QString, Runner>& runners()
{
    static const QHash<QString, Runner> table = {
        {QStringLiteral("--counts"), [](const ModeRequest&) { return report(CatalogCounts::line()); }},
        {QStringLiteral("--sizes"), [](const ModeRequest&) { return report(SizeReport::table()); }},
        {QStringLiteral("--list-sizes"), [](const ModeRequest&) { return report(Snapshot::listSizes()); }},
        {QStringLiteral("--matrix-catalog"), [](const ModeRequest&) { return report(Snapshot::matrixCatalog()); }},
        {QStringLiteral("--probe-wallpaper"), [](const ModeRequest&) { return report(LiquidWallpaper::shared().probeReport()); }},
        {QStringLiteral("--probe-skylight"), [](const ModeRequest&) { return report(SkyLightProbe::run()); }},
        {QStringLiteral("--probe-skylight-hold"),
         [](const ModeRequest& r) {
             return report(SkyLightHoldProbe::run(r.options.value(QStringLiteral("seconds")).toLongLong()));
         }},
    };
    return table;
}

// The captures this build draws, by their typed request.
std::optional<Outcome> runCapture(const ModeRequest& request)
{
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
        if (live->variant == LiveCaptureRequest::Variant::panel)
            return captured(Snapshot::renderDesktopPanel(*live, [](const QString& line) { writeOut(stderr, line); }));
        return captured(Snapshot::renderWidgetLive(*live));
    }
    return std::nullopt;
}

void writeOut(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

bool drawsNothing(const ModeRequest& request)
{
    // The window-server probes show a test window.
    const bool probe = request.flag.startsWith(QLatin1String("--probe-skylight"));
    return std::holds_alternative<std::monostate>(request.capture) && runners().contains(request.flag) && !probe;
}

int run(const ModeRequest& request)
{
    registerBuiltInWidgetViews();
    std::optional<Outcome> outcome = runCapture(request);
    if (!outcome) {
        if (const auto it = runners().constFind(request.flag); it != runners().constEnd())
            outcome = (*it)(request);
    }
    const bool built = outcome.has_value();
    if (!built)
        outcome = Outcome{false, {}, kNotBuilt};

    switch (request.output) {
    case ModeOutput::Report:
        if (built) {
            writeOut(stdout, outcome->report + QLatin1Char('\n'));
            return outcome->ok ? 0 : 1;
        }
        writeOut(stderr, request.flag.mid(2) + QStringLiteral(": ") + kNotBuilt + QLatin1Char('\n'));
        return 1;
    case ModeOutput::StatusOnly:
        if (!built)
            writeOut(stderr, request.flag.mid(2) + QStringLiteral(": ") + kNotBuilt + QLatin1Char('\n'));
        return outcome->ok ? 0 : 1;
    case ModeOutput::ResultLine:
        break;
    }
    writeOut(stderr, ResultLine{request.name, outcome->ok, resultFields(request), outcome->reason}.text());
    return outcome->ok ? 0 : 1;
}

int refuse(const ModeRequest& request, const QString& reason)
{
    writeOut(stderr, ResultLine{request.name, false, resultFields(request), reason}.text());
    return 1;
}

std::optional<int> runMode(const QStringList& arguments)
{
    return runDecided(decideEntry(arguments));
}

std::optional<int> runDecided(const EntryDecision& decision)
{
    // The capture clock is pinned only for the modes tested after the
    // settings captures, and for the application itself.
    if (decision.clockPinReached)
        SnapshotClock::applyEnvironment();
    if (!decision.mode)
        return std::nullopt;
    return run(*decision.mode);
}

} // namespace qv::Entry
