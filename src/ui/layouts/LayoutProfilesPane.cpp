/*
 * Builds the Layouts page: a banner, a card of profiles and a card of smart rules, with the alerts
 * and the rule editor they open. The views hold no data of their own. A click goes to
 * LayoutPaneModel, whose changed signal queues one refresh, and that refresh throws the rows and
 * the status away and makes them again from the stores. The constructor therefore builds the cards
 * first, as they create the lists and labels the rebuild methods fill. In snapshot mode still
 * look-alikes stand in for the text field and the menus, and places are not logged. A live page
 * also logs where its controls stand, after a short settling delay.
 */
#include "LayoutProfilesPane.h"

#include "LayoutMiniatures.h"
#include "LayoutPaneParts.h"
#include "LayoutPaneModel.h"
#include "SmartRuleEditor.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/LayoutsLog.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/DesktopPreset.h"
#include "model/GridStore.h"
#include "settings/Localization.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/Binding.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace qv {

Q_LOGGING_CATEGORY(lcLayoutsPane, "quorvane.ui.layouts")

namespace {

using LayoutPaneParts::AreaButton;
using LayoutPaneParts::Banner;
using LayoutPaneParts::ElidedLine;
using LayoutPaneParts::IdeaTile;
using LayoutPaneParts::Plate;
using LayoutPaneParts::TriggerChip;
using LayoutPaneParts::fauxTextField;
using LayoutPaneParts::layoutCard;

// The provider lives in a function-local static, so it is constructed on first use whatever the
// order of other statics. Until setLiveStores has run it is an empty std::function, which tests
// false and must not be called; makePage checks for that.
std::function<LayoutsPaneStores()>& liveProvider()
{
    static std::function<LayoutsPaneStores()> provider;
    return provider;
}

QColor rgbColor(double r, double g, double b) { return kit::rgb(r, g, b); }

// A symbol at a point size, letting clicks through.
SymbolMark* layoutGlyph(const QString& symbol, qreal points, const QColor& color, QWidget* parent = nullptr)
{
    SymbolMark* mark = SymbolMark::atPoints(symbol, color, points, parent);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    return mark;
}

// Empties a layout down to its last item, nested layouts included. takeAt hands the item over to
// the caller, and deleting an item does not delete the widget it manages, so the two are disposed
// of separately.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The widget is hidden at once but deleted on a later turn of the event loop, since a
            // signal from that very row may still be running. profileMenuTitles relies on the
            // hiding to tell old rows from new ones.
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // For a nested layout the item is the layout itself, so the delete below removes it
            // once its own children are gone.
            clearLayout(inner);
        }
        delete item;
    }
}

// A plain text button in the accent colour.
QPushButton* linkButton(const QString& text, const char* name, const Theme& chrome, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(UI::font(10.5, QFont::DemiBold));
    // The style sheet is a function of the theme, so the accent can be worked out again when the
    // chrome changes. HexArgb keeps the colour's alpha, which the plain name() would drop.
    UI::styleWithChrome(button, chrome, [](const Theme& c) {
        return QStringLiteral("QPushButton { border: none; padding: 0; color: %1; background: transparent; }")
            .arg(UI::color(c.accent).name(QColor::HexArgb));
    });
    return button;
}

// Names where a menu's items stand, once the window server shows the menu: a
// script that clicks a place named earlier, on a loaded machine, hits what
// lies below. Asks again every 100 ms, at most `left` times.
void logMenuWhenShown(const QPointer<QMenu>& menu, int left)
{
    // A menu closed or destroyed in the meantime ends the asking without a log line.
    if (!menu || !menu->isVisible())
        return;
    const QWindow* window = menu->windowHandle();
    if (!window || !window->isExposed()) {
        // The timer is bound to the menu, so destroying the menu cancels the pending call. Each
        // round passes on one less, and at 0 the asking stops even if the menu was not exposed.
        if (left > 0)
            QTimer::singleShot(100, menu, [menu, left] { logMenuWhenShown(menu, left - 1); });
        return;
    }
    // Separators and entries without an object name are left out, as a script would have no name
    // to look them up by.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty())
            continue;
        const QPoint c = menu->mapToGlobal(menu->actionGeometry(a).center());
        qCInfo(lcLayoutsPane, "layouts control %s at %d %d", qPrintable(a->objectName()), c.x(), c.y());
    }
}

// Names where the shown controls of `root` stand, for scripts that drive the
// live window; only controls the window shows are named.
void logControls(QWidget* root, const QStringList& names)
{
    for (const QString& name : names) {
        // The centre has to lie in the visible region: a button scrolled out of view, or cut so
        // far that its middle is covered by the viewport's edge, is skipped, because a click at
        // that place would land on something else.
        auto* control = root->findChild<QWidget*>(name);
        if (!control || !control->isVisible() || !control->visibleRegion().contains(control->rect().center()))
            continue;
        const QPoint centre = control->mapToGlobal(control->rect().center());
        qCInfo(lcLayoutsPane, "layouts control %s at %d %d", qPrintable(name), centre.x(), centre.y());
    }
}

// Rows are numbered from 0 in the order drawn, so stem "profile" and index 2 give "profile2".
// logPlaces builds the same names to find the controls again; a stem changed in a row has to
// change there as well.
QString rowName(const char* stem, int index) { return QString::fromLatin1(stem) + QString::number(index); }

} // namespace

// Replaces the provider for the whole process. Pages made earlier keep the stores they were given,
// as makePage asks the provider just once for a page.
void LayoutProfilesPane::setLiveStores(std::function<LayoutsPaneStores()> provider) { liveProvider() = std::move(provider); }

std::unique_ptr<TemporaryLayoutStores> LayoutProfilesPane::temporaryStores(const std::optional<GridLayout>& layout)
{
    return std::make_unique<TemporaryLayoutStores>(layout);
}

LayoutsPaneStores LayoutProfilesPane::storesOf(TemporaryLayoutStores& t)
{
    return t.stores();
}

