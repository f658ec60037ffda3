#include "CustomWidgetLab.h"

#include "custom/runtime/CustomDoctor.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "custom/templates/CustomWidgetTemplates.h"

#include <QCoroTask>
#include <QDateTime>
#include <cmath>
#include <memory>

namespace qv::CustomWidgetLab {

namespace {

const QString kIndent = QStringLiteral("         ");

int declaredSources(const CustomWidgetDefinition& widget)
{
    return (widget.source ? 1 : 0) + (widget.extraSources ? int(widget.extraSources->size()) : 0);
}

int percent(double share) { return std::isfinite(share) ? int(std::lround(share * 100)) : 0; }

} // namespace

QCoro::Task<TemplateReport> checkTemplates(QList<Candidate> candidates, std::optional<QString> only,
                                           std::optional<QString> pictureFolder, CustomSourceProbe* probe)
{
    std::unique_ptr<CustomSourceProbe> own;
    if (!probe) {
        own = std::make_unique<CustomSourceProbe>();
        probe = own.get();
    }
    TemplateReport out;
    QStringList lines;
    for (const Candidate& candidate : candidates) {
        if (only && candidate.id != *only)
            continue;
        const CustomWidgetDefinition widget = candidate.make().sanitized();
        QStringList details;
        for (const CustomWidgetIssue& issue : widget.issues())
            details.append(issue.message());
        CustomValueBag values = CustomValueBag::preview(QDateTime::currentDateTime());
        values.data.reset();
        values.named.clear();
        for (const CustomSource& source : liveSources(widget)) {
            const CustomSourceProbe::Result result = co_await probe->answer(source, std::nullopt);
            if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&result)) {
                details.append(shownAddress(source.address()) + QStringLiteral(" \u2192 ") + failure->message);
                continue;
            }
            const CustomJSON& answer = std::get<CustomSourceProbe::Answer>(result).json;
            if (source.name)
                values.named.insert(*source.name, answer);
            else
                values.data = answer;
        }
        if (views().pictured)
            values = views().pictured(std::move(values), widget);
        for (const CustomWidgetDoctor::Problem& problem : CustomWidgetDoctor::examine(widget, values).problems)
            details.append(problem.line());
        if (pictureFolder && !pictureFolder->isEmpty())
            renderSheet(widget, values, *pictureFolder + QLatin1Char('/') + candidate.id + QStringLiteral(".png"));

        const bool broken = !details.isEmpty();
        if (broken)
            ++out.broken;
        const int n = declaredSources(widget);
        lines.append(QStringLiteral("%1 %2 (%3 source%4)")
                         .arg(broken ? QStringLiteral("BROKEN") : QStringLiteral("ok    "), candidate.id)
                         .arg(n)
                         .arg(n == 1 ? QString() : QStringLiteral("s")));
        for (const QString& detail : details)
            lines.append(kIndent + detail);
        const QList<QSizeF> fills = views().fills ? views().fills(widget, values) : QList<QSizeF>();
        QStringList entries;
        for (qsizetype i = 0; i < widget.sizes.size(); ++i) {
            const QSizeF fill = i < fills.size() ? fills[i] : QSizeF(0, 0);
            entries.append(QStringLiteral("%1 %2\u00d7%3").arg(rawValue(widget.sizes[i])).arg(percent(fill.width())).arg(percent(fill.height())));
        }
        lines.append(kIndent + QStringLiteral("fill: ") + entries.join(QStringLiteral(", ")));
    }
    lines.append(QStringLiteral("%1 broken").arg(out.broken));
    out.text = lines.join(QLatin1Char('\n'));
    co_return out;
}

QCoro::Task<TemplateReport> checkTemplates(std::optional<QString> only, std::optional<QString> pictureFolder,
                                           CustomSourceProbe* probe)
{
    QList<Candidate> candidates;
    for (const CustomWidgetTemplates::Template& t : CustomWidgetTemplates::all())
        candidates.append({t.id, t.make});
    co_return co_await checkTemplates(std::move(candidates), std::move(only), std::move(pictureFolder), probe);
}

} // namespace qv::CustomWidgetLab
