/*
 * Holds the texts and button targets of the What's New pages in two fixed tables, and turns pages
 * into names, translated texts and settings sections and names back into pages. Both tables are
 * read by casting an enum value to an index, so their row order has to match the enum
 * declarations. The rows store translation keys next to the English wording, and the translation
 * happens each time a text is asked for. WhatsNewPage sits on top: it holds a value from one of
 * the two tables and passes each question on to the functions for that table.
 */
#include "UpdatePreviewSlide.h"

#include "WhatsNew.h"
#include "model/WidgetShowcase.h"
#include "settings/Localization.h"

#include <array>

namespace qv {

// Maps the stored kind to the section of the settings window. widgetKind is read for Kind::widget
// alone; the other kinds name a place by themselves and ignore it.
ConfigSection ConfigDestination::section() const
{
    using Section = ConfigSection::Kind;
    // There is no default label, so a compiler with switch warnings turned on can point out a new
    // kind that has no case here.
    switch (kind) {
    case Kind::widget:
        return ConfigSection::widget(widgetKind);
    case Kind::lockScreen:
        return ConfigSection::of(Section::lockScreen);
    case Kind::custom:
        return ConfigSection::of(Section::custom);
    case Kind::about:
        return ConfigSection::of(Section::about);
    case Kind::general:
        return ConfigSection::of(Section::general);
    case Kind::appearance:
        return ConfigSection::of(Section::appearance);
    case Kind::layouts:
        return ConfigSection::of(Section::layouts);
    case Kind::updates:
        return ConfigSection::of(Section::updates);
    }
    // Reached when `kind` holds a value outside the cases above. It gives the function a result on
    // each path and lands on the general page.
    return ConfigSection::of(Section::general);
}

namespace {

using Dest = ConfigDestination;
using DestKind = ConfigDestination::Kind;
using Slide = UpdatePreviewSlide;

// One page of the catalogue. It is an aggregate filled by position, so a field added or moved here
// has to be added or moved in each row as well; several neighbours are all const char*, and the
// compiler would accept them swapped.
struct CatalogueRow {
    // Has to equal the row's own index. catalogueRow looks rows up by position and does not
    // compare this field, while fromName and allCases return it.
    Slide slide;
    // The identifier that name and fromName exchange. It is not translated, and changing it makes
    // fromName miss the old spelling wherever that was kept.
    const char* name;
    // Usually begins with "updatepreview.", but a row may borrow a key from elsewhere: the Text
    // Compare page uses "widget.textdiff.name", the widget's own name.
    const char* titleKey;
    const char* title;
    // Stored in full because it does not follow from titleKey. The Rain Radar page pairs
    // "updatepreview.radar222b" with "updatepreview.radar223.body", and the Weather Dashboard page
    // pairs "updatepreview.weather" with "updatepreview.weatherSizes".
    const char* textKey;
    const char* body;
    // Set in every row of this table, so action reads it without a null check. Several rows share
    // a key, such as "updatepreview.openCustom222"; rows with the same key must also carry the
    // same English label, or the wording would differ from page to page when the English text is
    // used.
    const char* buttonKey;
    const char* button;
    // Empty for the two pages about Shortcuts. They still have a button label, so an empty
    // destination does not mean that there is no button.
    std::optional<Dest> destination;
};

// For rows that name their widget directly. The string is the widget's kind, such as "gitstatus"
// for Git Project or "sports" for Football, and not the title a user sees.
Dest kindDestination(const char* kind) { return Dest::widget(QString::fromLatin1(kind)); }
// The kind that claims this page's button.
Dest openerDestination(const char* page)
{
    // Here the row does not say which widget opens; the showcase data is asked for the kind
    // registered under this page. The string is a lookup key of its own and need not be the page's
    // name: the fixed page named "widgets" asks for "widgets212". Renaming a page and renaming its
    // key are therefore two separate changes.
    return Dest::widget(WidgetShowcase::kindFor(Showcase::whatsNewOpens, QString::fromLatin1(page)));
}
// For rows that open a place in the settings and not a widget's page. Kind::widget does not belong
// here, since no widget kind is passed along.
Dest placeDestination(DestKind kind) { return Dest::of(kind); }

// The catalogue in declaration order. Texts true only on another system have
// this build's own wording under the same keys.
const std::array<CatalogueRow, 43>& catalogueRows()
{
    // Built on the first call and kept until the program ends. Some rows call
    // WidgetShowcase::kindFor while the table is being built, so that function must not lead back
    // here: entering a static's initialisation again from within itself is undefined. The size is
    // part of the type. One row too many does not compile, but one too few does, and leaves a last
    // row with null strings and the enum's zero value, so change the 43 together with the rows.
    static const std::array<CatalogueRow, 43> rows = {{
        {Slide::lock226, "lock226", "updatepreview.lock226", "The lock screen needs far less power", "updatepreview.lock226.body",
         "Weather, Starfield, Moon, Day Progress, Air Quality, Photos and the clocks now move on the lock-screen surface the "
         "way they do on the desktop, and the app only says what to show. In the design's own measurement, made on another "
         "system, the app used %1$.0f %% of one processor core before and %2$.0f %% now. No Linux desktop lets the surface "
         "show over its locked screen, so here it is drawn in pictures and the preview only.",
         "updatepreview.openLock223", "Open Lock Screen", placeDestination(DestKind::lockScreen)},
        {Slide::rest226, "rest226", "updatepreview.rest226", "Less work while nothing changes", "updatepreview.rest226.body",
         "A clock that shows no seconds as digits no longer asks the app for every second: the second hand steps by itself. "
         "Pomodoro counts only while a round runs. "
         "The numbers under the widgets are the design's figures for the share of one processor core each of them used at "
         "rest, before and now, not measurements of this computer.",
         "updatepreview.openClock226", "Open Clock", openerDestination("rest226")},
        {Slide::window226, "window226", "updatepreview.window226", "The settings window in any size", "updatepreview.window226.body",
         "The window now goes down to 800 by 500 points, and the sidebar folds into one column when it gets narrow. Make it "
         "large with the window's maximise button or use full screen with F11: every page stays at a readable width in the "
         "middle. The window opens where and as large as you left it.",
         "whatsnew216.liquid.open", "Open Settings & Design", placeDestination(DestKind::general)},
        {Slide::show226, "show226", "updatepreview.show226", "See how a widget reacts", "updatepreview.show226.body",
         "Every interactive widget has a new button on its page: Show me. A pointer moves over the preview and shows what "
         "the widget answers to, one gesture after the other: click, scroll, point, type or drag. The line of the "
         "Interactive card that it is showing lights up. It is a film, so nothing is clicked for real: no app opens, and "
         "the widget on your desktop and its settings stay as they are. Large widgets now stand in the preview at their "
         "real size.",
         "updatepreview.openCalendar", "Open Calendar", kindDestination("calendar")},
        {Slide::textdiff226, "textdiff226", "widget.textdiff.name", "Text Compare", "updatepreview.textdiff226.body",
         "The new Text Compare widget shows what changed between two texts. Paste or type one text into each side: every "
         "added, removed or changed line is marked, with the changed words inside a line, plus and minus signs and line "
         "numbers, and the result copies as plain text. With the Clipboard widget on the desktop, one click compares the "
         "last two copied items. The texts stay in memory only and are gone when the app quits. It comes in the sizes 4×3 "
         "and 6×4.",
         "updatepreview.openTextdiff226", "Open Text Compare", openerDestination("textdiff226")},
        {Slide::favourites226, "favourites226", "updatepreview.favourites226", "Customer Favourites at the top",
         "updatepreview.favourites226.body",
         "The widget list in the sidebar starts with a new group: Customer Favourites. It holds the ten widgets customers "
         "place most: Clock, Weather, Calendar, System, Activity, Apps, Clipboard, Folder, Drop Zone and Battery. Each "
         "keeps its usual mark, and all of them still stand in their groups below. A search shows every widget once.",
         "updatepreview.openClock226", "Open Clock", openerDestination("favourites226")},
        {Slide::revenue226, "revenue226", "updatepreview.revenue226", "Revenue shows the figures you choose",
         "updatepreview.revenue226.body",
         "Pick what Revenue shows and in which order: sales after refunds, gross volume, the period before, payments, new "
         "customers, the available and the pending balance and the average per day. Choose today, this week, this month, "
         "this year or the last 30 days, and the currency. Two new sizes, 2×2 and 3×1, give the figures more room, and a "
         "click on a figure opens your provider's page or an address you set.",
         "updatepreview.openRevenue226", "Open Revenue", kindDestination("revenue")},
        {Slide::ai225, "ai225", "updatepreview.ai225b", "Widgets with AI, now designed for you", "updatepreview.ai225b.body",
         "Describe a widget in a sentence and it is now laid out like a designer would: a header, cards for every value, "
         "rings, dials and curves where numbers fit, filled in every size. Pick one of three designs, set the detail from "
         "simple to rich, and improve it with one click: nicer, more details, bigger numbers, a chart or more colour. Or "
         "change it in a sentence. This needs a language model served on your computer; without one, the prompt to copy "
         "into any assistant is still there.",
         "updatepreview.openCustom222", "Open Custom Widgets", placeDestination(DestKind::custom)},
        {Slide::layout225, "layout225", "updatepreview.layout225b", "Any layout, new building blocks", "updatepreview.layout225b.body",
         "Custom widgets can lay their parts out in a grid, in columns or freely on a canvas, with new blocks such as "
         "rings, bars and curves.",
         "updatepreview.openCustom222", "Open Custom Widgets", placeDestination(DestKind::custom)},
        {Slide::data225, "data225", "updatepreview.data225", "Your widgets know more", "updatepreview.data225.body",
         "Custom widgets can read more of this computer and of the web, and show it as cards, lists and calendars.",
         "updatepreview.openCustom222", "Open Custom Widgets", placeDestination(DestKind::custom)},
        {Slide::sun225, "sun225", "updatepreview.sun225", "Sunrise & Sunset", "updatepreview.sun225.body",
         "The new Sunrise & Sunset widget draws the sun's real path over the day and where it stands now: when it rises and "
         "sets, how long the day is and how much longer or shorter than yesterday. The large size adds dawn, golden hour and "
         "dusk, and scrolling over it walks through the days.",
         "updatepreview.openSun225", "Open Sunrise & Sunset", openerDestination("sun225")},
        {Slide::football225, "football225", "updatepreview.football225", "Football results and tables",
         "updatepreview.football225.body", "Follow your team's results, next matches and the league table on the desktop.",
         "updatepreview.openFootball225", "Open Football", kindDestination("sports")},
        {Slide::colors225, "colors225", "updatepreview.colors225", "Your own colours", "updatepreview.colors225.body",
         "Give widgets colours of your own and keep them as palettes to use again.", "updatepreview.openLooks223",
         "Open Appearance", placeDestination(DestKind::appearance)},
        {Slide::easier225, "easier225", "updatepreview.easier225", "Easier to use", "updatepreview.easier225.body",
         "Clearer settings, hints on what each widget answers to, and updates that say when they are ready.",
         "updatepreview.openUpdates225", "Open Software Update", placeDestination(DestKind::updates)},
        {Slide::custom224, "custom224", "updatepreview.custom224b", "Custom Widgets now have pages and timers",
         "updatepreview.custom224b.body", "Custom widgets can turn pages and run timers of their own.",
         "updatepreview.openCustom222", "Open Custom Widgets", placeDestination(DestKind::custom)},
        {Slide::build224, "build224", "updatepreview.build224b", "Build widgets with AI", "updatepreview.build224b.body",
         "Describe the widget you want and an assistant builds it for you to keep, change or throw away.",
         "updatepreview.openCustom222", "Open Custom Widgets", placeDestination(DestKind::custom)},
        {Slide::weather224, "weather224", "updatepreview.weather224", "Weather as it looks outside", "updatepreview.weather224.body",
         "The Weather widget draws the sky as it is: sun, clouds, rain and snow move across the tile.",
         "whatsnew213.sizes.open", "Open the Weather widget", openerDestination("weather224")},
        {Slide::sky224, "sky224", "updatepreview.sky224", "A new night sky", "updatepreview.sky224.body",
         "Starfield shows the stars above you tonight, with the Moon and the planets.", "updatepreview.openStarfield224",
         "Open Starfield", openerDestination("sky224")},
        {Slide::sensors224, "sensors224", "updatepreview.sensors224", "Which app uses the camera", "updatepreview.sensors224.body",
         "Camera & Mic shows which app is using the camera or the microphone right now.", "updatepreview.openSensor224",
         "Open Camera & Mic", openerDestination("sensors224")},
        {Slide::radar224, "radar224", "updatepreview.radar224", "Warnings on the radar, filters for News",
         "updatepreview.radar224.body", "The Rain Radar shows official weather warnings, and News can hide the topics you skip.",
         "updatepreview.openRadar222", "Open Rain Radar", openerDestination("radar224")},
        {Slide::widgets224, "widgets224", "updatepreview.widgets224", "Every widget looked at again", "updatepreview.widgets224.body",
         "Every widget was looked at again: clearer text, better use of its room and fewer surprises.",
         "updatepreview.openGit219", "Open Git Project", kindDestination("gitstatus")},
        {Slide::glass224, "glass224", "updatepreview.glass224", "Liquid with its light edge again", "updatepreview.glass224.body",
         "Liquid glass has its light edge back, so tiles stand out on any wallpaper.", "updatepreview.openLooks223",
         "Open Appearance", placeDestination(DestKind::appearance)},
        {Slide::colors224, "colors224", "updatepreview.colors224", "Your colours, exactly", "updatepreview.colors224.body",
         "Pick any colour for your widgets and it is shown exactly as chosen.", "updatepreview.openLooks223",
         "Open Appearance", placeDestination(DestKind::appearance)},
        {Slide::languages224, "languages224", "updatepreview.languages224", "Every script on your widgets",
         "updatepreview.languages224.body",
         "The window speaks English, German and French. Widgets show Turkish, Polish, Korean and every other script your "
         "computer has fonts for, as on these cards.", "whatsnew216.liquid.open",
         "Open Settings & Design", placeDestination(DestKind::general)},
        {Slide::wishes224, "wishes224", "updatepreview.wishes224", "Wishes from users", "updatepreview.wishes224.body",
         "Many small wishes from users came true, among them more units in the Unit Converter.",
         "updatepreview.openConverter224", "Open Unit Converter", kindDestination("unitconverter")},
        {Slide::clearGlass, "clearGlass", "updatepreview.glass223", "Clear glass", "updatepreview.glass223.body",
         "Clear glass lets the wallpaper shine through every tile.", "updatepreview.openLooks223", "Open Appearance",
         placeDestination(DestKind::appearance)},
        {Slide::assistant, "assistant", "updatepreview.assistant223", "Widgets from any assistant", "updatepreview.assistant223.body",
         "Copy the prompt into any assistant and paste its answer back to get a custom widget.",
         "updatepreview.openCustom222", "Open Custom Widgets", placeDestination(DestKind::custom)},
        {Slide::moreRoom, "moreRoom", "updatepreview.room223", "More room, less power", "updatepreview.room223.body",
         "The lock-screen surface holds more widgets and asks for less work.", "updatepreview.openLock223",
         "Open Lock Screen", placeDestination(DestKind::lockScreen)},
        {Slide::rainRadar, "rainRadar", "updatepreview.radar222b", "Rain Radar", "updatepreview.radar223.body",
         "The Rain Radar shows where it rains now and where the rain moves next.", "updatepreview.openRadar222",
         "Open Rain Radar", openerDestination("rainRadar")},
        {Slide::news, "news", "updatepreview.news222b", "News", "updatepreview.news222b.body",
         "The News widget shows the headlines of the feeds you choose.", "updatepreview.openNews222", "Open News",
         kindDestination("news")},
        {Slide::customPlus, "customPlus", "updatepreview.custom222b", "More for your own widgets", "updatepreview.custom222b.body",
         "Custom widgets gained templates, looks and new kinds of elements.", "updatepreview.openCustom222",
         "Open Custom Widgets", placeDestination(DestKind::custom)},
        {Slide::moreShortcuts, "moreShortcuts", "updatepreview.shortcuts221", "Nine actions in Shortcuts",
         "updatepreview.shortcuts221.body", "Nine actions can be run from scripts over the session bus.",
         "updatepreview.openShortcuts", "Open Shortcuts", std::nullopt},
        {Slide::scrollAndHover, "scrollAndHover", "updatepreview.scroll221", "Scroll and point for more",
         "updatepreview.scroll221.body", "Scroll over a widget or point at it to see more, such as other hours or cities.",
         "updatepreview.openWorldClock221", "Open World Clock", openerDestination("scrollAndHover")},
        {Slide::wishes, "wishes", "updatepreview.wishes221", "Built from your messages", "updatepreview.wishes221.body",
         "New widgets built from your messages: a Calculator, a Unit Converter and Bluetooth devices.",
         "updatepreview.openCalculator221", "Open Calculator", openerDestination("wishes")},
        {Slide::newWidgets, "newWidgets", "updatepreview.new219", "Three new widgets", "updatepreview.new219.body",
         "Three new widgets: Git Project, Reading List and Backups.", "updatepreview.openGit219", "Open Git Project",
         kindDestination("gitstatus")},
        {Slide::smarter, "smarter", "updatepreview.smarter219", "Widgets that do more", "updatepreview.smarter219.body",
         "Reminders, Stopwatch and System do more than before.", "updatepreview.openReminders219", "Open Reminders",
         openerDestination("smarter")},
        {Slide::readable, "readable", "updatepreview.readable219", "Readable on any wallpaper", "updatepreview.readable219.body",
         "Text on the tiles stays readable on light and dark wallpapers alike.", "updatepreview.openWorldMap219",
         "Open World Map", openerDestination("readable")},
        {Slide::shortcuts, "shortcuts", "updatepreview.shortcuts", "Widgets in Shortcuts", "updatepreview.shortcuts.body",
         "Scripts can show, hide and change widgets over the session bus.", "updatepreview.openShortcuts", "Open Shortcuts",
         std::nullopt},
        {Slide::privacy, "privacy", "updatepreview.privacy", "What every widget reads", "updatepreview.privacy.body",
         "Every widget's page says what it reads, where its data goes and which permissions it needs.",
         "updatepreview.openPrivacyCalendar", "See it on the Calendar", kindDestination("calendar")},
        {Slide::workflows, "workflows", "updatepreview.batch", "Drop your whole batch", "updatepreview.batch.body",
         "Drop many files at once on Drop Tools and each step runs on all of them.", "updatepreview.open",
         "Open Drop Tools", kindDestination("droptools")},
        {Slide::weather, "weather", "updatepreview.weather", "Weather Dashboard", "updatepreview.weatherSizes",
         "The Weather widget comes as a large dashboard with the hours, the days and the air.", "whatsnew213.sizes.open",
         "Open the Weather widget", openerDestination("weather")},
        {Slide::calendar, "calendar", "updatepreview.calendar", "Browse the calendar by month", "updatepreview.calendar.body",
         "Click the arrows of the Calendar widget to browse month by month.", "updatepreview.openCalendar",
         "Open Calendar", kindDestination("calendar")},
        {Slide::metrics, "metrics", "updatepreview.metrics", "Energy, fans and revenue", "updatepreview.metrics.body",
         "New widgets show the energy use, the fans and your revenue.", "updatepreview.openEnergy", "Open Energy",
         openerDestination("metrics")},
    }};
    return rows;
}

// The index is not checked, so `slide` must be a declared value. With the rows in enum order,
// lock226 is index 0 and finds the first row; a row put in the wrong place would give its
// neighbours each other's texts without any error.
const CatalogueRow& catalogueRow(Slide slide) { return catalogueRows()[size_t(slide)]; }

// The texts contain characters outside ASCII, such as the × in "4×3", which Latin-1 decoding would
// turn into two wrong characters. The names are plain ASCII, so they can use fromLatin1.
QString utf8Text(const char* s) { return QString::fromUtf8(s); }

} // namespace

namespace UpdatePreviewSlides {

// The list is taken from the table, so a new row shows up here without a second edit. The order is
// that of the rows.
const QList<UpdatePreviewSlide>& allCases()
{
    // The lambda runs once, on the first call, and later calls return the same list. The reference
    // stays valid for the rest of the program's run.
    static const QList<UpdatePreviewSlide> all = [] {
        QList<UpdatePreviewSlide> list;
        for (const CatalogueRow& r : catalogueRows())
            list << r.slide;
        return list;
    }();
    return all;
}

// Chosen by hand and not derived from the table: a new catalogue row does not appear here until it
// is added to this list as well. The seven entries are at present the first seven rows, in the
// same order.
const QList<UpdatePreviewSlide>& current()
{
    static const QList<UpdatePreviewSlide> list = {Slide::lock226,     Slide::rest226,       Slide::window226, Slide::show226,
                                                   Slide::textdiff226, Slide::favourites226, Slide::revenue226};
    return list;
}

// Also chosen by hand, and shorter than the group it draws on: layout225, data225, football225 and
// others are in the catalogue but in neither this list nor the current one. They can still be
// reached through allCases and fromName.
const QList<UpdatePreviewSlide>& previous()
{
    static const QList<UpdatePreviewSlide> list = {Slide::ai225, Slide::sun225};
    return list;
}

QString name(UpdatePreviewSlide slide) { return QString::fromLatin1(catalogueRow(slide).name); }

// The reverse of name. The comparison is exact and minds upper and lower case, so "ClearGlass"
// does not find "clearGlass". An unknown or empty name gives nullopt, which lets a caller pass in
// text from outside and test the result.
std::optional<UpdatePreviewSlide> fromName(const QString& name)
{
    // The first match wins, so names have to be unique within the table. A second row with the
    // same name could not be reached from here.
    for (const CatalogueRow& r : catalogueRows())
        if (name == QLatin1String(r.name))
            return r.slide;
    return std::nullopt;
}

// Translates on each call instead of caching the result, so the text follows whatever language L
// uses at that moment. The table can stay constant because it holds keys and not translated
// strings.
QString title(UpdatePreviewSlide slide) { return L(utf8Text(catalogueRow(slide).titleKey), utf8Text(catalogueRow(slide).title)); }

// The paragraph under the title. Like the title it is looked up anew on each call.
QString detail(UpdatePreviewSlide slide)
{
    const CatalogueRow& r = catalogueRow(slide);
    // This is the one body in the table with numbered placeholders, so it needs the two figures as
    // arguments. Its placeholders are %1$.0f and %2$.0f, which show no decimals: 19.0 reads as 19
    // and 5.8 as 6. A translation has to keep both placeholders with the same numbers, though it
    // may change their order in the sentence. A second text with figures would need its own branch
    // here.
    if (slide == Slide::lock226)
        return L(utf8Text(r.textKey), utf8Text(r.body), 19.0, 5.8);
    return L(utf8Text(r.textKey), utf8Text(r.body));
}

// Pairs the translated label with the target. The destination is passed on as it stands in the
// row, so for the Shortcuts pages the caller gets a label with an empty destination and has to
// handle that case.
HighlightAction action(UpdatePreviewSlide slide)
{
    const CatalogueRow& r = catalogueRow(slide);
    return {L(utf8Text(r.buttonKey), utf8Text(r.button)), r.destination};
}

} // namespace UpdatePreviewSlides

namespace {

using Fixed = WhatsNewFixedPage;

// One fixed page. It differs from CatalogueRow in two ways: it has no name field, because the
// names are in a separate list in WhatsNewFixedPages::name, and its button may be missing.
struct FixedPageRow {
    Fixed page;
    const char* titleKey;
    const char* title;
    const char* textKey;
    const char* body;
    // buttonKey decides on its own whether there is a button; `button` is read after that test,
    // and both are null together. That gives three kinds of row: no button at all (layered), a
    // button with a settings target (solid), and a button without one (partner).
    const char* buttonKey; // null: no button
    const char* button;
    std::optional<Dest> destination;
};

const std::array<FixedPageRow, 16>& fixedPageRows()
{
    // The same rules hold as for the catalogue: rows in enum order, the size changed along with
    // them, and the build delayed to the first call because openerDestination looks into the
    // showcase data.
    static const std::array<FixedPageRow, 16> rows = {{
        {Fixed::liquidDark, "whatsnew216.liquid.title", "Liquid glass, now also dark", "whatsnew216.liquid.body",
         "Liquid is now bright and clear, with light edges. Liquid Dark is the same lens in smoked glass, so white writing "
         "stands out on bright wallpapers. Pick either one in Settings & Design.",
         "whatsnew216.liquid.open", "Open Settings & Design", placeDestination(DestKind::general)},
        {Fixed::layered, "whatsnew215.layered.title3d", "Widgets now in 3D", "whatsnew215.layered.body",
         "Every widget is built from real layers now: glass plates with lit edges, rings and bars that stand on the glass, "
         "a clock with faceted hands, and widget symbols in 3D. Here the Weather widget comes together, piece by piece.",
         nullptr, nullptr, std::nullopt},
        {Fixed::weatherAhead, "whatsnew215.weather.title", "Weather that looks ahead", "whatsnew215.weather.body",
         "The Weather tells you when rain starts or stops in the next two hours. Point at an hour and the whole tile shows "
         "that hour. Rain and snow are sharper, with crystal snowflakes.",
         "whatsnew213.sizes.open", "Open the Weather widget", openerDestination("weatherAhead")},
        {Fixed::roomy, "whatsnew215.roomy.title", "Every tile uses its room", "whatsnew215.roomy.body",
         "Widgets fill their tiles: bigger Reminders and Clipboard rows, more in the tall sizes of Activity, Disk and Air "
         "Quality, and Now Playing can take the colours of the album cover.",
         "whatsnew215.roomy.open", "Open Reminders", openerDestination("roomy")},
        {Fixed::partner, "whatsnew215.partner.title20", "Earn 20 % of every purchase", "whatsnew215.partner.body",
         "Like Quorvane? With your own short link you get 20 % of every purchase it brings. Free to join in a minute, with "
         "the promo video and pictures ready to use. Paid out from 50 € by PayPal or bank transfer.",
         "whatsnew215.partner.getLink", "Get my partner link", std::nullopt},
        {Fixed::sharp, "whatsnew214.sharp.title", "Sharp at any size", "whatsnew214.sharp.body",
         "A widget you enlarge with Free scale used to look soft: it was drawn small and then stretched. Now it is drawn at "
         "the size you see, so text and edges stay crisp, on the desktop and on the lock screen.",
         nullptr, nullptr, std::nullopt},
        {Fixed::free, "whatsnew214.free.title", "Place widgets anywhere", "whatsnew214.free.body",
         "Switch the grid off in Settings & Design and widgets stay exactly where you drop them, on the desktop and on the "
         "lock screen. The areas your desktop keeps for its panels stay clear.",
         "whatsnew214.free.open", "Open Settings & Design", placeDestination(DestKind::general)},
        {Fixed::solid, "whatsnew213.solid.title", "New Style", "whatsnew213.solid.body",
         "New style: fully solid tiles, dark or light. The widget ignores your wallpaper completely, so it stays readable "
         "on any desktop. Pick Solid Dark or Solid Light in Settings & Design.",
         "whatsnew213.solid.open", "Open Settings & Design", placeDestination(DestKind::general)},
        {Fixed::sizes, "whatsnew213.sizes.title", "More room, more shapes", "whatsnew213.sizes.body",
         "The Weather comes as a tall 1×2 tile, a long 3×1 strip and a wide 4×2 panorama, and many more widgets gained "
         "sizes: Calendar, Disk, Moon, Speed Test and others. Pick them in each widget’s size row.",
         "whatsnew213.sizes.open", "Open the Weather widget", openerDestination("sizes")},
        {Fixed::looks, "whatsnew213.looks.title", "A Sticky Note without the paper", "whatsnew213.looks.body",
         "The Sticky Note can sit on frosted glass or have no background at all, so only your writing shows on the "
         "wallpaper. Paper is still there when you want it.",
         "whatsnew213.looks.open", "Open the Sticky Note", openerDestination("looks")},
        {Fixed::fixes, "whatsnew213.fixes.title", "Fixed and tidied", "whatsnew213.fixes.body",
         "The Calendar and Reminders now ask for access when you tap “Show my events”, and the Calendar leads you to the "
         "system settings if you refused once. Sizes that looked empty are gone; a tile placed at one moves to the nearest "
         "size.",
         nullptr, nullptr, std::nullopt},
        {Fixed::wallpaper, "whatsnew212.wall.title", "Fixed: glass showing the wrong picture", "whatsnew212.wall.body",
         "With some of the desktop's own wallpapers, Liquid glass could fill your widgets with a picture that was not on "
         "your desktop, and a new wallpaper did not always reach it. Both are fixed.",
         nullptr, nullptr, std::nullopt},
        {Fixed::widgets, "whatsnew212.widgets.title", "Widgets that do more", "whatsnew212.widgets.body",
         "The Battery has a Dashboard: this computer on top, your devices underneath. The Calendar can be an Agenda. One "
         "Shortcut tile holds several shortcuts, and the Folder widget can show the folders you pick.",
         "whatsnew212.widgets.open", "Open the Battery widget", openerDestination("widgets212")},
        {Fixed::look, "whatsnew212.look.title", "Make it fit your desktop", "whatsnew212.look.body",
         "The Weather fills the whole widget, with a sky of its own if you like. Set the corner radius to match your other "
         "widgets, and size the icons in Apps.",
         "whatsnew.glass.open", "Open Settings & Design", placeDestination(DestKind::general)},
        {Fixed::tidy, "whatsnew212.tidy.title", "Your list, your way", "whatsnew212.tidy.body",
         "Sort the widget list by name or by what you used last, and hide the widgets you never use. Lock a widget in "
         "place so a stray drag cannot move it.",
         nullptr, nullptr, std::nullopt},
        {Fixed::glass, "whatsnew.glass.title", "Your glass: three looks", "whatsnew.glass.body",
         "You are on Frosted, a soft dark blur that keeps every widget readable. Clear lets the wallpaper shine through, "
         "and Liquid bends it like a real lens. Try both on your own widgets in Settings & Design.",
         "whatsnew.glass.open", "Open Settings & Design", placeDestination(DestKind::general)},
    }};
    return rows;
}

} // namespace

namespace WhatsNewFixedPages {

// Follows the rows in the same way as the catalogue's list. WhatsNewFixedPages::fromName walks it,
// so a page without a row here cannot be found by its name either.
const QList<WhatsNewFixedPage>& allCases()
{
    static const QList<WhatsNewFixedPage> all = [] {
        QList<WhatsNewFixedPage> list;
        for (const FixedPageRow& r : fixedPageRows())
            list << r.page;
        return list;
    }();
    return all;
}

QString name(WhatsNewFixedPage page)
{
    // A third place that has to keep the enum's order, next to the declaration and fixedPageRows.
    // A new page needs an entry at the same position in all of them.
    static const char* const names[] = {"liquidDark", "layered", "weatherAhead", "roomy", "partner", "sharp",
                                        "free",       "solid",   "sizes",        "looks", "fixes",   "wallpaper",
                                        "widgets",    "look",    "tidy",         "glass"};
    // Catches a missing or extra name when compiling. It compares the count and not the order, so
    // two swapped names would still pass and give both pages the wrong name.
    static_assert(std::size(names) == 16);
    return QString::fromLatin1(names[size_t(page)]);
}

// Gives nullopt for a name that is not in the list. It goes through name for each page, so both
// directions use the same strings and cannot drift apart.
std::optional<WhatsNewFixedPage> fromName(const QString& name)
{
    // The parameter `name` hides the function of the same name, which is why the call in the loop
    // is written with its namespace.
    for (WhatsNewFixedPage page : allCases())
        if (WhatsNewFixedPages::name(page) == name)
            return page;
    return std::nullopt;
}

// Picks the version shown in the page's badge. The wallpaper page also shows the earlier version
// but is not counted here, because text gives it a badge of its own before it asks this function.
bool isPrevious(WhatsNewFixedPage page) { return page == Fixed::sharp || page == Fixed::free; }

// Kept apart from the page's text: the partner row has a button but no destination, so what text
// returns does not contain this address.
QString partnerURL() { return QStringLiteral("https://quorvane.app/partner#join"); }

// Gathers all that a fixed page shows in one value: title, body, button, destination and badge.
// The page is used as an unchecked index into the rows and so must be a declared value.
FixedPageText text(WhatsNewFixedPage page)
{
    const FixedPageRow& r = fixedPageRows()[size_t(page)];
    FixedPageText out;
    // Keys are plain ASCII, while the wording holds characters such as €, × and curly quotes and
    // therefore has to be read as UTF-8.
    out.title = L(QString::fromLatin1(r.titleKey), QString::fromUtf8(r.title));
    out.body = L(QString::fromLatin1(r.textKey), QString::fromUtf8(r.body));
    // Without a key out.button keeps its default, which is how a caller can tell that the page has
    // no button. Dropping the test would send a null key and a null label to L.
    if (r.buttonKey)
        out.button = L(QString::fromLatin1(r.buttonKey), QString::fromUtf8(r.button));
    out.destination = r.destination;
    // The badge depends on the page and not on the digits in its text keys: solid has keys that
    // start with "whatsnew213" and still gets currentVersion. Wallpaper reads "Fixed in" with
    // previousVersion, sharp and free read "New in" with previousVersion, and the other pages read
    // "New in" with currentVersion.
    if (page == Fixed::wallpaper)
        out.badge = L(QStringLiteral("whatsnew212.wall.badge"), QStringLiteral("Fixed in %@"), WhatsNewState::previousVersion);
    else
        out.badge = L(QStringLiteral("whatsnew.badge"), QStringLiteral("New in %@"),
                      isPrevious(page) ? WhatsNewState::previousVersion : WhatsNewState::currentVersion);
    return out;
}

} // namespace WhatsNewFixedPages

// Returns a copy of the catalogue value, or nullopt when the page holds a fixed one. get_if gives
// a null pointer for the other alternative, where std::get would throw.
std::optional<UpdatePreviewSlide> WhatsNewPage::slide() const
{
    if (const auto* s = std::get_if<UpdatePreviewSlide>(&m_value))
        return *s;
    return std::nullopt;
}

// The counterpart of slide. For a given page one of the two has a value and the other is empty, so
// callers can try them in turn.
std::optional<WhatsNewFixedPage> WhatsNewPage::fixed() const
{
    if (const auto* p = std::get_if<WhatsNewFixedPage>(&m_value))
        return *p;
    return std::nullopt;
}

// Gives the name from whichever table the page belongs to. The result does not say which table
// that was, so the two sets of names must not overlap.
QString WhatsNewPage::name() const
{
    if (const auto s = slide())
        return UpdatePreviewSlides::name(*s);
    // Dereferenced without a test: a page that is not a slide is taken to be a fixed page. If the
    // variant gets a third alternative, this line needs a branch for it, since reading an empty
    // optional is undefined.
    return WhatsNewFixedPages::name(*fixed());
}

// Reads back what WhatsNewPage::name wrote. "clearGlass" is found in the catalogue, "glass" is not
// and goes on to the fixed pages, and a name in neither table gives nullopt.
std::optional<WhatsNewPage> WhatsNewPage::fromName(const QString& name)
{
    // The catalogue is asked first, so a fixed page with the same name as a slide could not be
    // reached. Check both tables when you add a name; at present they share none, though some are
    // close, such as "looks" and "look" or "weather" and "weatherAhead".
    if (const auto s = UpdatePreviewSlides::fromName(name))
        return WhatsNewPage(*s);
    if (const auto p = WhatsNewFixedPages::fromName(name))
        return WhatsNewPage(*p);
    return std::nullopt;
}

// Builds a new list on each call and hands it over by value, so a caller may change its copy. With
// the present tables it holds 43 slides followed by 16 fixed pages, 59 in all.
QList<WhatsNewPage> WhatsNewPage::all()
{
    QList<WhatsNewPage> list;
    // The slides come first and keep the catalogue's order, so a fixed page's place in the list is
    // its own index plus the number of slides: liquidDark is at 43.
    for (UpdatePreviewSlide s : UpdatePreviewSlides::allCases())
        list << WhatsNewPage(s);
    for (WhatsNewFixedPage p : WhatsNewFixedPages::allCases())
        list << WhatsNewPage(p);
    return list;
}

} // namespace qv