// Picks the stores and makes an embedded page over them, without a scroll area of its own. A page
// that is not live never asks the provider, so a picture is drawn from temporary stores and in
// snapshot mode.
LayoutProfilesPane* LayoutProfilesPane::makePage(const Theme& chrome, bool live)
{
    LayoutsPaneStores stores;
    if (live && liveProvider())
        stores = liveProvider()();
    std::unique_ptr<TemporaryLayoutStores> temporary;
    // The set is taken whole or not at all: if one of the four required stores is missing, the
    // others are dropped too and temporary ones take their place. A missing agentStatus does not
    // count as incomplete.
    if (!stores.complete()) {
        if (live)
            qCWarning(lcLayoutsPane, "The layouts page has no stores of the program; it shows temporary ones.");
        // A picture shows the page as a newcomer's desktop fills it.
        temporary = temporaryStores(live ? std::nullopt : std::optional(DesktopPreset::starterLayout()));
        stores = storesOf(*temporary);
    }
    auto* pane = new LayoutProfilesPane(stores, chrome, false, true, !live);
    // Moving the unique_ptr passes on ownership without moving the stores themselves, so the
    // pointers the model received in the constructor stay valid. Without this step they would be
    // destroyed at the end of this function.
    pane->adopt(std::move(temporary));
    return pane;
}

LayoutProfilesPane::LayoutProfilesPane(LayoutsPaneStores stores, const Theme& chrome, bool embedInScroll, bool embedded,
                                       bool snapshotMode, QWidget* parent)
    : QWidget(parent)
    , m_model(new LayoutPaneModel(stores, this))
    , m_chrome(chrome)
    , m_embedded(embedded)
    , m_snapshot(snapshotMode)
{
    // The lists are made again in the new chrome, the rest follows it in place.
    UI::followChrome(this, m_chrome, [this] { refresh(); });
    setObjectName(QStringLiteral("layoutProfilesPane"));
    // The content starts without a parent; further down either the scroll area or the page takes
    // it over.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(18);
    // An embedded page leaves margins and the stretch at the bottom to its host; a page standing
    // alone brings its own 24 pixels and pushes the cards to the top.
    column->setContentsMargins(embedded ? QMargins() : QMargins(24, 24, 24, 24));
    column->addWidget(header());
    column->addWidget(layoutCard(L(QStringLiteral("layouts.profiles"), QStringLiteral("Profiles")),
                                 QStringLiteral("rectangle.3.group.fill"), BadgePalette::color(QStringLiteral("layouts")),
                                 profilesCard(), chrome, content));
    column->addWidget(layoutCard(L(QStringLiteral("layouts.smartSwitching"), QStringLiteral("Smart Switching")),
                                 QStringLiteral("wand.and.stars"), rgbColor(0.96, 0.58, 0.12), automationCard(), chrome,
                                 content));
    if (!embedded)
        column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (embedInScroll) {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("layoutsScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        outer->addWidget(scroll);
    } else {
        content->setParent(this);
        outer->addWidget(content);
    }

    // These come after both cards, because they write into m_profileList, m_displayLine,
    // m_ruleList, m_status, m_resume and m_pauseNote, which profilesCard and automationCard
    // create. The signal is connected last, so the first drawing happens directly and not through
    // the queue.
    rebuildProfiles();
    rebuildRules();
    rebuildStatus();
    connect(m_model, &LayoutPaneModel::changed, this, &LayoutProfilesPane::scheduleRefresh);
}

// The alert and the editor are children of the window and not of the page, so they would outlive
// it if they were not deleted here. The alerts' confirm actions capture the page as a plain
// pointer and depend on this.
LayoutProfilesPane::~LayoutProfilesPane()
{
    // Dialogs go first: they refer to the page's stores.
    delete m_alert;
    delete m_editor;
}

// Takes over temporary stores for the life of the page. A null pointer, which makePage passes when
// the program's stores were complete, changes nothing.
void LayoutProfilesPane::adopt(std::unique_ptr<TemporaryLayoutStores> temporary)
{
    if (temporary)
        m_temporary = std::move(temporary);
}

// ---- Header

QWidget* LayoutProfilesPane::header()
{
    auto* banner = new Banner;
    banner->setObjectName(QStringLiteral("layoutsHeader"));
    auto* column = new QVBoxLayout(banner);
    // The extra 8 at the bottom is the strip Banner leaves for its shadow; without it the last
    // line of chips would sit 8 pixels too close to the painted edge.
    column->setContentsMargins(18, 18, 18, 18 + 8);
    column->setSpacing(14);
    auto* title = UI::label(L(QStringLiteral("layouts.title"), QStringLiteral("Smart Layouts")), UI::roundedFont(22),
                            QColor(Qt::white), banner);
    auto* sub = UI::label(L(QStringLiteral("layouts.sub"),
                            QStringLiteral("Switch between whole widget setups with one click. Positions adjust when you "
                                           "connect or remove a display.")),
                          UI::font(12, QFont::Medium), QColor(Qt::white), banner, true); // reads on the banner's lightest violet
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(title);
    titles->addWidget(sub);
    column->addLayout(titles);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(8);
    // Makes a new arrow on each call, as one widget can stand in the layout only once and the
    // strip needs two.
    auto arrow = [banner] { return layoutGlyph(QStringLiteral("arrow.right"), 11, QColor(255, 255, 255, int(0.6 * 255)), banner); };
    strip->addWidget(new LayoutSceneCard(L(QStringLiteral("layouts.scene.work"), QStringLiteral("Work")), QStringLiteral("09:00"),
                                         LayoutSceneCard::work(), true, banner),
                     1);
    strip->addWidget(arrow());
    strip->addWidget(new LayoutSceneCard(L(QStringLiteral("layouts.scene.evening"), QStringLiteral("Evening")),
                                         QStringLiteral("19:00"), LayoutSceneCard::evening(), false, banner),
                     1);
    strip->addWidget(arrow());
    strip->addWidget(new LayoutSceneCard(L(QStringLiteral("layouts.scene.travel"), QStringLiteral("On the go")),
                                         L(QStringLiteral("layouts.scene.travel.when"), QStringLiteral("Laptop")), LayoutSceneCard::travel(), false, banner),
                     1);
    column->addLayout(strip);

    // Builds one line of chips, with a stretch at the end that keeps them at their own size on the
    // left. The symbols are plain Latin-1 names, the texts are already localized.
    auto chips = [banner](std::initializer_list<std::pair<const char*, QString>> items) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        for (const auto& [symbol, text] : items)
            line->addWidget(new TriggerChip(QString::fromLatin1(symbol), text, banner));
        line->addStretch(1);
        return line;
    };
    column->addLayout(chips({{"clock.fill", L(QStringLiteral("layouts.chip.time"), QStringLiteral("By time"))},
                             {"app.badge.fill", L(QStringLiteral("layouts.chip.app"), QStringLiteral("By app"))},
                             {"display.2", L(QStringLiteral("layouts.chip.display"), QStringLiteral("By display"))}}));
    column->addLayout(chips({{"sun.horizon.fill", L(QStringLiteral("layouts.chip.sun"), QStringLiteral("By sun"))},
                             {"battery.75percent", L(QStringLiteral("layouts.chip.power"), QStringLiteral("By power"))},
                             {"speaker.wave.2.fill", L(QStringLiteral("layouts.chip.audio"), QStringLiteral("By sound"))}}));
    return banner;
}

