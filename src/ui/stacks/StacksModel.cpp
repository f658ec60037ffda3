/*
 * Supplies the texts, symbols and colours of the stacks page and looks up the members of one
 * focused stack. The step and rule lists are static and need no grid, while the member list is
 * read from the grid on each call and joined with the registry for a name and symbol. No list is
 * kept here, so a view that hears membersChanged has to call members() again.
 */
#include "ui/stacks/StacksModel.h"

#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/LocalizedStringCache.h"

namespace qv {

namespace {

// The English text has to be decoded as UTF-8: it holds characters such as × and ‹ › that a
// Latin-1 reading would garble.
QString stacksText(const char* key, const char* english)
{
    return LocalizedStringCache::string(QString::fromLatin1(key), QString::fromUtf8(english));
}

QColor stacksRgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

} // namespace

QList<StacksModel::Step> StacksModel::steps()
{
    return {
        {1, QStringLiteral("hand.draw.fill"), stacksRgb(0.25, 0.6, 1.0), stacksText("stacks.step1.title", "Drag"),
         stacksText("stacks.step1", "Drag one widget on top of another on your desktop.")},
        {2, QStringLiteral("square.stack.3d.up.fill"), stacksRgb(0.62, 0.4, 0.95), stacksText("stacks.step2.title", "Merge"),
         stacksText("stacks.step2", "They merge into a single slot, with one widget on show at a time.")},
        {3, QStringLiteral("chevron.left.chevron.right"), stacksRgb(0.2, 0.8, 0.55), stacksText("stacks.step3.title", "Flick through"),
         stacksText("stacks.step3", "Hover the tile and use the ‹ › arrows to flick through; the dots show where you are.")},
        {4, QStringLiteral("arrow.triangle.2.circlepath"), stacksRgb(0.98, 0.62, 0.2), stacksText("stacks.step4.title", "Rotate"),
         stacksText("stacks.step4", "Right-click for “Show Next” and “Rotate Every” to switch automatically.")},
    };
}

QList<StacksModel::Step> StacksModel::rules()
{
    // Rules carry id 0 because they are shown without a number; StacksPane::stepCard reads the id
    // only for numbered cards.
    return {
        {0, QStringLiteral("rectangle.on.rectangle"), stacksRgb(0.25, 0.6, 1.0), stacksText("stacks.rule.sameSize.title", "Same size only"),
         stacksText("stacks.rule.sameSize.body",
              "A 3×2 stacks with another 3×2, never with a 2×2. Mixed sizes would leave the smaller widget rattling "
              "around inside the bigger slot, so they’re pushed apart instead.")},
        {0, QStringLiteral("square.dashed"), stacksRgb(0.2, 0.8, 0.55), stacksText("stacks.rule.noOverlap.title", "Never overlapping"),
         stacksText("stacks.rule.noOverlap",
              "Widgets never overlap otherwise. Drop a tile on a neighbour it can’t stack with and it slides to the "
              "nearest free spot.")},
    };
}

StacksModel::StacksModel(GridStore* grid, std::optional<QUuid> focusedStack, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_focusedStack(focusedStack)
{
    // Every layout change is passed on, whether or not it touched the focused stack. With a null
    // grid nothing is connected and members() stays empty.
    if (grid)
        connect(grid, &GridStore::layoutChanged, this, &StacksModel::membersChanged);
}

QList<StacksModel::Member> StacksModel::members() const
{
    QList<Member> out;
    // m_grid is a QPointer and turns null once the grid is destroyed, so a model that outlives its
    // grid gives an empty list.
    if (!m_focusedStack || !m_grid)
        return out;
    for (const WidgetInstance& member : m_grid->stackMembers(*m_focusedStack)) {
        const WidgetDefinitionPtr definition = WidgetRegistry::definition(member.kind);
        if (!definition)
            continue; // a kind the registry no longer knows is left out
        out.append({member, definition->metadata.displayName, definition->metadata.symbol});
    }
    return out;
}

} // namespace qv
