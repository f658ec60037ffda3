/*
 * Starts a desktop placement session for a copy of a widget instance and, separately, commits such
 * a copy to the grid. begin() turns away kinds that can't be placed, makes sure failures get
 * reported, then hands the session a callback that pairs the copy with the chosen corner. begin()
 * never calls add() itself: the caller's callback receives the copy and corner that add() needs.
 */
#include "WidgetPlacementStart.h"

#include "desktop/DesktopPlacement.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

#include <QMessageBox>

namespace qv::WidgetPlacementStart {

namespace {

// A placement that ends without a tile says why, over the window it began in.
void explainFailures()
{
    // Guards against one more connection per begin() call; after three sessions a single failure
    // would otherwise open three boxes.
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&DesktopPlacement::shared(), &DesktopPlacement::failed, [](const QString& why, QWidget* source) {
        // show() returns at once, so the box must live on the heap and delete itself on closing.
        auto* box = new QMessageBox(source);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("PlacementFailed"));
        box->setIcon(QMessageBox::Information);
        const QString title = L(QStringLiteral("placement.failedTitle"), QStringLiteral("The widget was not placed"));
        box->setWindowTitle(title);
        box->setText(title);
        box->setInformativeText(why);
        box->setTextFormat(Qt::PlainText);
        box->setStandardButtons(QMessageBox::Ok);
        box->show();
        box->raise();
        box->activateWindow();
    });
}

} // namespace

bool begin(const WidgetInstance& instance, GridStore& grid, ThemeStore& theme, const QPointF& at, bool dragging,
           Placed placed)
{
    if (!WidgetRegistry::definition(instance.kind))
        return false;
    // At a limit of 3, a count of 3 is refused already. Both refusals return before any session
    // starts, so no failure box appears.
    if (grid.instanceCount(instance.kind) >= WidgetRegistry::maxInstances(instance.kind))
        return false;
    explainFailures();
    // The session places the copy taken now, whatever the page changes meanwhile.
    const WidgetInstance copy = instance;
    return DesktopPlacement::shared().begin(copy, grid, theme, at, dragging,
                                            [copy, placed = std::move(placed)](const QPointF& topLeft) {
                                                if (placed)
                                                    placed(copy, topLeft);
                                            });
}

std::optional<WidgetInstance> add(GridStore& grid, const WidgetInstance& copy, const QPointF& origin)
{
    auto added = grid.addFree(copy.kind, copy.size, copy.settings.value_or(WidgetSettings{}), origin);
    // The id comes from the instance the store returned, not from the copy.
    if (added)
        grid.highlight(added->id);
    return added;
}

} // namespace qv::WidgetPlacementStart