// ---- Profiles card

QWidget* LayoutProfilesPane::profilesCard()
{
    // The card's frame is built once and stays; only the rows in m_profileList are replaced on a
    // refresh. That keeps a half-typed name in the field when a store changes.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    auto* list = new QWidget(content);
    list->setObjectName(QStringLiteral("profileList"));
    m_profileList = new QVBoxLayout(list);
    m_profileList->setContentsMargins(0, 0, 0, 0);
    m_profileList->setSpacing(9);
    column->addWidget(list);

    auto* divider = new QWidget(content);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    // One function sets the colour now and after each change of chrome. It is captured by value in
    // the handler, since the local variable is gone by the time the handler runs.
    const auto paintDivider = [divider](const Theme& c) {
        QPalette p = divider->palette();
        p.setColor(QPalette::Window, UI::color(c.separator));
        divider->setPalette(p);
    };
    paintDivider(m_chrome);
    UI::followChrome(divider, [paintDivider](const UI::ChromeChangeEvent& change) { paintDivider(change.to()); });
    column->addWidget(divider);

    auto* create = new QHBoxLayout;
    create->setSpacing(8);
    const QString placeholder = L(QStringLiteral("layouts.newProfileName"), QStringLiteral("New profile name"));
    // A picture gets a painted field, and m_newName is not set here. newProfileName and
    // createProfile test the pointer for that reason.
    if (m_snapshot) {
        create->addWidget(fauxTextField(placeholder, m_chrome, content), 1);
    } else {
        m_newName = new QLineEdit(content);
        m_newName->setObjectName(QStringLiteral("newProfileName"));
        m_newName->setPlaceholderText(placeholder);
        // Drawn as its picture's field is: the chrome's surface, a hairline, rounded.
        UI::applyChrome(m_newName, m_chrome);
        UI::styleWithChrome(m_newName, m_chrome, [](const Theme& c) {
            return QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; "
                                  "border-radius: 6px; padding: 6px 8px; font-size: 12px; }")
                .arg(UI::color(c.textPrimary).name(QColor::HexArgb), UI::color(c.surface).name(QColor::HexArgb),
                     UI::color(c.separator).name(QColor::HexArgb));
        });
        // Return in the field and the button below take the same path, so both clear the field
        // after creating the profile.
        connect(m_newName, &QLineEdit::returnPressed, this, &LayoutProfilesPane::createProfile);
        create->addWidget(m_newName, 1);
    }
    auto* createButton = new KitButton(L(QStringLiteral("layouts.create"), QStringLiteral("Create Profile")),
                                       AccentButtonStyle{AccentButtonStyle::Kind::prominent}, m_chrome, content);
    createButton->setObjectName(QStringLiteral("createProfile"));
    connect(createButton, &QPushButton::clicked, this, &LayoutProfilesPane::createProfile);
    create->addWidget(createButton);
    column->addLayout(create);

    auto* displays = new QHBoxLayout;
    displays->setSpacing(7);
    SymbolMark* displayMark = layoutGlyph(QStringLiteral("display.2"), 11, UI::color(m_chrome.accent), content);
    UI::followChrome(displayMark, [displayMark](const UI::ChromeChangeEvent& change) { displayMark->setInk(UI::color(change.to().accent)); });
    displays->addWidget(displayMark);
    // The label starts empty. rebuildProfiles gives it its text, and showEvent renews it.
    m_displayLine = UI::label(QString(), UI::font(10.5), UI::ink(m_chrome, &Theme::textSecondary), content, true);
    m_displayLine->setObjectName(QStringLiteral("displaySummary"));
    displays->addWidget(m_displayLine, 1);
    QPushButton* save =
        linkButton(L(QStringLiteral("layouts.saveCurrent"), QStringLiteral("Save Current Layout")), "saveCurrentLayout", m_chrome, content);
    connect(save, &QPushButton::clicked, this, &LayoutProfilesPane::saveCurrent);
    displays->addWidget(save);
    column->addLayout(displays);
    return content;
}

