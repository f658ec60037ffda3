#pragma once

#include "ui/window/ConfigSection.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace qv {

// A place in the settings window that a highlight's button opens.
struct ConfigDestination {
    enum class Kind { widget, lockScreen, custom, about, general, appearance, layouts, updates };
    Kind kind = Kind::general;
    QString widgetKind; // for Kind::widget

    static ConfigDestination widget(const QString& kind) { return {Kind::widget, kind}; }
    static ConfigDestination of(Kind kind) { return {kind, {}}; }
    // The section of the same name; a widget destination opens that kind's section.
    ConfigSection section() const;
    bool operator==(const ConfigDestination&) const = default;
};

// A highlight's button: its title (localised) and where it leads; none opens nothing.
struct HighlightAction {
    QString title;
    std::optional<ConfigDestination> destination;
};

// The versioned catalogue of update highlights, in declaration order. The
// case names carry the release they came with.
enum class UpdatePreviewSlide {
    lock226, rest226, window226, show226, textdiff226, favourites226, revenue226,
    ai225, layout225, data225, sun225, football225, colors225, easier225,
    custom224, build224, weather224, sky224, sensors224, radar224, widgets224, glass224, colors224, languages224,
    wishes224, clearGlass, assistant, moreRoom, rainRadar, news, customPlus, moreShortcuts, scrollAndHover, wishes,
    newWidgets, smarter, readable, shortcuts, privacy, workflows, weather, calendar, metrics,
};

namespace UpdatePreviewSlides {
// Every case in declaration order.
const QList<UpdatePreviewSlide>& allCases();
// The highlights of the release the window presents, in page order.
const QList<UpdatePreviewSlide>& current();
// Two highlights of the release before, for users who did not see its What's New.
const QList<UpdatePreviewSlide>& previous();

// The case's name as written in code ("rest226").
QString name(UpdatePreviewSlide slide);
std::optional<UpdatePreviewSlide> fromName(const QString& name);
QString title(UpdatePreviewSlide slide);
// The explanatory text, numbers filled in with the interface locale.
QString detail(UpdatePreviewSlide slide);
HighlightAction action(UpdatePreviewSlide slide);
} // namespace UpdatePreviewSlides

// The fixed pages earlier releases showed; no page list of this release holds
// them, they stay here as data.
enum class WhatsNewFixedPage {
    liquidDark, layered, weatherAhead, roomy, partner, sharp, free, solid, sizes, looks, fixes, wallpaper, widgets,
    look, tidy, glass,
};

struct FixedPageText {
    QString title;
    QString body;
    std::optional<QString> button;                // none: no highlight button
    std::optional<ConfigDestination> destination; // none with a button: the partner page
    QString badge;                                // with its version filled in
};

namespace WhatsNewFixedPages {
const QList<WhatsNewFixedPage>& allCases();
// The case's name as written in code ("liquidDark"); exact names only.
QString name(WhatsNewFixedPage page);
std::optional<WhatsNewFixedPage> fromName(const QString& name);
FixedPageText text(WhatsNewFixedPage page);
// Counted with the release before (their badge names it).
bool isPrevious(WhatsNewFixedPage page);
// The maker's partnership page the partner button opens; the window stays open.
QString partnerURL();
} // namespace WhatsNewFixedPages

// One page of the What's New window: a highlight of the catalogue or a fixed
// page of an earlier release.
class WhatsNewPage {
public:
    WhatsNewPage(UpdatePreviewSlide slide) : m_value(slide) {}
    WhatsNewPage(WhatsNewFixedPage page) : m_value(page) {}

    std::optional<UpdatePreviewSlide> slide() const;
    std::optional<WhatsNewFixedPage> fixed() const;
    QString name() const;
    // A catalogue case or a fixed page by its exact name.
    static std::optional<WhatsNewPage> fromName(const QString& name);
    // Every page by name: the catalogue in order, then the fixed pages.
    static QList<WhatsNewPage> all();
    bool operator==(const WhatsNewPage&) const = default;

private:
    std::variant<UpdatePreviewSlide, WhatsNewFixedPage> m_value;
};

} // namespace qv
