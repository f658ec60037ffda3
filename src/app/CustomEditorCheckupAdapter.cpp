/*
 * Connects the custom widget editor to the checkup, the designer, the looks and the palette,
 * translating between the editor's own types and theirs. Installing writes pointers and functions
 * into the shared editor services, and the editor's calls then come back through this adapter or
 * the stateless designer. Results travel the other way, from the checkup's signal to the onResults
 * callback. The shared services hold a plain pointer to the adapter, so it withdraws itself on
 * destruction.
 */
#include "CustomEditorCheckupAdapter.h"

#include "CustomDrawing.h"
#include "custom/designer/CustomAIDesigner.h"
#include "custom/view/CustomCheckup.h"
#include "custom/view/CustomLooks.h"
#include "custom/view/CustomPalette.h"
#include "host/ViewEnvironment.h"

#include <QCoro/QCoroTask>

namespace qv {

namespace {

CustomDesignDetail designDetail(CustomEditorDesign::Detail d)
{
    // There is no default case: detailed leaves the switch and shares the final return with any
    // value outside the enumerators.
    switch (d) {
    case CustomEditorDesign::Detail::simple: return CustomDesignDetail::simple;
    case CustomEditorDesign::Detail::rich: return CustomDesignDetail::rich;
    case CustomEditorDesign::Detail::detailed: break;
    }
    return CustomDesignDetail::detailed;
}

// Maps the editor's refinements one to one. A new enumerator needs its own case here, or it falls
// through to nicer.
CustomRefinement designRefinement(CustomEditorDesign::Refinement r)
{
    using R = CustomEditorDesign::Refinement;
    switch (r) {
    case R::nicer: return CustomRefinement::nicer;
    case R::moreDetail: return CustomRefinement::moreDetail;
    case R::lessDetail: return CustomRefinement::lessDetail;
    case R::biggerNumbers: return CustomRefinement::biggerNumbers;
    case R::addChart: return CustomRefinement::addChart;
    case R::addIcons: return CustomRefinement::addIcons;
    case R::compact: return CustomRefinement::compact;
    case R::colorful: return CustomRefinement::colorful;
    case R::calm: return CustomRefinement::calm;
    }
    return CustomRefinement::nicer;
}

// The improve card's designer: the rule-based custom widget designer.
class RuleDesigner : public CustomEditorDesigner {
public:
    QList<CustomEditorDesign::Variant> variants(const CustomWidgetDefinition& widget, const QString& wish,
                                                CustomEditorDesign::Detail detail) const override
    {
        QList<CustomEditorDesign::Variant> out;
        // Copies the fields one by one, keeping the designer's order, so the editor's variant type
        // needs no knowledge of the designer's.
        for (const CustomDesignVariant& v : CustomAIDesigner::variants(widget, wish, designDetail(detail)))
            out << CustomEditorDesign::Variant{v.id, v.title, v.widget};
        return out;
    }
    CustomWidgetDefinition refine(const CustomWidgetDefinition& widget, CustomEditorDesign::Refinement by,
                                  const QString& wish) const override
    {
        return CustomAIDesigner::refine(widget, designRefinement(by), wish);
    }
    CustomEditorDesign::Report inspect(const CustomWidgetDefinition& widget) const override
    {
        const CustomDesignReport r = CustomAIDesigner::inspect(widget);
        return CustomEditorDesign::Report{r.score, r.findings, r.fixable};
    }
    CustomWidgetDefinition fixed(const CustomWidgetDefinition& widget) const override { return CustomAIDesigner::fixed(widget); }
};

} // namespace

const CustomEditorDesigner& CustomEditorCheckupAdapter::designer()
{
    // Created on first use and kept until the program ends, so the address stored in the shared
    // services doesn't depend on any adapter. It has no fields, so all callers can share it.
    static const RuleDesigner designer;
    return designer;
}

CustomEditorCheckupAdapter::CustomEditorCheckupAdapter(CustomWidgetRuntime* runtime)
{
    CustomWidgetCheckup::Services services;
    services.runtime = runtime;
    m_checkup = std::make_unique<CustomWidgetCheckup>(services);
    // onResults is tested each time the signal arrives, so it may be set or replaced after
    // construction. The checkup is also the connection's context and belongs to this adapter, so
    // the captured pointer is not used after the checkup is gone.
    QObject::connect(m_checkup.get(), &CustomWidgetCheckup::resultsChanged, m_checkup.get(), [this](const QUuid& id) {
        if (onResults)
            onResults(id);
    });
}

CustomEditorCheckupAdapter::~CustomEditorCheckupAdapter()
{
    // The destructor's body runs before the members are destroyed, so the shared services let go
    // of this adapter while its checkup still exists.
    uninstall(this);
}

// Flattens the checkup's result into the editor's summary: sources keep their address, state and
// message, while each problem shrinks to its one line of text. An id without a result gives
// nullopt, which differs from a summary still marked as running.
std::optional<CustomCheckSummary> CustomEditorCheckupAdapter::result(const QUuid& id) const
{
    const std::optional<CustomWidgetCheckup::Result> r = m_checkup->result(id);
    if (!r)
        return std::nullopt;
    CustomCheckSummary s;
    s.running = r->running;
    s.fresh = r->fresh;
    s.checked = r->checked;
    s.note = r->note;
    s.repairs = r->repairs;
    for (const CustomWidgetCheckup::SourceLine& line : r->sources)
        s.sources << CustomCheckSource{line.url, line.ok, line.message};
    for (const CustomWidgetDoctor::Problem& p : r->problems)
        s.problems << p.line();
    return s;
}

void CustomEditorCheckupAdapter::noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note)
{
    m_checkup->noteImport(id, repairs, note);
}