// Makes the three-dot button at the end of a row. The callback fills the menu once, right here and
// not on each opening, so the entries reflect the profile or rule as it was when the row was
// drawn.
QWidget* LayoutProfilesPane::menuButton(const QString& name, std::function<void(QMenu*)> fill)
{
    // A picture gets the bare symbol in a frame of the same 24 pixels width, which keeps the row's
    // proportions. The callback is not called, so there is no menu behind it.
    if (m_snapshot) {
        auto* still = layoutGlyph(QStringLiteral("ellipsis.circle"), 14, UI::color(m_chrome.textSecondary));
        still->setObjectName(name);
        auto* frame = new QWidget;
        frame->setFixedWidth(24);
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(still, 0, Qt::AlignCenter);
        return frame;
    }
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedWidth(24);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; width: 0; }"));
    const qreal side = 14 * SymbolLibrary::kBoxPerPoint;
    // The glyph is drawn at twice its size and marked with a device pixel ratio of 2, so it stays
    // sharp on dense displays. Were side 17.5, it would be rounded up to 18 and the pixmap would
    // be 36 pixels square. The painter still works in logical units, hence the rectangle of side
    // by side.
    QPixmap glyph(QSize(int(std::ceil(side)), int(std::ceil(side))) * 2);
    glyph.setDevicePixelRatio(2);
    glyph.fill(Qt::transparent);
    {
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolLibrary::instance().draw(painter, QStringLiteral("ellipsis.circle"), QRectF(0, 0, side, side),
                                       UI::color(m_chrome.textSecondary));
    }
    button->setIcon(QIcon(glyph));
    button->setIconSize(QSize(int(side), int(side)));
    // setMenu does not take ownership, so the button is made the parent; the menu then goes when
    // clearLayout disposes of the row.
    auto* menu = new QMenu(button);
    menu->setObjectName(name + QStringLiteral("Entries"));
    fill(menu);
    button->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { logMenu(menu); });
    return button;
}

// Builds one profile's row: a wide button with thumbnail, name and summary that activates the
// profile, and beside it the menu. Colours are read from m_chrome once, so a change of chrome
// reaches the row through refresh, which makes it anew.
QWidget* LayoutProfilesPane::profileRow(const LayoutProfile& profile, int index)
{
    const bool active = profile.id == m_model->activeProfileID();
    const QColor accent = UI::color(m_chrome.accent);
    // The active row is tinted and outlined in the accent, the others only get a trace of the text
    // colour, which works on light and dark chrome alike.
    auto* plate = new Plate({10, active ? UI::withAlpha(accent, 0.07) : UI::color(m_chrome.textPrimary, 0.025),
                             active ? UI::withAlpha(accent, 0.3) : UI::color(m_chrome.separator), 1, false});
    plate->setObjectName(rowName("profileRow", index));
    // profileMenuTitles finds the row again by this property.
    plate->setProperty("profileID", profile.id);
    plate->setProperty("active", active);
    auto* line = new QHBoxLayout(plate);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);

    auto* button = new AreaButton(plate);
    button->setObjectName(rowName("profile", index));
    button->setAccessibleName(profile.displayName());
    auto* label = new QHBoxLayout(button);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(10);
    // The thumbnail and the labels are children of the AreaButton, so the row's whole left part
    // belongs to one button.
    label->addWidget(new LayoutThumbnail(profile.snapshot.layout.instances, active, accent, button));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    auto* name = new ElidedLine(profile.displayName(), UI::font(12.5, QFont::DemiBold), UI::color(m_chrome.textPrimary), button);
    name->setObjectName(QStringLiteral("profileName"));
    nameLine->addWidget(name);
    if (profile.isDefault) {
        auto* badge = new Plate({7, UI::color(m_chrome.textPrimary, 0.06), Qt::transparent, 0, false}, button);
        auto* badgeLine = new QHBoxLayout(badge);
        badgeLine->setContentsMargins(5, 2, 5, 2);
        auto* badgeText = UI::label(L(QStringLiteral("layouts.defaultBadge"), QStringLiteral("DEFAULT")), UI::font(7.5, QFont::Bold),
                                    UI::ink(m_chrome, &Theme::textSecondary), badge);
        badgeText->setObjectName(QStringLiteral("defaultBadge"));
        badgeLine->addWidget(badgeText);
        nameLine->addWidget(badge, 0);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    // The age of the last save is worked out against the clock at the time of drawing. It does not
    // move on by itself; the next refresh renews it.
    auto* summary = UI::label(LayoutPaneModel::profileSummary(profile, QDateTime::currentDateTime()), UI::font(9.5),
                              UI::ink(m_chrome, &Theme::textSecondary), button);
    summary->setObjectName(QStringLiteral("profileSummary"));
    texts->addWidget(summary);
    label->addLayout(texts, 1);
    if (active) {
        // The green as text that reads on the chrome (darkened on light).
        const QColor green = UI::readableInk(rgbColor(0.18, 0.72, 0.4), m_chrome, UI::color(m_chrome.surfaceElevated));
        label->addWidget(layoutGlyph(QStringLiteral("checkmark.circle.fill"), 10, green, button));
        auto* activeText = UI::label(L(QStringLiteral("layouts.active"), QStringLiteral("Active")), UI::font(10, QFont::DemiBold), green, button);
        activeText->setObjectName(QStringLiteral("activeLabel"));
        label->addWidget(activeText);
    }
    // The id is copied because the handlers run long after this call, when the profile reference
    // may point to something the store has since changed or removed.
    const QUuid id = profile.id;
    connect(button, &QAbstractButton::clicked, this, [this, id] { activate(id); });
    line->addWidget(button, 1);

    const bool isDefault = profile.isDefault;
    // The callback runs during this call, but the actions it connects fire later, so they carry
    // the id by value as well.
    line->addWidget(menuButton(rowName("profileMenu", index), [this, id, isDefault](QMenu* menu) {
        QAction* rename = menu->addAction(L(QStringLiteral("common.rename.ellipsis"), QStringLiteral("Rename\u2026")));
        rename->setObjectName(QStringLiteral("menuRename"));
        connect(rename, &QAction::triggered, this, [this, id] { askRename(id); });
        QAction* duplicateAction = menu->addAction(L(QStringLiteral("common.duplicate"), QStringLiteral("Duplicate")));
        duplicateAction->setObjectName(QStringLiteral("menuDuplicate"));
        connect(duplicateAction, &QAction::triggered, this, [this, id] { duplicate(id); });
        // The default profile gets neither the separator nor the Delete entry, so its menu ends
        // after Duplicate.
        if (!isDefault) {
            menu->addSeparator();
            QAction* remove = menu->addAction(L(QStringLiteral("common.delete.ellipsis"), QStringLiteral("Delete\u2026")));
            remove->setObjectName(QStringLiteral("menuDelete"));
            connect(remove, &QAction::triggered, this, [this, id] { askDeleteProfile(id); });
        }
    }));
    return plate;
}

