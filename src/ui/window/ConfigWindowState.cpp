/*
 * Keeps the current section and announces it by signals, and chains the one-time sheets.
 * Navigation notices, pane names and search hits end in select(), which turns a page kind into
 * General plus a stored page and remembers the choice. Sheet flags change in setSheet(); a closed
 * sheet goes on to afterClose(), which may schedule the next one. Most delayed steps test the
 * state again when they run, because a sheet may have opened meanwhile.
 */
#include "ConfigWindowState.h"

#include "model/NoticeHub.h"
#include "model/WidgetShowcase.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "ui/design/SettingsPages.h"
#include "ui/sidebar/SidebarPrefs.h"

#include <QDateTime>
#include <QTimer>

namespace qv {

namespace {

const QString kGlassSeenKey = QStringLiteral("quorvane.glassIntro.seen");
const QString kMenuHintKey = QStringLiteral("quorvane.menuHint.pending");

// One slot for the whole process, filled on first use and kept in memory only: a new state object
// starts from the section chosen last.
ConfigSection& lastSelectionSlot()
{
    static ConfigSection section = ConfigSection::widget(WidgetShowcase::kindFor(Showcase::settingsStart));
    return section;
}

bool isPage(const ConfigSection& s) { return s.kind == ConfigSection::Kind::appearance || s.kind == ConfigSection::Kind::layouts; }

} // namespace

ConfigWindowState::ConfigWindowState(Preferences& preferences, AppSettings* settings, SidebarPrefs& sidebar,
                                     std::optional<ConfigSection> staticSelection, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_settings(settings)
    , m_sidebar(sidebar)
    , m_static(std::move(staticSelection))
    , m_selection(lastSelectionSlot())
{
    // The steps capture this unguarded; the timer's context object drops them when the state is
    // destroyed. A scheduler put in its place has to ensure the same.
    m_scheduler = [this](int ms, std::function<void()> step) { QTimer::singleShot(ms, this, std::move(step)); };
}

ConfigSection ConfigWindowState::launchSection(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--open-pane"));
    if (at < 0 || at + 1 >= arguments.size())
        return ConfigSection::widget(WidgetShowcase::kindFor(Showcase::settingsStart));
    const QString& name = arguments[at + 1];
    if (name == QLatin1String("general"))
        return ConfigSection::of(ConfigSection::Kind::general);
    if (name == QLatin1String("appearance"))
        return ConfigSection::of(ConfigSection::Kind::appearance);
    if (name == QLatin1String("lock"))
        return ConfigSection::of(ConfigSection::Kind::lockScreen);
    if (name == QLatin1String("custom"))
        return ConfigSection::of(ConfigSection::Kind::custom);
    // Other names become a widget kind without a check.
    return ConfigSection::widget(name);
}

ConfigSection ConfigWindowState::lastSelection() { return lastSelectionSlot(); }
void ConfigWindowState::setLastSelection(const ConfigSection& section) { lastSelectionSlot() = section; }

void ConfigWindowState::schedule(int ms, std::function<void()> step)
{
    if (m_scheduler)
        m_scheduler(ms, std::move(step));
}

void ConfigWindowState::setInitialSelection(const ConfigSection& section)
{
    // Stored as given, without the routing of select(): a page kind stays the selection until
    // appear() routes it.
    m_selection = section;
    setLastSelection(section);
    emit selectionChanged();
}

void ConfigWindowState::select(const ConfigSection& section, std::optional<QUuid> instanceID)
{
    using Kind = ConfigSection::Kind;
    // These three belong to the section being left, so each selection replaces or clears them. A
    // caller with a stack or custom widget to open has to set it after select().
    m_focus = instanceID;
    m_stack.reset();
    m_customEdit.reset();
    // A copy, because appear() passes m_selection itself: once that is assigned below, section
    // reads General too.
    ConfigSection chosen = section;
    if (isPage(section)) {
        // Appearance becomes General with the look page, layouts General with the layouts page.
        // The page is stored before selectionChanged goes out, so a listener reading it finds the
        // new one.
        m_preferences.setValue(SettingsPages::pageKey,
                               SettingsPages::raw(section.kind == Kind::appearance ? SettingsPage::look : SettingsPage::layouts));
        chosen = ConfigSection::of(Kind::general);
    }
    // Compared after the routing: going from General to appearance is no change and queues no
    // glass intro check.
    const bool changed = !(chosen == m_selection);
    m_selection = chosen;
    setLastSelection(chosen);
    if (section.kind == Kind::lockScreen) {
        // Without settings the intro counts as seen, which also keeps the null pointer out of the
        // branch below.
        const bool seen = m_settings ? m_settings->hasSeenLockScreenIntro() : true;
        // Stored before the sheet shows, so a second visit within the delay offers nothing.
        if (!seen && !isStatic() && available(Sheet::lockScreenIntro)) {
            m_settings->setHasSeenLockScreenIntro(true);
            m_preferences.sync(); // offered once, also when the process ends early
            schedule(lockIntroDelayMs, [this] { setSheet(Sheet::lockScreenIntro, true); });
        }
    } else if (section.kind == Kind::widget) {
        m_sidebar.touch(section.widgetKind, QDateTime::currentDateTimeUtc());
    }
    emit selectionChanged();
    if (changed)
        presentGlassIntroSoon();
}

namespace {

struct PaneName {
    const char* name;
    ConfigSection::Kind kind;
    std::optional<SettingsPage> page; // the page of the pane it opens on; none: the pane's own choice
};

const PaneName* paneNamed(const QString& name)
{
    using Kind = ConfigSection::Kind;
    // "energy" is the energy setting on the General pane's App page, no widget kind.
    static const PaneName panes[] = {
        {"general", Kind::general, {}}, {"appearance", Kind::appearance, {}}, {"layouts", Kind::layouts, {}},
        {"updates", Kind::updates, {}}, {"custom", Kind::custom, {}},         {"stacks", Kind::stacks, {}},
        {"about", Kind::about, {}},     {"lockScreen", Kind::lockScreen, {}}, {"energy", Kind::general, SettingsPage::app}};
    for (const PaneName& pane : panes)
        if (name == QLatin1String(pane.name))
            return &pane;
    return nullptr;
}

} // namespace

bool ConfigWindowState::namesPane(const QString& name) { return paneNamed(name) != nullptr; }

void ConfigWindowState::openPane(const QString& name)
{
    const PaneName* pane = paneNamed(name);
    if (!pane)
        return;
    // Only an entry with a page writes one: "energy" stores the app page and opens General, while
    // "general" leaves the stored page alone.
    if (pane->page)
        m_preferences.setValue(SettingsPages::pageKey, SettingsPages::raw(*pane->page));
    select(ConfigSection::of(pane->kind));
}

void ConfigWindowState::handleNotice(const QString& name, const QVariantMap& userInfo)
{
    using Kind = ConfigSection::Kind;
    if (name == Notices::selectWidget) {
        const QVariant kind = userInfo.value(QStringLiteral("kind"));
        // Without a text kind the whole notice is dropped; a missing or non-text id only means
        // that no instance is focused.
        if (kind.typeId() != QMetaType::QString)
            return;
        std::optional<QUuid> id;
        const QVariant raw = userInfo.value(QStringLiteral("id"));
        if (raw.typeId() == QMetaType::QString)
            id = uuidFromText(raw.toString());
        select(ConfigSection::widget(kind.toString()), id);
    } else if (name == Notices::selectGlass) {
        select(ConfigSection::of(Kind::appearance));
    } else if (name == Notices::openLockScreen) {
        select(ConfigSection::of(Kind::lockScreen));
    } else if (name == Notices::openCustomWidgets) {
        select(ConfigSection::of(Kind::custom));
    } else if (name == Notices::openGuide) {
        setSheet(Sheet::firstRunGuide, true);
    } else if (name == Notices::openWhatsNew) {
        // Over the guide it would block the guide; one already open stays the one.
        if (!isShown(Sheet::firstRunGuide))
            setSheet(Sheet::whatsNew, true);
    } else if (name == Notices::openPane) {
        const QVariant pane = userInfo.value(QStringLiteral("pane"));
        if (pane.typeId() == QMetaType::QString)
            openPane(pane.toString());
    }
}

// Search.

void ConfigWindowState::setWidgetQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    m_searchSelection.reset();
    emit searchChanged();
}

bool ConfigWindowState::moveSearch(int step, const QList<SidebarSearchResult>& hits)
{
    if (hits.isEmpty())
        return false;
    qsizetype at = -1;
    if (m_searchSelection) {
        for (qsizetype i = 0; i < hits.size() && at < 0; ++i)
            if (hits[i].destination == *m_searchSelection)
                at = i;
    }
    // With no highlight in the list, a step back starts at the last hit, any other at the first.
    // Otherwise the ends hold: with 3 hits, index 2 and step 1 give 3, clamped to 2.
    const qsizetype next = at < 0 ? (step < 0 ? hits.size() - 1 : 0) : std::clamp<qsizetype>(at + step, 0, hits.size() - 1);
    m_searchSelection = hits[next].destination;
    emit searchChanged();
    return true;
}

bool ConfigWindowState::openWithReturn(const QList<SidebarSearchResult>& hits)
{
    if (hits.isEmpty())
        return false;
    // The first hit stands in when nothing is highlighted or the highlight is no longer among the
    // hits.
    const SidebarSearchResult* chosen = &hits.first();
    if (m_searchSelection) {
        for (const SidebarSearchResult& hit : hits) {
            if (hit.destination == *m_searchSelection) {
                chosen = &hit;
                break;
            }
        }
    }
    openSearchResult(*chosen);
    return true;
}

void ConfigWindowState::openSearchResult(const SidebarSearchResult& hit)
{
    m_searchSelection = hit.destination;
    selectDestination(hit.destination);
    emit searchChanged();
}

void ConfigWindowState::selectDestination(const SidebarSearchResult::Destination& destination)
{
    using Kind = ConfigSection::Kind;
    if (const auto* section = std::get_if<ConfigSection>(&destination)) {
        select(*section);
    } else if (const auto* custom = std::get_if<SidebarSearchResult::Custom>(&destination)) {
        select(ConfigSection::of(Kind::custom));
        // Set after select(), which clears it. The selectionChanged sent from there went out
        // without the id, hence the second one; the stack branch works the same way.
        m_customEdit = custom->id;
        emit selectionChanged();
        emit customEditRequested();
    } else if (const auto* stack = std::get_if<SidebarSearchResult::Stack>(&destination)) {
        select(ConfigSection::of(Kind::stacks));
        m_stack = stack->id;
        emit selectionChanged();
    }
}

// Sheets.

bool ConfigWindowState::available(Sheet sheet) const { return m_rules.available && m_rules.available(sheet); }

// Counts every sheet flag, but not the feed notice, which is tested apart through m_notice.
bool ConfigWindowState::otherSheetOpen() const
{
    for (bool shown : m_sheets)
        if (shown)
            return true;
    return false;
}

void ConfigWindowState::setSheet(Sheet sheet, bool shown)
{
    bool& flag = m_sheets[size_t(sheet)];
    // A repeated close ends here, so one dismissal starts its follow-up once.
    if (flag == shown)
        return;
    if (shown && !available(sheet)) {
        // A sheet this build lacks: nothing shows, and what follows it goes on.
        afterClose(sheet);
        return;
    }
    const bool wasOpen = otherSheetOpen();
    flag = shown;
    // Set when the first sheet opens and not cleared afterwards: from then on presentNoticeIfDue()
    // shows no notice for this object.
    if (!wasOpen && otherSheetOpen())
        m_sawOtherSheet = true;
    emit sheetsChanged();
    if (!shown)
        afterClose(sheet);
}

void ConfigWindowState::closeSheet(Sheet sheet) { setSheet(sheet, false); }

// Picks what follows a closed or unavailable sheet. With both promos pending, closing What's new
// brings the brimlet promo after 450 ms, closing that brings the halyard promo after another 450
// ms, and closing the last queues the notice and glass intro checks. An unavailable promo comes
// through here as well, so the chain passes over it.
void ConfigWindowState::afterClose(Sheet sheet)
{
    const bool live = !isStatic();
    auto rest = [this] {
        presentNoticeSoon();
        presentGlassIntroSoon();
    };
    auto pending = [](const std::function<bool()>& rule) { return rule && rule(); };
    switch (sheet) {
    case Sheet::firstRunGuide:
    case Sheet::halyardPromo:
        rest();
        break;
    case Sheet::whatsNew:
        if (live && pending(m_rules.brimletPending))
            schedule(nextSheetMs, [this] { setSheet(Sheet::brimletPromo, true); });
        else if (live && pending(m_rules.halyardPending))
            schedule(nextSheetMs, [this] { setSheet(Sheet::halyardPromo, true); });
        else
            rest();
        break;
    case Sheet::brimletPromo:
        if (live && pending(m_rules.halyardPending))
            schedule(nextSheetMs, [this] { setSheet(Sheet::halyardPromo, true); });
        else
            rest();
        break;
    case Sheet::glassIntro:
    case Sheet::lockScreenIntro:
        // The chain ends here. Queuing the glass intro check again would bring a forced glass
        // intro back after each close.
        break;
    }
}

void ConfigWindowState::appear()
{
    // Runs 700 ms later, so it sees a guide or What's new opened below and stands back.
    presentGlassIntroSoon();
    if (isStatic())
        return;
    if (isPage(m_selection))
        select(m_selection);
    // The guide goes before What's new, which finishGuide() offers afterwards if it is still
    // pending.
    if (m_settings && !m_settings->hasSeenGuide())
        setSheet(Sheet::firstRunGuide, true);
    else if (m_rules.whatsNewPending && m_rules.whatsNewPending())
        setSheet(Sheet::whatsNew, true);
    else
        presentNoticeWhenIdle();
}

void ConfigWindowState::finishGuide(bool tryLooks)
{
    setSheet(Sheet::firstRunGuide, false);
    if (m_settings)
        m_settings->setHasSeenGuide(true);
    m_preferences.setValue(kMenuHintKey, true);
    m_preferences.sync(); // the finished guide outlives a process that ends early
    select(ConfigSection::of(tryLooks ? ConfigSection::Kind::appearance : ConfigSection::Kind::general));
    // Closing the guide queued the notice check at 450 ms and the glass intro check at 700 ms.
    // What's new comes at 350 ms, so both find it open and stay away.
    schedule(whatsNewAfterGuideMs, [this] {
        if (m_rules.whatsNewPending && m_rules.whatsNewPending() && !isShown(Sheet::firstRunGuide))
            setSheet(Sheet::whatsNew, true);
    });
}

void ConfigWindowState::closeNotice()
{
    if (!m_notice)
        return;
    m_notice.reset();
    emit sheetsChanged();
}

void ConfigWindowState::presentNoticeWhenIdle()
{
    if (m_notice || otherSheetOpen())
        return;
    presentNoticeIfDue();
}

void ConfigWindowState::presentNoticeSoon()
{
    if (isStatic())
        return;
    schedule(nextSheetMs, [this] { presentNoticeWhenIdle(); });
}

void ConfigWindowState::presentNoticeIfDue()
{
    if (m_notice || m_sawOtherSheet || isStatic() || !m_rules.dueNotice)
        return;
    // Asked last, once nothing else stands in the way; an empty answer shows nothing.
    if (auto due = m_rules.dueNotice()) {
        m_notice = std::move(due);
        emit sheetsChanged();
    }
}

void ConfigWindowState::presentGlassIntroSoon()
{
    if (isStatic())
        return;
    // Several checks may be waiting at once. Each judges the section current when it runs, and
    // once one has opened the intro, the others return while it is shown.
    schedule(glassIntroCheckMs, [this] { glassIntroCheck(); });
}

void ConfigWindowState::glassIntroCheck()
{
    using Kind = ConfigSection::Kind;
    if (m_selection.kind != Kind::general && m_selection.kind != Kind::appearance)
        return;
    // Forcing skips only the seen test; the section and the open sheets still count.
    if (!m_glassForced && m_preferences.boolValue(kGlassSeenKey))
        return;
    for (Sheet other : {Sheet::glassIntro, Sheet::firstRunGuide, Sheet::whatsNew, Sheet::brimletPromo, Sheet::halyardPromo})
        if (isShown(other))
            return;
    if (m_notice || isShown(Sheet::lockScreenIntro))
        return;
    setSheet(Sheet::glassIntro, true);
}

} // namespace qv
