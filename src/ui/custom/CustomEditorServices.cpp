/*
 * Supplies the service set the editor is opened with and a simple built-in designer for redesign,
 * check and repair. The shared set is one mutable instance handed out by reference, so what
 * start-up code stores in it is what later callers see. The design helpers turn enum values into
 * ordered lists, localized titles and symbol names. The designer works on copies of a widget
 * definition: it proposes variants, applies one refinement, scores a definition and fills in what
 * the score reported as fixable. It holds no state, so a single constant instance serves everyone
 * who asks for the basic designer.
 */
#include "CustomEditorServices.h"

#include "settings/Localization.h"

namespace qv {

// The set is built on the first call, and C++ guarantees that this happens once even with several
// threads. Later changes to its members are not synchronized here. The reference stays valid until
// static objects are destroyed at exit.
CustomEditorServices& CustomEditorServices::shared()
{
    static CustomEditorServices services;
    return services;
}

// Written out by hand because C++ cannot enumerate an enum: a new Detail value has to be added
// here as well as in title().
QList<CustomEditorDesign::Detail> CustomEditorDesign::details()
{
    return {Detail::simple, Detail::detailed, Detail::rich};
}

QList<CustomEditorDesign::Refinement> CustomEditorDesign::refinements()
{
    using R = Refinement;
    // The list order is the order callers receive. A new refinement needs an entry here, in
    // title(), in symbol() and, if it is to change anything, in BasicDesigner::refine().
    return {R::nicer, R::moreDetail, R::lessDetail, R::biggerNumbers, R::addChart, R::addIcons, R::compact, R::colorful, R::calm};
}

QString CustomEditorDesign::title(Detail detail)
{
    switch (detail) {
    case Detail::simple: return L(QStringLiteral("custom.design.simple"), QStringLiteral("Simple"));
    case Detail::detailed: return L(QStringLiteral("custom.design.detailed"), QStringLiteral("Detailed"));
    case Detail::rich: return L(QStringLiteral("custom.design.rich"), QStringLiteral("Rich"));
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new enumerator lacks a case.
    return {};
}

QString CustomEditorDesign::title(Refinement refinement)
{
    switch (refinement) {
    case Refinement::nicer: return L(QStringLiteral("custom.refine.nicer"), QStringLiteral("Make it nicer"));
    case Refinement::moreDetail: return L(QStringLiteral("custom.refine.more"), QStringLiteral("More details"));
    case Refinement::lessDetail: return L(QStringLiteral("custom.refine.less"), QStringLiteral("Fewer details"));
    case Refinement::biggerNumbers: return L(QStringLiteral("custom.refine.bigger"), QStringLiteral("Bigger numbers"));
    case Refinement::addChart: return L(QStringLiteral("custom.refine.chart"), QStringLiteral("Add a chart"));
    case Refinement::addIcons: return L(QStringLiteral("custom.refine.icons"), QStringLiteral("Add symbols"));
    case Refinement::compact: return L(QStringLiteral("custom.refine.compact"), QStringLiteral("More compact"));
    case Refinement::colorful: return L(QStringLiteral("custom.refine.colorful"), QStringLiteral("More colour"));
    case Refinement::calm: return L(QStringLiteral("custom.refine.calm"), QStringLiteral("Calmer"));
    }
    return {};
}

QString CustomEditorDesign::symbol(Refinement refinement)
{
    switch (refinement) {
    case Refinement::nicer: return QStringLiteral("wand.and.stars");
    case Refinement::moreDetail: return QStringLiteral("plus.magnifyingglass");
    case Refinement::lessDetail: return QStringLiteral("minus.magnifyingglass");
    case Refinement::biggerNumbers: return QStringLiteral("textformat.size.larger");
    case Refinement::addChart: return QStringLiteral("chart.xyaxis.line");
    case Refinement::addIcons: return QStringLiteral("star.square.on.square");
    case Refinement::compact: return QStringLiteral("rectangle.compress.vertical");
    case Refinement::colorful: return QStringLiteral("paintpalette");
    case Refinement::calm: return QStringLiteral("moon");
    }
    return {};
}

namespace {

// Until the rule-based designer lands: a few honest restyles that keep what
// the widget shows.
class BasicDesigner : public CustomEditorDesigner {
public:
    // The wish text is unnamed and has no influence here. Each variant starts from a fresh copy of
    // the widget, so the styles do not add up. Detail::simple yields two variants, cards and deep;
    // the other levels yield plain as a third.
    QList<CustomEditorDesign::Variant> variants(const CustomWidgetDefinition& widget, const QString&,
                                                CustomEditorDesign::Detail detail) const override
    {
        QList<CustomEditorDesign::Variant> out;
        CustomWidgetDefinition cards = widget;
        for (CustomRow& row : cards.rows)
            row.card = true;
        out.append({QStringLiteral("cards"), L(QStringLiteral("custom.design.cards"), QStringLiteral("Cards")), cards});
        CustomWidgetDefinition dark = widget;
        dark.background = QStringList{QStringLiteral("#1B2A4A"), QStringLiteral("#5B3FA8")};
        out.append({QStringLiteral("deep"), L(QStringLiteral("custom.design.deep"), QStringLiteral("Deep")), dark});
        if (detail != CustomEditorDesign::Detail::simple) {
            CustomWidgetDefinition plain = widget;
            // Clearing the optional values differs from setting them to false or to an empty list:
            // it leaves the choice open.
            plain.background.reset();
            for (CustomRow& row : plain.rows)
                row.card.reset();
            out.append({QStringLiteral("plain"), L(QStringLiteral("custom.design.plain"), QStringLiteral("Plain")), plain});
        }
        return out;
    }
    CustomWidgetDefinition refine(const CustomWidgetDefinition& widget, CustomEditorDesign::Refinement by,
                                  const QString&) const override
    {
        using R = CustomEditorDesign::Refinement;
        // Refinements that share a case label have the same effect. Those without a case return
        // the copy unchanged.
        CustomWidgetDefinition out = widget;
        switch (by) {
        case R::nicer:
        case R::colorful:
            // Replaces any background the widget had; the accent is kept.
            out.background = QStringList{QStringLiteral("#1B2A4A"), QStringLiteral("#5B3FA8")};
            break;
        case R::calm:
            out.background.reset();
            out.accent.reset();
            break;
        case R::compact:
            for (CustomRow& row : out.rows)
                row.card.reset();
            break;
        case R::moreDetail:
        case R::addIcons:
            for (CustomRow& row : out.rows)
                row.card = true;
            break;
        default:
            break;
        }
        return out;
    }
    // Starts at 100 and subtracts for each gap. A widget with rows but without name and sizes
    // scores 100 - 25 - 10 = 65; with all three gaps it scores 25, so the result stays positive.
    CustomEditorDesign::Report inspect(const CustomWidgetDefinition& widget) const override
    {
        CustomEditorDesign::Report r;
        if (widget.name.trimmed().isEmpty()) {
            r.score -= 25;
            r.findings << L(QStringLiteral("custom.editor.finding.name"), QStringLiteral("The widget has no name."));
            r.fixable = true;
        }
        // Leaves fixable alone, because fixed() does not invent rows.
        if (widget.rows.isEmpty()) {
            r.score -= 40;
            r.findings << L(QStringLiteral("custom.editor.finding.empty"), QStringLiteral("The widget shows nothing yet."));
        }
        if (widget.sizes.isEmpty()) {
            r.score -= 10;
            r.findings << L(QStringLiteral("custom.editor.finding.sizes"), QStringLiteral("No size is offered."));
            r.fixable = true;
        }
        return r;
    }
    // Uses the same tests as inspect() for name and sizes, so the two must change together. Values
    // that are already there stay untouched.
    CustomWidgetDefinition fixed(const CustomWidgetDefinition& widget) const override
    {
        CustomWidgetDefinition out = widget;
        if (out.name.trimmed().isEmpty())
            out.name = L(QStringLiteral("custom.untitled"), QStringLiteral("Untitled widget"));
        if (out.sizes.isEmpty())
            out.sizes = {WidgetSize::small, WidgetSize::wide, WidgetSize::large};
        return out;
    }
};

} // namespace

// Callers borrow the instance and must not delete it.
const CustomEditorDesigner& CustomEditorDesigner::basic()
{
    static const BasicDesigner designer;
    return designer;
}

} // namespace qv