// Reads the menu texts of the row that shows the given profile, with "-" for a separator. A
// profile that is not the default gives four entries: rename, duplicate, "-" and delete. The list
// is empty for an id without a row and in snapshot mode, where rows have no tool button.
QStringList LayoutProfilesPane::profileMenuTitles(const QUuid& id) const
{
    QStringList out;
    // isHidden is true only for widgets hidden explicitly, so the rows of a page that has not been
    // shown yet still count, which a test of isVisible would reject. Widgets without the property
    // read as a null id and so do not match a real one.
    for (QWidget* row : findChildren<QWidget*>()) {
        // Rows of an earlier drawing wait hidden for their deletion.
        if (row->isHidden() || row->property("profileID").toUuid() != id)
            continue;
        if (auto* button = row->findChild<QToolButton*>(); button && button->menu())
            for (QAction* a : button->menu()->actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

void LayoutProfilesPane::rebuildProfiles()
{
    // The old rows go before the check, so a page without a profile store shows an empty list and
    // not stale rows.
    clearLayout(m_profileList);
    if (!stores().profiles)
        return;
    int index = 0;
    for (const LayoutProfile& p : m_model->profiles())
        m_profileList->addWidget(profileRow(p, index++));
    // The displays are counted on each rebuild, so the line keeps up with whatever change caused
    // the refresh.
    m_displayLine->setText(LayoutPaneModel::displaySummary(int(LayoutDisplay::currentDisplays().size())));
}

// ---- Smart Switching card

QWidget* LayoutProfilesPane::ruleIdea(int index)
{
    // The index must lie within ideas(), as at() does not accept one outside the list.
    // rebuildRules calls this with 0, 1 and 2.
    const LayoutPaneModel::IdeaLook look = LayoutPaneModel::ideas().at(index);
    auto* tile = new IdeaTile(look.color);
    tile->setObjectName(rowName("idea", index));
    tile->setMinimumHeight(92);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    IconBadge::Spec spec;
    spec.symbol = look.symbol;
    spec.color = look.color;
    spec.size = 24;
    auto* badge = new IconBadge(spec, tile);
    // The badge lets the mouse through, so a click on it reaches the tile underneath.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(badge, 0, Qt::AlignLeft);
    auto* title = UI::label(look.title, UI::font(11, QFont::DemiBold), UI::ink(m_chrome, &Theme::textPrimary), tile, true);
    column->addWidget(title);
    column->addWidget(new ElidedLine(look.detail, UI::font(9.5), UI::color(m_chrome.textSecondary), tile));
    column->addStretch(1);
    // Only the idea's kind is captured. The rule is made at the click, so it is meant for the
    // profile active then and not for the one active when the tile was drawn.
    const LayoutPaneModel::Idea idea = look.idea;
    connect(tile, &QAbstractButton::clicked, this,
            [this, idea] { editRule(m_model->freshIdea(idea)); });
    return tile;
}

// Builds one rule's row: badge, name, detail line, switch and menu. The detail names the target
// profile, which is why a renamed or deleted profile needs the rules drawn again as well as the
// profiles.
QWidget* LayoutProfilesPane::ruleRow(const SmartLayoutRule& rule, int index)
{
    auto* plate = new Plate({9, UI::color(m_chrome.textPrimary, rule.isEnabled ? 0.04 : 0.02), UI::color(m_chrome.separator), 1,
                             false});
    plate->setObjectName(rowName("ruleRow", index));
    plate->setProperty("ruleID", rule.id);
    auto* line = new QHBoxLayout(plate);
    line->setContentsMargins(9, 9, 9, 9);
    line->setSpacing(9);
    IconBadge::Spec spec;
    spec.symbol = LayoutPaneModel::triggerSymbol(rule.trigger);
    spec.color = BadgePalette::color(QStringLiteral("layouts"));
    spec.size = 26;
    line->addWidget(new IconBadge(spec, plate));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = UI::label(rule.name, UI::font(11.5, QFont::DemiBold), UI::ink(m_chrome, &Theme::textPrimary), plate, true);
    name->setObjectName(QStringLiteral("ruleName"));
    texts->addWidget(name);
    auto* detail = UI::label(m_model->detailOf(rule), UI::font(9.5),
                             UI::ink(m_chrome, &Theme::textSecondary), plate, true);
    detail->setObjectName(QStringLiteral("ruleDetail"));
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    const QUuid id = rule.id;
    const bool enabled = rule.isEnabled;
    // The switch reads the state the rule had when the row was drawn and writes through the page
    // to the store. The new state comes back with the next refresh, in a new row with a new
    // switch.
    auto* toggle = new SettingsToggle(Binding<bool>{[enabled] { return enabled; }, [this, id](const bool& on) { setRuleEnabled(id, on); }},
                                      rule.name, std::nullopt, m_chrome, plate);
    toggle->setObjectName(rowName("ruleToggle", index));
    line->addWidget(toggle);
    // The editor needs the full rule, so the Edit action carries a copy of it; the reference may
    // no longer be valid when the action fires. Deleting needs only the id.
    const SmartLayoutRule copy = rule;
    line->addWidget(menuButton(rowName("ruleMenu", index), [this, copy, id](QMenu* menu) {
        QAction* edit = menu->addAction(L(QStringLiteral("common.edit.ellipsis"), QStringLiteral("Edit\u2026")));
        edit->setObjectName(QStringLiteral("menuEdit"));
        connect(edit, &QAction::triggered, this, [this, copy] { editRule(copy); });
        QAction* remove = menu->addAction(L(QStringLiteral("common.delete.ellipsis"), QStringLiteral("Delete\u2026")));
        remove->setObjectName(QStringLiteral("menuDelete"));
        connect(remove, &QAction::triggered, this, [this, id] { askDeleteRule(id); });
    }));
    // A disabled rule is dimmed as a whole, on top of its fainter background. The effect changes
    // the painting only, so the switch and the menu still work and the rule can be turned on
    // again.
    if (!rule.isEnabled) {
        auto* dim = new QGraphicsOpacityEffect(plate);
        dim->setOpacity(0.68);
        plate->setGraphicsEffect(dim);
    }
    return plate;
}

// Builds the fixed frame of the rules card. The list and the inside of m_status are filled anew on
// each refresh, while the Resume button and the pause note stay and are only shown or hidden.
QWidget* LayoutProfilesPane::automationCard()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(UI::label(L(QStringLiteral("layouts.rules.sub"),
                                  QStringLiteral("Activate profiles by time, frontmost app or connected display.")),
                                UI::font(10.5), UI::ink(m_chrome, &Theme::textSecondary), content, true));
    auto* list = new QWidget(content);
    list->setObjectName(QStringLiteral("ruleList"));
    m_ruleList = new QVBoxLayout(list);
    m_ruleList->setContentsMargins(0, 0, 0, 0);
    m_ruleList->setSpacing(10);
    column->addWidget(list);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(9);
    auto* add = new KitButton(L(QStringLiteral("layouts.rules.add"), QStringLiteral("Add Smart Rule")),
                              AccentButtonStyle{AccentButtonStyle::Kind::glass}, m_chrome, content);
    add->setObjectName(QStringLiteral("addRule"));
    // The fresh rule is made at the click, so it targets the profile that is active at that
    // moment.
    connect(add, &QPushButton::clicked, this, [this] { editRule(m_model->freshRule()); });
    actions->addWidget(add);
    actions->addStretch(1);
    // This holder has a layout of its own, so that rebuildStatus can empty it without touching the
    // add and resume buttons beside it.
    m_status = new QWidget(content);
    m_status->setObjectName(QStringLiteral("ruleStatus"));
    auto* statusLine = new QHBoxLayout(m_status);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(4);
    actions->addWidget(m_status);
    QPushButton* resumeButton = linkButton(L(QStringLiteral("layouts.resume"), QStringLiteral("Resume")), "resume", m_chrome, content);
    connect(resumeButton, &QPushButton::clicked, this, &LayoutProfilesPane::resume);
    m_resume = resumeButton;
    actions->addWidget(resumeButton);
    column->addLayout(actions);
    m_pauseNote = UI::label(QString(), UI::font(10.5), UI::ink(m_chrome, &Theme::textSecondary), content, true);
    m_pauseNote->setObjectName(QStringLiteral("pauseNote"));
    // Hidden until rebuildStatus finds a note, so an empty label takes no room in the column.
    m_pauseNote->hide();
    column->addWidget(m_pauseNote);
    return content;
}

// Fills the list either with one row per rule or, when there are none, with a hint and the three
// idea tiles. The tiles vanish with the first stored rule and return once the last one is deleted.
void LayoutProfilesPane::rebuildRules()
{
    clearLayout(m_ruleList);
    if (!stores().rules)
        return;
    const QList<SmartLayoutRule>& rules = m_model->rules();
    if (!rules.isEmpty()) {
        int index = 0;
        for (const SmartLayoutRule& r : rules) {
            m_ruleList->addWidget(ruleRow(r, index++));
            // The index was already advanced when the row was added, so one is taken off to name
            // the row just made.
            if (!m_snapshot)
                qCDebug(lcLayoutsPane, "layouts rule row %d reads %s", index - 1,
                       qPrintable(LayoutsLog::shortName(m_model->detailOf(r))));
        }
        return;
    }
    const QColor secondary = UI::color(m_chrome.textSecondary);
    // The labels get the list's own widget as parent, the same one the layout would give them.
    QWidget* list = m_ruleList->parentWidget();
    auto* empty = UI::label(L(QStringLiteral("layouts.rules.empty"),
                              QStringLiteral("No rules yet. Your selected profile stays active until you switch it.")),
                            UI::font(10.5), secondary, list, true);
    empty->setObjectName(QStringLiteral("rulesEmpty"));
    m_ruleList->addWidget(empty);
    auto* ideasTitle = UI::label(L(QStringLiteral("layouts.rules.ideas"), QStringLiteral("Ideas to start with")),
                                 UI::font(10, QFont::DemiBold), secondary, list);
    ideasTitle->setContentsMargins(0, 2, 0, 0);
    m_ruleList->addWidget(ideasTitle);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // Equal stretch gives the three tiles the same share of the width. They sit in a nested
    // layout, which clearLayout empties on its next pass.
    for (int i = 0; i < 3; ++i)
        tiles->addWidget(ruleIdea(i), 1);
    m_ruleList->addLayout(tiles);
}

void LayoutProfilesPane::rebuildStatus()
{
    clearLayout(m_status->layout());
    // Either source is enough: with the agent's status alone the model can still report a state,
    // even without a coordinator in this process. With neither, the line stays empty.
    if (!stores().coordinator && !stores().agentStatus)
        return;
    const LayoutPaneModel::StatusLine status = m_model->currentStatus();
    const QColor ink = UI::color(m_chrome.textSecondary);
    m_status->layout()->addWidget(layoutGlyph(status.symbol, 10.5, ink, m_status));
    auto* text = UI::label(status.text, UI::font(10.5), ink, m_status);
    text->setObjectName(QStringLiteral("statusText"));
    m_status->layout()->addWidget(text);
    m_resume->setVisible(status.paused);
    // The two can differ: Resume follows the pause itself, while the note also needs a rule to
    // hold back. Paused without any rule therefore shows the button and no note.
    const std::optional<QString> note = m_model->waitingNote();
    m_pauseNote->setText(note.value_or(QString()));
    m_pauseNote->setVisible(note.has_value());
    if (!m_snapshot)
        qCDebug(lcLayoutsPane, "layouts status %s", qPrintable(LayoutsLog::shortName(status.text)));
}

// ---- Changes

void LayoutProfilesPane::scheduleRefresh()
{
    // A row's own click may be what changed the stores: redraw on a later turn.
    if (m_refreshQueued)
        return;
    // The flag folds a burst of changes into one redraw: three signals in the same turn queue one
    // timer, and the second and third return above.
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh, as in storeRule, clears the flag, so the timer left over from before
        // finds nothing to do and the page is not drawn twice.
        if (m_refreshQueued)
            refresh();
    });
}