// Both parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once the caller moves on while the check is suspended. They are then moved into the
// checkup's own task.
QCoro::Task<CustomWidgetDefinition> CustomEditorCheckupAdapter::run(CustomWidgetDefinition definition, Theme theme)
{
    CustomWidgetCheckup* checkup = m_checkup.get();
    co_return co_await checkup->run(std::move(definition), std::move(theme));
}

QString CustomEditorCheckupAdapter::fixRequest(const CustomWidgetDefinition& definition) const
{
    return m_checkup->fixRequest(definition);
}

// Overwrites whatever was installed before, so the latest adapter wins. The runtime is stored as a
// plain pointer and must stay alive until uninstall.
void CustomEditorCheckupAdapter::install(CustomWidgetRuntime* runtime)
{
    CustomEditorServices& s = CustomEditorServices::shared();
    s.runtime = runtime;
    s.checkup = this;
    s.designer = &designer();
    CustomDrawing::install(runtime);
    s.looks = [] {
        QList<CustomEditorLook> out;
        for (const CustomLook& look : CustomLooks::all())
            out << CustomEditorLook{look.id, look.title, look.background, look.accent};
        return out;
    };
    s.applyLook = [](const QString& id, const CustomWidgetDefinition& d) {
        const std::optional<CustomLook> look = CustomLooks::named(id);
        // An unknown look id returns the definition unchanged.
        return look ? CustomLooks::apply(*look, d) : d;
    };
    s.paletteColor = [](const std::optional<QString>& word, const QColor& accent, const Theme& theme) {
        return CustomPalette::color(word, accent, theme, false);
    };
    s.paletteLabel = [](const QString& word) { return CustomPalette::label(word); };
}

void CustomEditorCheckupAdapter::uninstall(const CustomEditorCheckupAdapter* adapter)
{
    CustomEditorServices& s = CustomEditorServices::shared();
    // Clears the services only if they still point to this adapter. If A is installed and then B,
    // destroying A leaves B's checkup, runtime and drawing hooks in place.
    if (s.checkup == adapter) {
        s.checkup = nullptr;
        s.runtime = nullptr;
        s.designer = nullptr;
        // The look and palette functions stay set; they capture nothing, so they don't refer to
        // the adapter or the runtime.
        CustomDrawing::uninstall();
    }
}

} // namespace qv
