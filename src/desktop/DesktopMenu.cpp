/*
 * Builds a tile's menu and carries out what is picked. Each item holds an action name and a list
 * of strings; when triggered, both go to performMenuAction(), which checks them before it touches
 * the theme, the grid, the stacks or the drag. The two sides share nothing but these strings, so
 * names, the number of strings and their order must be changed in both places. Locking treats a
 * stack as one tile, and a plain click takes a separate path.
 */
#include "desktop/DesktopMenu.h"

#include "desktop/DesktopController.h"

#include "desktop/DesktopLog.h"
#include "desktop/PanelState.h"
#include "model/WidgetAction.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

#include <QActionGroup>
#include <QMenu>

namespace qv {

namespace {

// Locking writes this setting and unlocking removes it, so an unlocked tile has no entry.
const QString kLocked = QStringLiteral("locked");

// The controller is the items' context: their actions end with it.
QAction* addItem(QMenu* menu, DesktopController* controller, const QString& title, const QString& action,
                 const QStringList& data, std::optional<bool> checked = std::nullopt)
{
    QAction* item = menu->addAction(title);
    item->setData(data);
    // Without a value the item is a plain command; false still makes it checkable, only not
    // ticked.
    if (checked) {
        item->setCheckable(true);
        item->setChecked(*checked);
    }
    // The data are read from the item when it is triggered, while the action name is copied into
    // the handler.
    QObject::connect(item, &QAction::triggered, controller,
                     [controller, action, item] { controller->menu().performMenuAction(action, item->data()); });
    return item;
}

} // namespace

DesktopMenu::DesktopMenu(DesktopController& desktop)
    : m_desktop(desktop)
{
}

bool DesktopMenu::isLocked(const QUuid& id) const
{
    const auto i = m_desktop.instance(id);
    if (!i)
        return false;
    // Outside a stack the tile's own setting decides; inside one, the first locked card found
    // settles it for all.
    if (!i->stackID)
        return i->isLocked();
    for (const WidgetInstance& m : m_desktop.grid().stackMembers(*i->stackID)) {
        if (m.isLocked())
            return true;
    }
    return false;
}

QMenu* DesktopMenu::contextMenu(const QUuid& id)
{
    DesktopController* const desktop = &m_desktop;
    const GridStore& grid = m_desktop.grid();
    const ThemeStore& theme = m_desktop.theme();
    auto* menu = new QMenu;
    const auto i = m_desktop.instance(id);
    const auto definition = i ? WidgetRegistry::definition(i->kind) : nullptr;
    // A kind without a registered definition gets the empty menu too, since the sizes offered come
    // from the definition.
    if (!i || !definition)
        return menu;
    const QString idText = uuidText(id);
    qCInfo(lcDesktop, "The tile menu opens for a %s tile.", qPrintable(i->kind));
    addItem(menu, desktop, L(QStringLiteral("widget.settings"), QStringLiteral("Widget Settings…")),
            QStringLiteral("openWidgetSettings"), {idText, i->kind});
    menu->addSeparator();
    QMenu* sizes = menu->addMenu(L(QStringLiteral("widget.size"), QStringLiteral("Size")));
    for (WidgetSize size : definition->metadata.allowedSizes)
        addItem(sizes, desktop, label(size), QStringLiteral("setWidgetSize"), {idText, rawValue(size)}, size == i->size);
    QMenu* glass = menu->addMenu(L(QStringLiteral("widget.glass"), QStringLiteral("Glass")));
    // Liquid is asked first, so it wins the tick if clear holds as well; frosted is what remains.
    // The words must equal the names in the table below.
    const QString current = theme.glassLiquid() ? QStringLiteral("liquid")
        : theme.glassClear()                    ? QStringLiteral("clear")
                                                : QStringLiteral("frosted");
    const std::pair<const char*, const char*> looks[] = {
        {"frosted", "Frosted"}, {"clear", "Clear"}, {"liquid", "Liquid"}};
    // Each name serves three ends: "clear" completes the text key "appearance.clear", travels as
    // the item's data and is compared with the current look. No tile id goes along, because the
    // look is set on the theme.
    for (const auto& [name, english] : looks) {
        addItem(glass, desktop, L(QStringLiteral("appearance.") + QLatin1String(name), QString::fromLatin1(english)),
                QStringLiteral("setGlassStyle"), {QString::fromLatin1(name)}, current == QLatin1String(name));
    }
    addItem(menu, desktop, L(QStringLiteral("widget.lock"), QStringLiteral("Lock Position")),
            QStringLiteral("toggleLock"), {idText}, isLocked(id));
    // The items for the whole stack carry the stack's id, whereas Remove from Stack carries the
    // tile's own. performMenuAction() parses both the same way and cannot tell them apart.
    if (i->stackID) {
        const QString stackText = uuidText(*i->stackID);
        menu->addSeparator();
        addItem(menu, desktop, L(QStringLiteral("stack.showNext"), QStringLiteral("Show Next")),
                QStringLiteral("showNextInStack"), {stackText});
        QMenu* rotate = menu->addMenu(L(QStringLiteral("stack.rotateEvery"), QStringLiteral("Rotate Every")));
        const qint64 seconds = grid.stackSeconds(*i->stackID);
        // Zero stands for no rotation. A stored interval outside these four, such as 10, leaves
        // every entry unticked.
        for (int interval : {0, 4, 8, 15}) {
            const QString title = interval == 0 ? L(QStringLiteral("common.off"), QStringLiteral("Off"))
                                                : QString::number(interval) + QStringLiteral(" s");
            addItem(rotate, desktop, title, QStringLiteral("setStackRotate"), {stackText, QString::number(interval)},
                    seconds == interval);
        }
        // The item does not carry the wanted state; the action inverts whatever the store holds
        // when it runs.
        QAction* smart = addItem(menu, desktop, L(QStringLiteral("stack.smart"), QStringLiteral("Smart Rotation")),
                                 QStringLiteral("toggleStackSmart"), {stackText}, grid.stackIsSmart(*i->stackID));
        smart->setToolTip(L(QStringLiteral("stack.smart.help"),
                            QStringLiteral("Brings the right card forward: the calendar before a meeting, music "
                                           "when it starts, a running timer, headphones that are nearly empty.")));
        addItem(menu, desktop, L(QStringLiteral("stack.unstack"), QStringLiteral("Remove from Stack")),
                QStringLiteral("unstackWidget"), {idText});
    }
    menu->addSeparator();
    addItem(menu, desktop, L(QStringLiteral("widget.removeWidget"), QStringLiteral("Remove Widget")),
            QStringLiteral("removeWidget"), {idText});
    return menu;
}

bool DesktopMenu::performMenuAction(const QString& action, const QVariant& data)
{
    GridStore& grid = m_desktop.grid();
    // Items made by addItem() always carry a string list; any other type, or an empty list, is
    // refused before a store is touched.
    if (data.typeId() != QMetaType::QStringList)
        return false;
    const QStringList items = data.toStringList();
    if (items.isEmpty())
        return false;
    // Parsed here but tested only after the glass action, whose first string is a look's name and
    // not an id.
    const std::optional<QUuid> first = uuidFromText(items.first());
    if (action == QLatin1String("setGlassStyle")) {
        if (items.size() != 1)
            return false;
        const QString& name = items.first();
        if (name == QLatin1String("frosted"))
            m_desktop.theme().setGlassStyle(GlassStyle::frosted);
        else if (name == QLatin1String("clear"))
            m_desktop.theme().setGlassStyle(GlassStyle::clear);
        else if (name == QLatin1String("liquid"))
            m_desktop.theme().setGlassStyle(GlassStyle::liquid);
        else
            return false;
        return true;
    }
    // From here on every action needs an id, of a tile or of a stack depending on the action.
    if (!first)
        return false;
    const QUuid id = *first;
    if (action == QLatin1String("openWidgetSettings")) {
        if (items.size() != 2)
            return false;
        // Only announces the wish; the settings are opened by whoever listens to the controller.
        emit m_desktop.editWidgetRequested(id, items[1]);
        return true;
    }
    if (action == QLatin1String("setWidgetSize")) {
        if (items.size() != 2)
            return false;
        const std::optional<WidgetSize> size = widgetSizeFromRaw(items[1]);
        if (!size)
            return false;
        // The answer concerns the data, not the effect: a valid size returns true even when the
        // grid declines the resize.
        if (grid.resizeDesktopWidget(id, *size)) {
            // A stacked tile is not pushed aside.
            if (const auto i = m_desktop.instance(id); i && !i->stackID) {
                // After the pass the resize starts, so the panel has its new size.
                DesktopController* const desktop = &m_desktop;
                // Queued calls run in the order they were posted. The outer one comes after the
                // pass posted by the resize, and the inner one after anything that pass posted
                // itself. Pushing straight away would measure the old frame.
                QMetaObject::invokeMethod(
                    desktop,
                    [desktop, id] {
                        QMetaObject::invokeMethod(
                            desktop,
                            [desktop, id] {
                                // Looked up again because the tile may have been removed or
                                // stacked in the meantime.
                                if (const auto now = desktop->instance(id); now && !now->stackID && desktop->panel(id))
                                    desktop->drag().pushOutOfOverlap(id);
                            },
                            Qt::QueuedConnection);
                    },
                    Qt::QueuedConnection);
            }
        }
        return true;
    }
    if (action == QLatin1String("toggleLock")) {
        const auto i = m_desktop.instance(id);
        if (!i)
            return false;
        // Decided once, before any card is written. If one card of three is locked, the stack
        // counts as locked, so the toggle unlocks all three; the next one locks all three.
        const bool lock = !isLocked(id);
        QList<QUuid> targets;
        if (i->stackID) {
            for (const WidgetInstance& m : grid.stackMembers(*i->stackID))
                targets.append(m.id);
        } else {
            targets.append(id);
        }
        // The ids were gathered first, so the updates do not run while the members are being
        // walked.
        for (const QUuid& t : targets) {
            grid.updateInstance(t, [lock](WidgetInstance& w) {
                if (lock) {
                    w.setSetting(kLocked, QStringLiteral("1"));
                } else if (w.settings) {
                    w.settings->remove(kLocked);
                    // An emptied map is dropped altogether, so the tile looks the same as one that
                    // never had settings.
                    if (w.settings->isEmpty())
                        w.settings.reset();
                }
            });
        }
        return true;
    }
    if (action == QLatin1String("showNextInStack")) {
        // The id is the stack's here, as it is for the rotation and smart actions below.
        m_desktop.stacks().step(id, 1);
        return true;
    }
    if (action == QLatin1String("setStackRotate")) {
        if (items.size() != 2)
            return false;
        bool ok = false;
        // Wants a bare decimal number: "8" gives 8, while the menu title "8 s" would be refused.
        // That is why the item carries the number apart from its title.
        const qint64 seconds = items[1].toLongLong(&ok, 10);
        if (!ok)
            return false;
        grid.setStackSeconds(id, seconds);
        return true;
    }
    if (action == QLatin1String("toggleStackSmart")) {
        grid.setStackSmart(id, !grid.stackIsSmart(id));
        return true;
    }
    if (action == QLatin1String("unstackWidget")) {
        // Takes the tile's id, unlike the other stack actions.
        grid.removeFromStack(id);
        return true;
    }
    if (action == QLatin1String("removeWidget")) {
        grid.remove(id);
        return true;
    }
    return false;
}

bool DesktopMenu::plainClick(const QUuid& id)
{
    const auto i = m_desktop.instance(id);
    if (!i)
        return false;
    // Kinds that take typing need the click for themselves, so no action is run for them.
    if (WidgetRegistry::traits(i->kind).takesTyping)
        return false;
    // The action depends on the kind together with the tile's own settings, so two tiles of one
    // kind can open different things; with none, the click is reported as unused.
    const auto action = WidgetAction::resolved(i->kind, i->settings);
    if (!action)
        return false;
    WidgetAction::run(WidgetAction::toString(action->kind), action->target);
    return true;
}

} // namespace qv