// Makes the rows and the status again from the stores. The flag is cleared first, so a change
// signalled during the rebuild queues another pass and is not lost. The places are logged last,
// since new rows may stand elsewhere.
void LayoutProfilesPane::refresh()
{
    m_refreshQueued = false;
    rebuildProfiles();
    rebuildRules();
    rebuildStatus();
    logPlaces();
}

void LayoutProfilesPane::activate(const QUuid& id) { m_model->activate(id); }

QString LayoutProfilesPane::newProfileName() const { return m_newName ? m_newName->text() : QString(); }

// The name is read before the field is cleared. In snapshot mode there is no field, the name is
// empty and the model falls back on its default name.
void LayoutProfilesPane::createProfile()
{
    m_model->createProfile(newProfileName());
    if (m_newName)
        m_newName->clear();
    if (!m_snapshot)
        qCInfo(lcLayoutsPane, "layouts created a profile; the name field holds %lld characters", qint64(newProfileName().size()));
}

void LayoutProfilesPane::duplicate(const QUuid& id) { m_model->duplicate(id); }

void LayoutProfilesPane::saveCurrent() { m_model->saveCurrent(); }

void LayoutProfilesPane::setRuleEnabled(const QUuid& id, bool enabled) { m_model->setRuleEnabled(id, enabled); }

