/*
 * Keeps one table of the settings pages, from which their stored names, titles and symbols are
 * answered, and builds the widget for a page. shown() decides which page applies from the mode, a
 * forced page, an override and the stored text. makeSettingsPage() then picks the view class and
 * hands it what it needs from the context. A new page needs both a table row and a case in that
 * switch.
 */
#include "SettingsPages.h"

#include "MoreSettingsView.h"

#include "settings/Localization.h"
#include "ui/appearance/AppearanceSettingsView.h"
#include "ui/kit/UIStyle.h"
#include "ui/layouts/LayoutProfilesPane.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

struct PageRow {
    SettingsPage page;
    const char* raw;
    const char* key;
    const char* english;
    const char* symbol;
};

// Row order is the order all() returns. The second column is the text fromRaw() accepts, so
// changing one makes an already stored value unknown, and shown() then falls back to Look.
constexpr PageRow kPages[] = {
    {SettingsPage::look, "look", "settings.page.look", "Look", "paintpalette"},
    {SettingsPage::desktop, "desktop", "settings.page.desktop", "Desktop", "menubar.dock.rectangle"},
    {SettingsPage::layouts, "layouts", "settings.page.layouts", "Layouts", "rectangle.3.group"},
    {SettingsPage::app, "app", "settings.page.app", "App", "gearshape"},
    {SettingsPage::more, "more", "settings.page.more", "More", "ellipsis.circle"},
};

const PageRow& row(SettingsPage page)
{
    for (const PageRow& r : kPages)
        if (r.page == page)
            return r;
    // A value outside the table gets the Look row, so the returned reference is valid for any
    // input.
    return kPages[0];
}


} // namespace

namespace SettingsPages {

QList<SettingsPage> all()
{
    QList<SettingsPage> pages;
    for (const PageRow& r : kPages)
        pages << r.page;
    return pages;
}

QString raw(SettingsPage page) { return QString::fromLatin1(row(page).raw); }

std::optional<SettingsPage> fromRaw(const QString& text)
{
    for (const PageRow& r : kPages)
        if (text == QLatin1String(r.raw))
            return r.page;
    return std::nullopt;
}

QString title(SettingsPage page) { return L(QString::fromLatin1(row(page).key), QString::fromLatin1(row(page).english)); }

QString symbol(SettingsPage page) { return QString::fromLatin1(row(page).symbol); }

std::optional<SettingsPage> overrideFrom(const QString& variable) { return fromRaw(variable); }

std::optional<SettingsPage> snapshotOverride()
{
    // The static is filled on the first call, so later changes to the environment have no effect.
    // An unset or unknown value gives no override.
    static const std::optional<SettingsPage> page = overrideFrom(qEnvironmentVariable("QVX_SETTINGS_PAGE"));
    return page;
}

// With "app" stored, no forced page and an override of more, a capture shows More while the live
// window shows App.
SettingsPage shown(bool embedInScroll, std::optional<SettingsPage> snapshotPage, std::optional<SettingsPage> override,
                   const QString& stored)
{
    const SettingsPage remembered = fromRaw(stored).value_or(SettingsPage::look);
    if (embedInScroll)
        return remembered;
    if (snapshotPage)
        return *snapshotPage;
    if (override)
        return *override;
    return remembered;
}

} // namespace SettingsPages

QWidget* makeSettingsPage(SettingsPage page, const SettingsPageContext& context)
{
    // There is no default case, so compilers that check enum switches can report a page left out
    // here.
    switch (page) {
    case SettingsPage::desktop:
        return new GeneralPane(GeneralPane::Section::desktop, context.general, context.chrome);
    case SettingsPage::app:
        return new GeneralPane(GeneralPane::Section::app, context.general, context.chrome);
    case SettingsPage::more:
        return new MoreSettingsView({context.general.theme, context.general.settings, context.general.grid,
                                     context.general.showAgentRow, context.general.runningSplit},
                                    context.chrome, context.lazy);
    case SettingsPage::look:
        return AppearanceSettingsView::forPage(context);
    case SettingsPage::layouts:
        return LayoutProfilesPane::makePage(context.chrome, context.general.live);
    }
    return nullptr;
}

} // namespace qv
