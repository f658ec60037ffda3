#include "CustomWidgetLab.h"

#include "custom/planner/CustomAIPlanCompose.h"
#include "custom/planner/CustomAIPlanReading.h"
#include "custom/runtime/CustomDoctor.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "model/WidgetSize.h"

#include <QCoro/QCoroTask>
#include <memory>

namespace qv::CustomWidgetLab {

QCoro::Task<PlanRun> plan(QString answer, QString wish, std::optional<QString> png, CustomSourceProbe* probe)
{
    const auto read = CustomAIPlan::read(answer);
    if (!read)
        co_return PlanRun{QStringLiteral("no plan in that"), false};
    std::unique_ptr<CustomSourceProbe> own;
    if (!probe) {
        own = std::make_unique<CustomSourceProbe>();
        probe = own.get();
    }
    const auto composed =
        co_await CustomAIPlan::compose(*read, wish, QDateTime::currentDateTime(), CustomAIPlan::probeFetch(*probe));
    if (!composed)
        co_return PlanRun{QStringLiteral("nothing of the plan could be built"), false};
    const CustomWidgetDefinition& widget = composed->widget;
    QStringList sizes;
    for (WidgetSize size : widget.sizes)
        sizes.append(rawValue(size));
    const qsizetype sources = (widget.source ? 1 : 0) + (widget.extraSources ? widget.extraSources->size() : 0);
    QStringList lines{QStringLiteral("widget: %1 · sizes %2 · %3 rows · %4 sources")
                          .arg(widget.name, sizes.join(QLatin1Char(',')))
                          .arg(widget.rows.size())
                          .arg(sources)};
    for (const QString& m : composed->missing)
        lines.append(QStringLiteral("MISSING: ") + m);
    for (const QString& l : composed->leftOut)
        lines.append(QStringLiteral("LEFT OUT: ") + l);
    for (const QString& n : composed->notes)
        lines.append(QStringLiteral("note: ") + n);
    for (const CustomWidgetIssue& issue : widget.issues())
        lines.append(QStringLiteral("ISSUE: ") + issue.message());
    const CustomValueBag values = co_await liveValues(widget, probe);
    for (const CustomWidgetDoctor::Problem& problem : CustomWidgetDoctor::examine(widget, values).problems)
        lines.append(QStringLiteral("PROBLEM: ") + problem.line());
    if (png)
        renderSheet(widget, values, *png);
    lines.append(widget.fileJSON(false));
    co_return PlanRun{lines.join(QLatin1Char('\n')), true};
}

} // namespace qv::CustomWidgetLab