void LayoutProfilesPane::resume() { m_model->resume(); }

// Shows a window-modal question and returns while it is still open; the answer arrives later
// through onConfirm, and Cancel just closes it. The caller may therefore go on setting up the
// dialog, as askRename does with the field.
QDialog* LayoutProfilesPane::openAlert(const QString& name, const QString& title, const QString& message,
                                       const QString& confirm, bool destructive, bool withField,
                                       std::function<void()> onConfirm)
{
    // There is one alert at a time: asking anew removes the earlier one, and its action is not
    // run.
    delete m_alert;
    auto* dialog = new QDialog(window());
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setProperty(UI::followsChromeProperty, true);
    UI::applyChrome(dialog, m_chrome, true);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(UI::label(title, UI::font(14, QFont::Bold), UI::ink(m_chrome, &Theme::textPrimary), dialog));
    column->addWidget(UI::label(message, UI::font(11.5), UI::ink(m_chrome, &Theme::textSecondary), dialog, true));
    // Reset for each alert, so that a question without a field does not leave the pointer on the
    // field of the one before.
    m_alertField = nullptr;
    if (withField) {
        auto* field = new QLineEdit(dialog);
        field->setObjectName(QStringLiteral("alertField"));
        field->setPlaceholderText(L(QStringLiteral("layouts.profileName"), QStringLiteral("Profile name")));
        column->addWidget(field);
        m_alertField = field;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), dialog);
    cancel->setObjectName(QStringLiteral("alertCancel"));
    // An auto-default button becomes the default while it has the focus. With that switched off
    // here, Return is not drawn to Cancel as the focus moves.
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(confirm, dialog);
    ok->setObjectName(QStringLiteral("alertConfirm"));
    ok->setDefault(true);
    if (destructive)
        ok->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(kit::rgb(0.9, 0.31, 0.29).name()));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // WA_DeleteOnClose defers the deletion to the event loop, so the dialog, its field and this
    // handler still exist while onConfirm runs. That is what lets the rename action read the text
    // after accept().
    connect(ok, &QPushButton::clicked, dialog, [dialog, onConfirm = std::move(onConfirm)] {
        // The alert closes first; what it confirms acts on the copy it holds.
        dialog->accept();
        onConfirm();
    });
    dialog->setMinimumWidth(320);
    m_alert = dialog;
    dialog->open();
    if (!m_snapshot) {
        QPointer<QDialog> guard(dialog);
        // The delay gives the window time to appear at its final place before its controls are
        // named. The timer is bound to the dialog, so closing the alert earlier cancels it.
        QTimer::singleShot(300, dialog, [this, guard] {
            if (!guard)
                return;
            logControls(guard, {QStringLiteral("alertField"), QStringLiteral("alertConfirm"), QStringLiteral("alertCancel")});
        });
    }
    return dialog;
}

// Asks for a new name, with the present one filled in and selected so that typing replaces it. An
// id whose profile is gone opens nothing.
void LayoutProfilesPane::askRename(const QUuid& id)
{
    const std::optional<LayoutProfile> target = m_model->profile(id);
    if (!target)
        return;
    const QString shown = target->displayName();
    openAlert(QStringLiteral("renameAlert"), L(QStringLiteral("layouts.rename.title"), QStringLiteral("Rename Profile")),
              L(QStringLiteral("layouts.rename.hint"), QStringLiteral("Choose a short name such as Work, Focus or Evening.")),
              L(QStringLiteral("common.rename"), QStringLiteral("Rename")), false, true, [this, id] {
                  // The text is read on confirming, not when the alert opens. Without a field an
                  // empty name goes to the store, which refuses blank names.
                  m_model->rename(id, m_alertField ? m_alertField->text() : QString());
              });
    // This works because openAlert was asked for a field and dialog->open() does not wait for an
    // answer.
    m_alertField->setText(shown);
    m_alertField->selectAll();
}

// The id is held by value until the answer comes. The profile itself is looked up by the model
// only then, so changes made to it while the question is open do no harm here.
void LayoutProfilesPane::askDeleteProfile(const QUuid& id)
{
    openAlert(QStringLiteral("deleteProfileAlert"), L(QStringLiteral("layouts.delete.title"), QStringLiteral("Delete Profile?")),
              L(QStringLiteral("layouts.delete.hint"), QStringLiteral("Its widgets and positions are removed from this profile only.")),
              L(QStringLiteral("common.delete"), QStringLiteral("Delete")), true, false,
              [this, id] { m_model->deleteProfile(id); });
}

