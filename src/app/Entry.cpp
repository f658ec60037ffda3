#include "Entry.h"

#include "EntryModes.h"
#include "ResultLine.h"
#include "time/SnapshotClock.h"
#include "liquid/LiquidGlassSheet.h"
#include "tools/CatalogCounts.h"
#include "tools/SizeReport.h"
#include "tools/Snapshot.h"
#include "tools/SnapshotBoard.h"
#include "tools/WidgetPicture.h"
#include "widgets/WidgetViews.h"
#include "look/GlassStyle.h"
#include "model/WidgetSize.h"

#include <QHash>
#include <cstdio>
#include <functional>

namespace qv::Entry {

namespace {

// What a mode's operation answers: success, and for report modes their text.
struct Outcome {
    bool ok = false;
    QString report;
};

using Runner = std::function<Outcome(const ModeRequest&)>;

Outcome report(const QString& text) { return {true, text}; }

Outcome widgetPicture(const ModeRequest& request)
{
    const QVariantMap& o = request.options;
    if (o.value(QStringLiteral("variant")).toString() != QStringLiteral("still"))
        return {}; // the live and panel captures need the desktop panels
    WidgetPictureRequest picture;
    picture.path = o.value(QStringLiteral("path")).toString();
    picture.kind = o.value(QStringLiteral("kind")).toString();
    if (o.value(QStringLiteral("size")).isValid())
        picture.size = widgetSizeFromRaw(o.value(QStringLiteral("size")).toString());
    picture.clear = o.value(QStringLiteral("clear")).toBool();
    picture.scale = 2;
    if (o.contains(QStringLiteral("settings"))) {
        QMap<QString, QString> settings;
        const QVariantMap map = o.value(QStringLiteral("settings")).toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            settings.insert(it.key(), it.value().toString());
        picture.settings = settings;
    }
    picture.tint = GlassTints::fromRaw(o.value(QStringLiteral("tint")).toString()).value_or(GlassTint::automatic);
    picture.bare = o.value(QStringLiteral("bare")).toBool();
    return {Snapshot::renderWidget(picture), {}};
}

const QHash<QString, Runner>& runners()
{
    static const QHash<QString, Runner> table = {
        {QStringLiteral("--counts"), [](const ModeRequest&) { return report(CatalogCounts::line()); }},
        {QStringLiteral("--sizes"), [](const ModeRequest&) { return report(SizeReport::table()); }},
        {QStringLiteral("--list-sizes"), [](const ModeRequest&) { return report(Snapshot::listSizes()); }},
        {QStringLiteral("--matrix-catalog"), [](const ModeRequest&) { return report(Snapshot::matrixCatalog()); }},
        {QStringLiteral("--snapshot-widget"), widgetPicture},
        {QStringLiteral("--snapshot-liquid"),
         [](const ModeRequest& r) {
             return Outcome{LiquidGlassSheet::write(r.options.value(QStringLiteral("stem")).toString()).size() == 2, {}};
         }},
        {QStringLiteral("--snapshot"),
         [](const ModeRequest& r) {
             const QVariant theme = r.options.value(QStringLiteral("theme"));
             return Outcome{Snapshot::renderPreview(r.options.value(QStringLiteral("path")).toString(),
                                                    theme.isValid() ? std::optional<QString>(theme.toString()) : std::nullopt, 2),
                            {}};
         }},
    };
    return table;
}

void writeOut(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int run(const ModeRequest& request)
{
    registerBuiltInWidgetViews();
    const auto it = runners().constFind(request.flag);
    const bool built = it != runners().constEnd();
    const Outcome outcome = built ? (*it)(request) : Outcome{};

    switch (request.output) {
    case ModeOutput::Report:
        if (built) {
            writeOut(stdout, outcome.report + QLatin1Char('\n'));
            return outcome.ok ? 0 : 1;
        }
        writeOut(stderr, request.flag.mid(2) + QStringLiteral(": not available in this build\n"));
        return 1;
    case ModeOutput::StatusOnly:
        if (!built)
            writeOut(stderr, request.flag.mid(2) + QStringLiteral(": not available in this build\n"));
        return outcome.ok ? 0 : 1;
    case ModeOutput::ResultLine:
        break;
    }
    writeOut(stderr, ResultLine{request.name, outcome.ok, request.fields}.text());
    return outcome.ok ? 0 : 1;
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
