#pragma once

#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// The program's own showcases: pictures, tours and demo scenes that show
// chosen kinds. A kind takes a place in one by declaring a slot among its
// traits, so shared code never names it and a new kind joins by declaring.
enum class Showcase {
    glassBoard,        // the glass picture's board; `at` is a point
    glassHero,         // the glass hero pictures; `at` is a grid cell
    glassHeroBig,
    glassHeroBest,
    calmDesk,          // the shared board "Calm desk"; `at` is an offset
    lockSamples,       // the lock-screen picture's sample copies
    lockPane,          // copies the lock-screen pane's picture places
    lockIntro,         // the lock-screen introduction, one kind per role (`tag`)
    whatsNewOpens,     // the kind a What's New page's button opens (`tag`: the page)
    whatsNewScene,     // tiles a What's New page draws (`tag`: the page; `figures`: the scale)
    whatsNewRest,      // the "less work at rest" page (`figures`: per cent before, after)
    settingsStart,     // the kind the settings window opens on
    sidebarFavourites, // the sidebar's favourites
    stackDemo,         // the stacks pane's demo stack (`tag` "dragged": the card dragged in)
    appearancePreview, // the appearance pane's preview strip (`tag`: "day" or "night")
    glassLooksStage,   // the large tile on the glass looks stage
    guideSidebar,      // the guide's drawn sidebar rows (`tag`: the row's symbol; `figures`: its red, green, blue)
    configPicture,     // the kind the settings window's picture shows when none is named
};

struct ShowcaseSlot {
    Showcase showcase = Showcase::glassBoard;
    int order = 0;             // place among the showcase's kinds
    QString tag{};             // a role or a page within the showcase
    WidgetSize size = WidgetSize::small;
    QPointF at{};              // a point or a cell, as the showcase reads it
    WidgetSettings settings{}; // the demo settings the kind is shown with
    QList<double> figures{};   // numbers the showcase shows with the kind
};

struct ShowcaseEntry {
    QString kind;
    ShowcaseSlot slot;
};

namespace WidgetShowcase {

// The slots every catalogue kind declares in `showcase` (with `tag`, when one
// is given), built kinds and the model's table alike, in slot order.
QList<ShowcaseEntry> cast(Showcase showcase, const QString& tag = {});
// Just the kinds of cast(), in the same order.
QStringList kinds(Showcase showcase, const QString& tag = {});
// The first kind in `showcase` with `tag`, else an empty text.
QString kindFor(Showcase showcase, const QString& tag = {});

// The settings the kind's traits give its boards and store pictures, or its
// films; none when it gives none, so the tile draws its defaults.
std::optional<WidgetSettings> pictureSettings(const QString& kind);
std::optional<WidgetSettings> filmSettings(const QString& kind);
// The kind the store edition shows in a place of `size` held by `kind`.
QString storeKind(const QString& kind, WidgetSize size);

} // namespace WidgetShowcase

} // namespace qv