void LayoutProfilesPane::askDeleteRule(const QUuid& id)
{
    openAlert(QStringLiteral("deleteRuleAlert"), L(QStringLiteral("layouts.deleteRule.title"), QStringLiteral("Delete Smart Rule?")),
              L(QStringLiteral("layouts.deleteRule.hint"), QStringLiteral("Profile layouts are not affected.")),
              L(QStringLiteral("common.delete"), QStringLiteral("Delete")), true, false,
              [this, id] { m_model->deleteRule(id); });
}

// Opens the editor on a rule, whether stored or fresh. Nothing is written until the editor calls
// back with the saved rule; storeRule then replaces the rule with that id or appends it, so
// editing and adding share this path.
void LayoutProfilesPane::editRule(const SmartLayoutRule& rule)
{
    delete m_editor;
    // The editor belongs to the window, so its save callback holds the page through a QPointer and
    // does nothing if the page has gone.
    QPointer<LayoutProfilesPane> self(this);
    auto* editor = new SmartRuleEditor(
        rule, m_model->profiles(), m_chrome,
        [self](const SmartLayoutRule& saved) {
            if (self)
                self->storeRule(saved);
        },
        [] {}, SmartRuleEditor::Sources::standard(), window());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // While a hand-made choice pauses the rules, the editor says so from the start; otherwise the
    // note is an empty string.
    editor->setNote(m_model->editorNote());
    m_editor = editor;
    editor->open();
    if (!m_snapshot) {
        QPointer<SmartRuleEditor> guard(editor);
        QTimer::singleShot(400, editor, [guard] {
            if (!guard)
                return;
            logControls(guard, {QStringLiteral("ruleName"), QStringLiteral("ruleFrom"), QStringLiteral("ruleUntil"),
                                QStringLiteral("ruleProfile"), QStringLiteral("ruleSave"), QStringLiteral("ruleCancel")});
            // The trigger buttons are reached through the picker and not by object name, so their
            // places are logged separately. A trigger without a button is passed over.
            for (const SmartLayoutRule::Trigger t : SmartLayoutRule::allTriggers())
                if (QWidget* w = guard->triggerPicker()->button(SmartLayoutRule::rawValue(t))) {
                    const QPoint c = w->mapToGlobal(w->rect().center());
                    qCInfo(lcLayoutsPane, "layouts control trigger_%s at %d %d", qPrintable(SmartLayoutRule::rawValue(t)), c.x(),
                           c.y());
                }
        });
    }
}

void LayoutProfilesPane::storeRule(const SmartLayoutRule& rule)
{
    // A rule saved while the rules wait does nothing yet: the line that says
    // so comes into view.
    if (m_model->storeRule(rule)) {
        // The refresh is made directly and not queued, so that the note has its text and is
        // visible before revealStatus tries to scroll to it.
        refresh();
        revealStatus();
    }
}

void LayoutProfilesPane::revealStatus()
{
    // The page grows by the note first; the scroll area learns that on a later turn.
    QTimer::singleShot(0, this, [this] {
        // The walk starts at the page's parent and stops at the nearest scroll area. A page with
        // none above it stays where it is. The 24 keeps some room above and below the note.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(m_pauseNote, 0, 24);
                return;
            }
    });
}

// ---- Where the controls stand, for scripts that drive the live window

void LayoutProfilesPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Displays may have been connected or removed while the page was hidden, so the line is
    // renewed on each showing without rebuilding the rows.
    if (stores().profiles)
        m_displayLine->setText(LayoutPaneModel::displaySummary(int(LayoutDisplay::currentDisplays().size())));
    logPlaces();
}

void LayoutProfilesPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    logPlaces();
}

// Asks for the places to be logged once the page has been quiet for 300 ms. Showing, resizing,
// refreshing and scrolling all lead here. Pictures and hidden pages are left out.
void LayoutProfilesPane::logPlaces()
{
    if (m_snapshot || !isVisible())
        return;
    if (!m_placeTimer) {
        // Where the controls stand once the page settles, and again after
        // each scroll; only those the window shows are named.
        m_placeTimer = new QTimer(this);
        m_placeTimer->setSingleShot(true);
        m_placeTimer->setInterval(300);
        connect(m_placeTimer, &QTimer::timeout, this, [this] {
            // The page may have been hidden during the wait, and its places would then mean
            // nothing.
            if (!isVisible())
                return;
            QStringList names = {QStringLiteral("newProfileName"), QStringLiteral("createProfile"), QStringLiteral("addRule"),
                                 QStringLiteral("resume"), QStringLiteral("saveCurrentLayout")};
            // The counts are taken when the timer fires, so they match the rows of the latest
            // refresh. Two profiles add profile0, profileMenu0, profile1 and profileMenu1.
            const int profiles = int(m_model->profiles().size());
            for (int i = 0; i < profiles; ++i)
                names << rowName("profile", i) << rowName("profileMenu", i);
            const int rules = int(m_model->rules().size());
            for (int i = 0; i < rules; ++i)
                names << rowName("ruleToggle", i) << rowName("ruleMenu", i);
            // The idea tiles exist only while there are no rules; at other times logControls does
            // not find these names and skips them.
            for (int i = 0; i < 3; ++i)
                names << rowName("idea", i);
            logControls(this, names);
        });
        // The scroll bar is connected once, together with the timer's creation, so the page should
        // already sit in its scroll area when it is first shown. Only the nearest area is
        // followed.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LayoutProfilesPane::logPlaces);
                break;
            }
    }
    // Starting a running timer sets it back to the full interval: calls at 0, 100 and 200 ms give
    // one log at about 500 ms.
    m_placeTimer->start();
}

void LayoutProfilesPane::logMenu(QMenu* menu)
{
    // The first look comes after 200 ms, and up to 30 more follow at 100 ms each, so a menu that
    // is slow to appear is given up after about 3.2 seconds.
    QTimer::singleShot(200, menu, [menu = QPointer<QMenu>(menu)] { logMenuWhenShown(menu, 30); });
}

} // namespace qv
