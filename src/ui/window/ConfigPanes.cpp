/*
 * Turns the section selected in the settings window into the widget that shows it.
 * ConfigPanes::make picks a builder by the section's kind, and the builder returns the new pane
 * together with the id of the placed tile it edits, if there is one. A live request works on the
 * stores of ConfigWindowRoot::environment(). A request for a picture gets the stores left in one
 * process-wide slot, a read-only store, or none, so setPictureStores has to run before make for a
 * widget or lock screen picture to have content.
 */
#include "ConfigPanes.h"

#include "model/WidgetRegistry.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "settings/Localization.h"
#include "ui/window/ConfigWindowRoot.h"
#include "ui/design/SettingsPane.h"
#include "ui/general/GeneralPane.h"
#include "ui/detail/WidgetDetailModel.h"
#include "ui/general/ShortcutRecorder.h"
#include "ui/stacks/StacksPane.h"
#include "ui/lockscreen/LockPane.h"
#include "ui/about/AboutPane.h"
#include "ui/updates/UpdatesPane.h"
#include "ui/custom/CustomWidgetsPane.h"
#include "ui/window/ConfigWindowState.h"
#include "custom/runtime/CustomWidgetStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcConfigPanes, "quorvane.ui")

namespace qv {

namespace {

using Kind = ConfigSection::Kind;

// One slot for the whole process, empty until setPictureStores fills it. It is returned by
// reference so that the setter and detailContext work on the same object.
std::optional<WidgetDetailPane::Context>& pictureSlot()
{
    static std::optional<WidgetDetailPane::Context> context;
    return context;
}

// The stores a kind's page works on: the window's own, or a picture's.
std::optional<WidgetDetailPane::Context> detailContext(const PaneRequest& request)
{
    // A picture never falls back to the window's stores. With an empty slot the result is nullopt,
    // and the callers draw a substitute: widgetPane a bare header, lockPane the placeholder.
    if (!request.live)
        return pictureSlot();
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    // Grid and theme are required for a live page; settings and ticker are passed on as they are.
    if (!env.grid || !env.theme)
        return std::nullopt;
    return WidgetDetailPane::Context{env.grid, env.theme, env.settings, env.ticker, request.dark};
}

PaneResult detailPage(const PaneRequest& request, WidgetDetailPane::Context context)
{
    // The request decides between dark and light, even when the stored picture context says
    // otherwise. The context is a by-value copy, so the slot keeps its own value.
    context.dark = request.dark;
    auto* page = new WidgetDetailPane(request.section.widgetKind, context, request.onShowDesktop, request.focus);
    const auto placed = page->model().placed();
    if (placed)
        qCInfo(lcConfigPanes, "settings content edits a %s tile", qPrintable(request.section.widgetKind));
    else
        qCInfo(lcConfigPanes, "settings pane shows the %s page", qPrintable(request.section.widgetKind));
    // The id is that of the tile the page's model found placed. Without one the page stands for
    // the kind as such and the id stays empty.
    return {page, placed ? std::optional<QUuid>(placed->id) : std::nullopt};
}

// How a section appears in its header. The badge id serves twice in framedPane: it looks up the
// palette colour and is handed to the badge as its kind.
struct SectionLook {
    QString symbol;
    QString badgeID;
};

// Symbol and badge id for a section. Several kinds may share one look: general, appearance and
// layouts are pages of the same settings pane, while stacks borrows the "layouts" badge id.
SectionLook look(const ConfigSection& s)
{
    switch (s.kind) {
    case Kind::widget: {
        // A kind the registry does not know yields a null definition. The header then shows a
        // question mark, still with the kind itself as badge id.
        const WidgetDefinitionPtr d = WidgetRegistry::definition(s.widgetKind);
        return {d ? d->metadata.symbol : QStringLiteral("questionmark.square"), s.widgetKind};
    }
    case Kind::general:
    case Kind::appearance:
    case Kind::layouts: return {QStringLiteral("gearshape.fill"), QStringLiteral("general")};
    case Kind::updates: return {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("updates")};
    case Kind::about: return {QStringLiteral("info.circle.fill"), QStringLiteral("about")};
    case Kind::stacks: return {QStringLiteral("square.on.square"), QStringLiteral("layouts")};
    case Kind::custom: return {QStringLiteral("curlybraces"), QStringLiteral("custom")};
    case Kind::lockScreen: return {QStringLiteral("lock.display"), QStringLiteral("lock")};
    }
    return {};
}

// A wrapping label with its own font and text colour. Pixel sizes are whole numbers in QFont, so a
// fractional `px` is rounded, 13.5 to 14 for instance.
QLabel* plainLabel(const QString& text, qreal px, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // kinds from outside are shown as text
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(qRound(px));
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A pane with the section's badge and title above its body.
QWidget* framedPane(const PaneRequest& request, const QString& objectName, QVBoxLayout*& body)
{
    // Created without a parent, so the receiver of the PaneResult has to take it over. The labels
    // and the badge belong to the pane and go with it.
    auto* pane = new QWidget;
    pane->setObjectName(objectName);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(32, 28, 32, 24);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    const SectionLook l = look(request.section);
    IconBadge::Spec spec;
    spec.symbol = l.symbol;
    spec.color = BadgePalette::color(l.badgeID);
    spec.size = 56;
    spec.kind = l.badgeID;
    auto* badge = new IconBadge(spec, pane);
    badge->setObjectName(QStringLiteral("sectionBadge"));
    head->addWidget(badge);
    QLabel* title = plainLabel(ConfigPanes::title(request.section), 26, QFont::Bold, request.chrome.textPrimary.toQColor(), pane);
    title->setObjectName(QStringLiteral("sectionTitle"));
    // The stretch gives the title all the width the badge leaves, which is also the width at which
    // a long title wraps.
    head->addWidget(title, 1);
    column->addLayout(head);
    // The body is the same column that holds the header, so whatever a caller adds lands below the
    // title. Callers finish with a stretch to keep the content at the top of a tall pane.
    body = column;
    return pane;
}

// Stands in for a section that cannot be built: lockPane uses it when it has no stores, and make
// for a kind without a case.
PaneResult placeholder(const PaneRequest& request)
{
    QVBoxLayout* body = nullptr;
    QWidget* pane = framedPane(request, QStringLiteral("placeholderPane"), body);
    QLabel* line = plainLabel(L(QStringLiteral("pane.notInBuild"), QStringLiteral("This pane is not in this build.")), 14,
                              QFont::Normal, request.chrome.textSecondary.toQColor(), pane);
    line->setObjectName(QStringLiteral("notInBuild"));
    body->addWidget(line);
    const Kind k = request.section.kind;
    if (k == Kind::general || k == Kind::appearance || k == Kind::layouts) {
        // The show/hide shortcut lives here until the general pane arrives.
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(L(QStringLiteral("hotkey.row"), QStringLiteral("Show or hide widgets")), 14, QFont::Medium,
                                  request.chrome.textPrimary.toQColor(), pane),
                       1);
        row->addWidget(new ShortcutRecorder(GlobalHotKey::shared(), request.chrome, pane));
        body->addSpacing(12);
        body->addLayout(row);
    }
    body->addStretch(1);
    return {pane, std::nullopt};
}

// The Settings & Design section: its Desktop and App pages. A picture gets
// neither the user's backups nor the login entry.
PaneResult settingsPane(const PaneRequest& request)
{
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    GeneralEnvironment general;
    if (request.live) {
        general = GeneralEnvironment::standard(env.grid, env.settings, env.ticker, request.onShowDesktop);
        // The theme is not among the arguments of standard(), so it is set separately.
        general.theme = env.theme;
    } else {
        general.live = false;
    }
    // Only pictures force a page: one of the appearance section opens on the look page, one of
    // layouts on the layouts page. A live pane, or a picture of the general section, passes
    // nullopt and leaves the choice to SettingsPane.
    std::optional<SettingsPage> forced;
    if (!request.live && request.section.kind == Kind::appearance)
        forced = SettingsPage::look;
    else if (!request.live && request.section.kind == Kind::layouts)
        forced = SettingsPage::layouts;
    return {new SettingsPane(general, request.chrome, request.live, forced), std::nullopt};
}

// The Widget Stacks section: a picture of the window draws it unscrolled and
// without the user's stacks.
PaneResult stacksPane(const PaneRequest& request)
{
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    StacksPane::Setup setup;
    setup.embedInScroll = request.live;
    setup.still = !request.live;
    setup.chrome = request.chrome;
    if (request.live) {
        setup.focusedStack = request.stack;
        setup.grid = env.grid;
        setup.theme = env.theme;
        setup.ticker = env.ticker;
        // Captures a copy of the callback rather than the request, because the pane can call it
        // long after the request is gone. An empty callback makes opening a member do nothing.
        setup.onOpenMember = [open = request.openWidget](const WidgetInstance& member) {
            if (open)
                open(member.kind, member.id);
        };
    }
    return {new StacksPane(std::move(setup)), std::nullopt};
}

// The Lock Screen section on the window's stores (a picture's when it has some).
PaneResult lockPane(const PaneRequest& request)
{
    const auto context = detailContext(request);
    // The grid is tested again because a context from the picture slot, unlike the window's, has
    // not been checked for one.
    if (!context || !context->grid)
        return placeholder(request);
    LockPaneEnvironment environment;
    environment.grid = context->grid;
    environment.theme = context->theme;
    environment.settings = context->settings;
    environment.ticker = context->ticker;
    environment.dark = request.dark;
    qCInfo(lcConfigPanes, "settings pane shows the lock screen");
    return {new LockPane(environment, request.live, std::nullopt, request.chrome), std::nullopt};
}

// The Custom Widgets section on the window's store of custom widgets; a
// picture reads the user's widgets without writing anything.
PaneResult customPane(const PaneRequest& request)
{
    const ConfigWindowRoot::Environment& env = ConfigWindowRoot::environment();
    CustomWidgetsPane::Setup setup;
    setup.chrome = request.chrome;
    setup.embedInScroll = request.live;
    setup.settings = env.settings;
    setup.grid = env.grid;
    setup.theme = env.theme;
    setup.ticker = env.ticker;
    setup.dark = request.dark;
    // Set only when the store is made here, which marks it as this function's to hand over.
    CustomWidgetStore* owned = nullptr;
    // Three cases: a live window with a store shares it; a live window without one gets a
    // read-only store but keeps its grid; a picture gets a read-only store and no grid.
    if (request.live && env.customWidgets) {
        setup.store = env.customWidgets;
    } else {
        CustomWidgetStore::Options options;
        options.readOnly = true;
        owned = new CustomWidgetStore(options);
        setup.store = owned;
        if (!request.live)
            setup.grid = nullptr;
    }
    auto* pane = new CustomWidgetsPane(setup);
    // The pane needs the store at construction, so the store can only become its child afterwards.
    // Qt deletes children after the pane's own destructor has run, so the store outlasts the code
    // that uses it.
    if (owned)
        owned->setParent(pane);
    if (ConfigWindowState* state = request.state; state && request.live) {
        QPointer<CustomWidgetsPane> page(pane);
        // Shared by the signal and the queued call below. The queued call runs for every live
        // page, asked for or not, so takeEditRequest must accept an empty request.
        auto take = [page, state] {
            std::optional<QUuid> asked = state->takeCustomEditRequest();
            if (page)
                page->takeEditRequest(asked);
        };
        // With the pane as context object the connection ends when the pane is deleted. Otherwise
        // each visit to the section would leave another handler on the window's state.
        QObject::connect(state, &ConfigWindowState::customEditRequested, pane, take);
        // A request made before the page existed opens once it is shown.
        QMetaObject::invokeMethod(pane, take, Qt::QueuedConnection);
    }
    qCInfo(lcConfigPanes, "settings pane shows the custom widgets page");
    return {pane, std::nullopt};
}

// The detail page when there are stores to work on, otherwise just the badge and title with no
// tile id.
PaneResult widgetPane(const PaneRequest& request)
{
    if (const auto context = detailContext(request))
        return detailPage(request, *context);
    QVBoxLayout* body = nullptr;
    QWidget* pane = framedPane(request, QStringLiteral("widgetPane"), body);
    PaneResult result{pane, std::nullopt};
    body->addStretch(1);
    return result;
}

} // namespace

// Replaces what later pictures read; nullopt empties the slot again. Panes already built keep the
// context they were given.
void ConfigPanes::setPictureStores(std::optional<WidgetDetailPane::Context> context) { pictureSlot() = context; }

// The name shown in a pane's header. An unregistered widget kind is shown by its raw kind string,
// which plainLabel displays without interpreting markup.
QString ConfigPanes::title(const ConfigSection& section)
{
    switch (section.kind) {
    case Kind::widget: {
        const WidgetDefinitionPtr d = WidgetRegistry::definition(section.widgetKind);
        return d ? d->metadata.displayName : section.widgetKind;
    }
    case Kind::general:
    case Kind::appearance:
    case Kind::layouts: return L(QStringLiteral("sidebar.settings"), QStringLiteral("Settings & Design"));
    case Kind::updates: return L(QStringLiteral("sidebar.updates"), QStringLiteral("Software Update"));
    case Kind::about: return L(QStringLiteral("sidebar.about"), QStringLiteral("About"));
    case Kind::stacks: return L(QStringLiteral("stacks.title"), QStringLiteral("Widget Stacks"));
    case Kind::custom: return L(QStringLiteral("sidebar.custom.title"), QStringLiteral("Custom Widgets"));
    case Kind::lockScreen: return L(QStringLiteral("lock.title"), QStringLiteral("Lock Screen"));
    }
    return {};
}

// The single entry point for building a pane. Each call makes a new one; nothing is cached here.
PaneResult ConfigPanes::make(const PaneRequest& request)
{
    switch (request.section.kind) {
    case Kind::widget: return widgetPane(request);
    case Kind::general:
    case Kind::appearance:
    case Kind::layouts: return settingsPane(request);
    case Kind::stacks: return stacksPane(request);
    case Kind::lockScreen: return lockPane(request);
    case Kind::updates: return {new UpdatesPane(request.live, UpdatesPane::standard(), request.chrome), std::nullopt};
    case Kind::about: return {new AboutPane(request.live, AboutPane::standard(), request.chrome), std::nullopt};
    case Kind::custom: return customPane(request);
    // Reached only by a kind without a case above, so a newly added section shows the placeholder
    // until it gets its own builder.
    default: return placeholder(request);
    }
}

} // namespace qv
