/*
 * Runs one widget through the designer and reports the outcome as text. The source is read as a
 * template or as widget text, scored, then designed under a timer. From that comes a list of
 * entries: the variants, or one entry that has passed through the chain of refinements. One loop
 * scores the entries, checks their data against the widget as read, and adds pictures and JSON on
 * request. Report lines gather in that order and are joined at the end.
 */
#include "CustomDesignRun.h"

#include "CustomAIDesigner.h"
#include "custom/builder/CustomAIDressing.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/lab/CustomWidgetLab.h"
#include "custom/templates/CustomWidgetTemplates.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtGlobal>

namespace qv::CustomDesignRun {

namespace runSteps {

std::optional<CustomWidgetDefinition> readWidget(const QString& source)
{
    if (source.startsWith(QLatin1String("template:"))) {
        // For "template:clock+neon" the pieces are "template:clock" and "neon", so the id is
        // "clock" and the dressing text "in neon look"; pieces after the second are ignored. An id
        // that finds no template falls through, and the whole source goes to the importer.
        const QStringList pieces = source.split(QLatin1Char('+'));
        const QString id = pieces.first().mid(int(qstrlen("template:")));
        if (const auto t = CustomWidgetTemplates::find(id)) {
            CustomWidgetDefinition w = t->make().sanitized();
            if (pieces.size() > 1)
                w = CustomAIDressing::dressed(w, QStringLiteral("in ") + pieces[1] + QStringLiteral(" look"));
            return w;
        }
    }
    CustomWidgetImporter::Options options;
    options.strict = false;
    options.clampSchema = true;
    return CustomWidgetImporter::read(source, options).widget;
}

QString sizeList(const QList<WidgetSize>& sizes)
{
    QStringList names;
    for (WidgetSize s : sizes)
        names.append(rawValue(s));
    return names.join(QLatin1Char(','));
}

double milliseconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

} // namespace runSteps

using namespace runSteps;

void Request::readEnvironment()
{
    // A variable set to 0 or to nothing still turns its switch on, and an unset one clears a flag
    // that was set before the call.
    raw = qEnvironmentVariableIsSet("QVX_DESIGN_RAW");
    offline = qEnvironmentVariableIsSet("QVX_OFFLINE");
    json = qEnvironmentVariableIsSet("QVX_DESIGN_JSON");
}

QString picturePath(const QString& png, int number, const QString& label, int entries)
{
    if (entries == 1)
        return png;
    // With "out.png", number 2 and label "bold" among three entries the path is "out-2bold.png"; a
    // label such as "a/b" fails the pattern and gives "out-2entry.png".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,32}$"));
    const QString name = plain.match(label).hasMatch() ? label : QStringLiteral("entry");
    const QString stem = png.endsWith(QLatin1String(".png")) ? png.chopped(4) : png;
    return stem + QLatin1Char('-') + QString::number(number) + name + QStringLiteral(".png");
}

// Takes the request by value, so it lives in the coroutine frame and stays valid across the
// co_await below.
QCoro::Task<Result> design(Request request)
{
    using namespace CustomAIDesigner;
    Result result;
    const std::optional<CustomWidgetDefinition> read = readWidget(request.source);
    if (!read) {
        result.text = QStringLiteral("no widget in that");
        co_return result;
    }
    result.found = true;
    const CustomWidgetDefinition widget = *read;
    const CustomDesignDetail level = CustomDesignDetails::fromRaw(request.detail)
                                         .value_or(detailLevel(request.wish).value_or(CustomDesignDetail::detailed));

    QElapsedTimer timer;
    timer.start();
    const CustomDesignReport before = inspect(widget);
    const double review = milliseconds(timer);
    Options options;
    options.detail = level;
    timer.restart();
    // This design runs for variants and raw requests too, so the timing line has its number in
    // each case; the timer covers lookFor, build and guarded together.
    const CustomWidgetDefinition designed =
        guarded(widget, before.score, build(widget, request.wish, options, lookFor(widget, request.wish)));
    const double designing = milliseconds(timer);

    QStringList lines{QStringLiteral("timing: review %1 ms · design %2 ms")
                          .arg(review, 0, 'f', 1)
                          .arg(designing, 0, 'f', 1),
                      QStringLiteral("before: ") + QString::number(before.score) + QLatin1Char(' ')
                          + before.findings.join(QStringLiteral("; "))};

    QList<std::pair<QString, CustomWidgetDefinition>> entries;
    if (request.variants) {
        for (const CustomDesignVariant& v : variants(widget, request.wish, level))
            entries.append({v.id, v.widget});
    } else {
        // Refinements build on one another in the order given, each taking the result of the one
        // before. An unrecognised name leaves the entry as it was and adds a line to the report.
        CustomWidgetDefinition current = request.raw ? widget : designed;
        for (const QString& name : request.refine) {
            if (const auto r = CustomRefinements::fromRaw(name))
                current = refine(current, *r, request.wish);
            else
                lines.append(QStringLiteral("unknown refinement ") + name);
        }
        entries.append({QStringLiteral("designed"), current});
    }

    const bool dropping = request.refine.contains(QStringLiteral("lessDetail")) || request.refine.contains(QStringLiteral("compact"));
    result.kept = true;
    for (int i = 0; i < entries.size(); ++i) {
        const auto& [label, entry] = entries[i];
        const CustomDesignReport report = inspect(entry);
        const bool kept = keepsEverything(widget, entry, dropping);
        // One entry that loses data makes the whole result false, whatever later entries report.
        result.kept = result.kept && kept;
        QString line = label + QStringLiteral(": score ") + QString::number(report.score) + QStringLiteral(" · sizes ")
            + sizeList(entry.sizes) + QStringLiteral(" · rows ") + QString::number(entry.allRows().size())
            + QStringLiteral(" · data kept ") + (kept ? QStringLiteral("true") : QStringLiteral("false"));
        if (!report.findings.isEmpty())
            line += QStringLiteral(" · ") + report.findings.join(QStringLiteral("; "));
        lines.append(line);
        if (request.png) {
            const QString path = picturePath(*request.png, i + 1, label, int(entries.size()));
            std::optional<CustomValueBag> values;
            if (!request.offline)
                values = co_await CustomWidgetLab::liveValues(entry);
            // A picture that cannot be written is left out.
            CustomWidgetLab::renderSheet(entry, values, path);
        }
        if (request.json)
            lines.append(entry.fileJSON(false));
    }
    result.text = lines.join(QLatin1Char('\n'));
    co_return result;
}

} // namespace qv::CustomDesignRun
