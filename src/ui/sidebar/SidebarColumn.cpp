/*
 * Shows a search field and a sort menu above a scrolling list that holds either the catalogue or
 * the hits for the current query. rebuild() replaces the whole list through buildBrowse() or
 * buildSearch(), and both enter their rows in m_rows by way of addRow(). Each entry keeps a
 * predicate that tells whether its row is lit, so a new selection needs only refreshActive() and
 * no new rows. Clicks go to the window state or the model, and changes come back as signals of the
 * state and the preferences, which lead to a rebuild, a refresh or a scroll.
 */
#include "SidebarColumn.h"

#include "SidebarPlacement.h"
#include "SidebarPrefs.h"
#include "SidebarRow.h"
#include "SidebarSearchField.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"
#include "scene/SideProjectImage.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/UIStyle.h"
#include "ui/kit/WindowChrome.h"
#include "ui/notices/PromoSheet.h"
#include "ui/window/ConfigWindowState.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QDesktopServices>
#include <algorithm>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSidebarColumn, "quorvane.sidebar")

namespace qv {

namespace {
// A menu's title with padding of its own, as its items have: the style draws
// a section's text on the menu's top edge.
void addMenuTitle(QMenu* menu, const QString& title)
{
    // No parent is needed: setDefaultWidget() hands the label to the action, and the menu owns the
    // action, so clearing the menu frees both.
    auto* label = new QLabel(title);
    label->setContentsMargins(8, 5, 8, 3);
    QFont font = menu->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    // It cannot be picked, yet reads as a heading, not greyed out.
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, palette.color(QPalette::Active, QPalette::WindowText));
    label->setPalette(palette);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(label);
    // Disabling the action also disables its label, which is why the disabled text colour was
    // replaced above.
    action->setEnabled(false);
    menu->addAction(action);
}

using Kind = ConfigSection::Kind;

using kit::rgb;

// "Show %d hidden widgets" with its crossed-out eye, on no background.
class HiddenFooter : public QAbstractButton {
public:
    HiddenFooter(const QString& title, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_chrome(chrome)
    {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        UI::followChrome(this, m_chrome);
    }
    // Adds up the same pieces that paintEvent() lays out: a margin of 7, the symbol's box, a gap
    // of 5, the text and a margin of 7. Change both together, or the text gets cut off.
    QSize sizeHint() const override
    {
        const QFontMetricsF m(UI::font(11));
        // Rounded up, since a fraction of a pixel lost here could clip the last letter.
        return QSize(int(std::ceil(7 + 10 * SymbolLibrary::kBoxPerPoint + 5 + m.horizontalAdvance(text()) + 7)),
                     int(std::ceil(std::max(m.height(), 10 * SymbolLibrary::kBoxPerPoint) + 12)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QColor ink = UI::color(m_chrome.textSecondary, isDown() ? 0.6 : 1);
        const qreal side = 10 * SymbolLibrary::kBoxPerPoint;
        SymbolLibrary::instance().draw(p, QStringLiteral("eye.slash"), QRectF(7, (height() - side) / 2, side, side), ink);
        p.setFont(UI::font(11));
        p.setPen(ink);
        // The text gets what the symbol and margins leave. With a width of 200 and a symbol box of
        // 14 it starts at 26 and is 167 wide.
        p.drawText(QRectF(7 + side + 5, 0, width() - 7 - side - 5 - 7, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    Theme m_chrome;
};

} // namespace

// The model reads m_sources, not the parameter, which has been moved from by then. m_sources
// therefore has to be declared before m_model, as members are initialised in the order of their
// declaration.
SidebarColumn::SidebarColumn(ConfigWindowState& state, SidebarPrefs& prefs, Sources sources, const Theme& chrome,
                             bool dark, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_sources(std::move(sources))
    , m_model(prefs, {m_sources.customWidgets, m_sources.instances})
    , m_chrome(chrome)
    , m_dark(dark)
{
    setObjectName(QStringLiteral("sidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 28, 12, 9);
    bar->setSpacing(6);
    m_field = new SidebarSearchField(this);
    m_field->setFixedHeight(28);
    UI::styleWithChrome(m_field, m_chrome, [](const Theme& chrome) {
        const QColor ink = chrome.textPrimary.toQColor();
        // An alpha of 13 out of 255 is about 5 percent, the same strength as the 0.05 that
        // refreshSortFace() puts behind the sort button next to it.
        return QStringLiteral("QLineEdit { background: rgba(%1, %2, %3, 13); color: %4; border: none; border-radius: 7px;"
                              " padding-left: 6px; font-size: 13px; }")
            .arg(ink.red()).arg(ink.green()).arg(ink.blue()).arg(ink.name());
    });
    // Both callbacks read m_hits when they are called, so they work on the hits of the latest
    // rebuild and not on those present when the field was made.
    m_field->onMove = [this](int step) { return m_state.moveSearch(step, m_hits); };
    m_field->onOpen = [this] { return m_state.openWithReturn(m_hits); };
    // Typing only changes the state; the list follows when searchChanged reports a query other
    // than the one it was built for.
    connect(m_field, &SidebarSearchField::queryEdited, this, [this](const QString& q) { m_state.setWidgetQuery(q); });
    bar->addWidget(m_field, 1);
    m_sort = new QToolButton(this);
    m_sort->setObjectName(QStringLiteral("sortWidgets"));
    m_sort->setFixedSize(27, 27);
    m_sort->setAutoRaise(true);
    m_sort->setPopupMode(QToolButton::InstantPopup);
    m_sort->setStyleSheet(QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"));
    m_sort->setAccessibleName(L(QStringLiteral("sidebar.order"), QStringLiteral("Sort widgets")));
    m_sort->setToolTip(L(QStringLiteral("sidebar.order.help"), QStringLiteral("Sort the widget list or bring back hidden widgets")));
    auto* menu = new QMenu(m_sort);
    // Filled anew at each opening, so the check mark, the number of hidden widgets and the entry
    // to bring them back match the model at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        addMenuTitle(menu, L(QStringLiteral("sidebar.order"), QStringLiteral("Sort widgets")));
        auto* group = new QActionGroup(menu);
        for (SidebarPrefs::Order order : {SidebarPrefs::Order::standard, SidebarPrefs::Order::name, SidebarPrefs::Order::recent}) {
            QAction* action = menu->addAction(SidebarPrefs::title(order));
            action->setCheckable(true);
            action->setChecked(m_prefs.order() == order);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, order] { m_model.setOrder(order); });
        }
        // With nothing hidden there is nothing to bring back, so the separator is left out
        // together with its entry.
        if (m_model.hiddenCount() > 0) {
            menu->addSeparator();
            connect(menu->addAction(m_model.hiddenTitle()), &QAction::triggered, this, [this] { m_model.unhideAll(); });
        }
    });
    m_sort->setMenu(menu);
    bar->addWidget(m_sort);
    column->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // The rows, cards and headers follow the chrome themselves; the column
    // keeps it for what it makes later and paints its own ground.
    UI::followChrome(this, m_chrome, [this] {
        m_dark = UI::WindowChrome::isDark(m_chrome);
        // The button's face is a pixmap with its colours already painted in, so a change of chrome
        // shows only once it is drawn again.
        refreshSortFace();
    });
    connect(&m_prefs, &SidebarPrefs::changed, this, &SidebarColumn::rebuild);
    connect(&m_state, &ConfigWindowState::selectionChanged, this, &SidebarColumn::revealSelection);
    // The signal can also come while the query is still the one the list was built for. Then the
    // rows stay and only their highlight is brought up to date, which also keeps the scroll
    // position.
    connect(&m_state, &ConfigWindowState::searchChanged, this, [this] {
        if (m_state.widgetQuery() != m_builtQuery)
            rebuild();
        else
            refreshActive();
    });
    // Has to come last: it uses the field, the sort button and the scroll area made above.
    rebuild();
}

void SidebarColumn::setDensity(ConfigColumns::SidebarDensity density)
{
    if (density == m_density)
        return;
    m_density = density;
    m_field->setNarrow(narrow());
    // Rows receive narrow() in their constructor and the grid settles its number of columns while
    // it is built, so a new density needs a new list.
    rebuild();
}

void SidebarColumn::setStatic(bool isStatic)
{
    // addRow() and attachWidgetMenu() read this flag as they make a row, so it reaches the rows by
    // way of a rebuild.
    m_static = isStatic;
    m_field->setEnabled(!isStatic);
    m_scroll->setVerticalScrollBarPolicy(isStatic ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// Keeps the order in which rows were built, so a favourite's own row comes before the same kind's
// row in the catalogue. Null entries are left out.
QList<SidebarRow*> SidebarColumn::rows() const
{
    QList<SidebarRow*> out;
    for (const Placed& p : m_rows)
        if (p.row)
            out.append(p.row);
    return out;
}

void SidebarColumn::rebuild()
{
    QElapsedTimer timer;
    timer.start();
    // The query is read once, so the choice of list, the hits and the text in the field agree. The
    // searchChanged handler later compares against this copy.
    m_builtQuery = m_state.widgetQuery();
    m_browsing = SidebarModel::browses(m_builtQuery);
    m_hits = m_model.hits(m_builtQuery);
    // Emptied before the new list is built, because building it fills these records again.
    m_rows.clear();
    m_cards.clear();
    // A kind that is no longer a favourite must leave this set, or its catalogue row would stay
    // unlit in favour of a row that is gone.
    m_favouriteKinds.clear();
    // Read before the list is exchanged, since setWidget() puts the bar back to 0. Only the
    // catalogue gets the old position back; hits start at the top.
    const int scroll = m_scroll->verticalScrollBar()->value();
    QWidget* list = m_browsing ? buildBrowse() : buildSearch();
    // Taken out and deleted later, because a rebuild may have been started by a click on one of
    // the old list's rows. Left in place, the old list would be deleted by setWidget() at once,
    // while that row is still handling its event.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(list);
    list->setAutoFillBackground(false); // the sidebar paints its own ground
    m_list = list;
    if (m_browsing)
        m_scroll->verticalScrollBar()->setValue(scroll);
    // Writes the query back for changes that did not come from typing, such as revealSelection()
    // clearing it.
    m_field->setQuery(m_builtQuery);
    refreshSortFace();
    qCDebug(lcSidebarColumn, "The sidebar was rebuilt with %lld rows in %lld ms.", qint64(m_rows.size()), timer.elapsed());
    if (!m_browsing && !m_static)
        qCInfo(lcSidebarColumn, "sidebar lists %lld hits for \"%s\"", qint64(m_hits.size()), qPrintable(m_builtQuery));
    logPlaces();
}

void SidebarColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The rebuild in the constructor runs before the column is visible and logs nothing, so the
    // first positions are logged from here.
    logPlaces();
}

// Where each named row of the live window's list stands on the screen once
// laid out, for those inside the visible part: the log a session test reads
// to press or drag them.
void SidebarColumn::logPlaces()
{
    if (!isVisible())
        return;
    // The delay gives the layout time to settle. The conditions are asked again because the column
    // may have been hidden or made static meanwhile.
    QTimer::singleShot(300, this, [this] {
        if (m_static || !isVisible() || !m_list)
            return;
        // Both sides are in screen coordinates and the centre of a row decides. With a viewport
        // from y 100 to 499, a row 30 high that starts at 490 has its centre at 504 and is left
        // out.
        const QRect seen(m_scroll->viewport()->mapToGlobal(QPoint(0, 0)), m_scroll->viewport()->size());
        for (const Placed& p : std::as_const(m_rows)) {
            if (!p.row || p.row->objectName().isEmpty() || !p.row->isVisible())
                continue;
            const QPoint centre = p.row->mapToGlobal(p.row->rect().center());
            if (seen.contains(centre))
                qCInfo(lcSidebarColumn, "sidebar row %s at %d %d", qPrintable(p.row->objectName()), centre.x(), centre.y());
        }
        // Cards are not part of m_rows and need a loop of their own; one that has been deleted
        // since shows up as a null pointer.
        for (const QPointer<SidebarCard>& card : std::as_const(m_cards)) {
            if (!card || !card->isVisible())
                continue;
            const QPoint centre = card->mapToGlobal(card->rect().center());
            if (seen.contains(centre))
                qCInfo(lcSidebarColumn, "sidebar row %s at %d %d", qPrintable(card->objectName()), centre.x(), centre.y());
        }
        // This button exists only in a search without hits, so it is looked up by name each time.
        if (const QWidget* build = m_list->findChild<QWidget*>(QStringLiteral("buildWidget")); build && build->isVisible()) {
            const QPoint c = build->mapToGlobal(build->rect().center());
            qCInfo(lcSidebarColumn, "sidebar row buildWidget at %d %d", c.x(), c.y());
        }
        const QPoint sort = m_sort->mapToGlobal(m_sort->rect().center());
        qCInfo(lcSidebarColumn, "sidebar row sortWidgets at %d %d", sort.x(), sort.y());
    });
}

SidebarRow* SidebarColumn::addRow(QWidget* parent, const QString& title, const QString& symbol, const QString& badgeID,
                                  std::function<bool()> active, std::function<void()> action, bool compact)
{
    SidebarRowValue value;
    value.title = title;
    value.symbol = symbol;
    value.badgeID = badgeID;
    value.compact = compact;
    // The predicate runs here for the first look, before it is moved into m_rows below. Whatever
    // it depends on has to be in place before addRow() is called.
    value.active = active();
    auto* row = new SidebarRow(value, m_chrome, narrow(), parent);
    row->setStill(m_static);
    row->action = std::move(action);
    m_rows.append({row, std::move(active)});
    return row;
}

void SidebarColumn::attachWidgetMenu(SidebarRow* row, const QString& kind)
{
    // Whether the kind is hidden is asked when the menu opens, so the wording fits the state at
    // that moment and not the one at the time the row was built.
    row->contextMenu = [this, kind](QMenu& menu) {
        const bool hidden = m_model.isHidden(kind);
        QAction* item = menu.addAction(hidden ? L(QStringLiteral("sidebar.unhide"), QStringLiteral("Show in list"))
                                              : L(QStringLiteral("sidebar.hide"), QStringLiteral("Hide from list")));
        // The connection below has no receiver to end it, so this pointer tells the handler and
        // the queued call whether the column still exists.
        QPointer<SidebarColumn> self(this);
        QObject::connect(item, &QAction::triggered, [self, kind] {
            if (!self)
                return;
            // After the menu closes: the change rebuilds the list and its rows.
            QMetaObject::invokeMethod(self, [self, kind] {
                if (self)
                    self->m_model.toggleHidden(kind);
            }, Qt::QueuedConnection);
        });
    };
    // Looked at while the row is made: without a placement, or in a static column, the row gets no
    // drag handlers at all.
    if (m_placement && !m_static) {
        QPointer<SidebarPlacement> placement = m_placement;
        row->dragStarted = [placement, kind](const QPoint& at) {
            if (placement)
                placement->dragChanged(kind, at);
        };
        // Starting and moving are the same step, since dragChanged() is given the kind along with
        // every position.
        row->dragMoved = row->dragStarted;
        row->dragEnded = [placement](const QPoint& at) {
            if (placement)
                placement->dragEnded(at);
        };
    }
}

SidebarRow* SidebarColumn::widgetRow(QWidget* parent, const WidgetDefinitionPtr& definition, bool favourite)
{
    const QString kind = definition->kind();
    const ConfigSection section = ConfigSection::widget(kind);
    // Must come before addRow(), which asks lit at once: a selected favourite would otherwise take
    // itself for a kind with a single row and start unlit.
    if (favourite)
        m_favouriteKinds.insert(kind);
    // A favourite is listed twice, but one row is lit: the one clicked, or
    // the favourite one for a choice made elsewhere.
    const auto lit = [this, section, kind, favourite] {
        if (m_state.effectiveSection() != section)
            return false;
        // Say a favourite kind is selected from elsewhere: m_catalogueChoice is empty, so this is
        // false and the favourite row is lit. A click on its catalogue row stores the kind, this
        // becomes true and the light moves there. A kind that is no favourite gets true in either
        // case, so its one row is lit.
        const bool catalogueLit = m_catalogueChoice == kind || !m_favouriteKinds.contains(kind);
        return favourite != catalogueLit;
    };
    const auto choose = [this, section, kind, favourite] {
        m_catalogueChoice = favourite ? QString() : kind;
        // The flag has to span select(), because selectionChanged reaches revealSelection() inside
        // that call. Without it the choice stored just above would be cleared and the favourite
        // row would light up instead of the one clicked.
        m_choosing = true;
        m_state.select(section);
        m_choosing = false;
        refreshActive(); // also when the kind was chosen already, from its other row
    };
    SidebarRow* row = addRow(parent, definition->metadata.displayName, definition->metadata.symbol, kind, lit, choose, true);
    // The prefix tells the two rows of a favourite apart, in the log as well as in a search by
    // object name.
    row->setObjectName((favourite ? QStringLiteral("favourite:") : QStringLiteral("kind:")) + kind);
    attachWidgetMenu(row, kind);
    return row;
}

QWidget* SidebarColumn::buildBrowse()
{
    // Has no parent yet; the scroll area takes ownership when rebuild() hands the list to it.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("catalogue"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(9, 0, 9, 10);
    layout->setSpacing(2);
    auto header = [&](const QString& key, const QString& english, const QString& symbol, const QColor& tint) {
        layout->addWidget(new SidebarHeader(L(key, english), symbol, tint, m_chrome, list));
    };
    // Calling this returns the click handler, it does not select anything itself.
    auto section = [this](Kind kind) { return [this, kind] { m_state.select(ConfigSection::of(kind)); }; };
    auto at = [this](std::initializer_list<Kind> kinds) {
        // Copied into a list because the predicate outlives this call, while the array behind an
        // initializer_list does not.
        const QList<Kind> list(kinds);
        return [this, list] {
            for (Kind k : list)
                if (m_state.effectiveSection().kind == k)
                    return true;
            return false;
        };
    };

    // Stays lit for three kinds of section, though a click opens only the general one.
    SidebarRow* settings = addRow(list, L(QStringLiteral("sidebar.settings"), QStringLiteral("Settings & Design")),
                                  QStringLiteral("gearshape.fill"), QStringLiteral("general"),
                                  at({Kind::general, Kind::appearance, Kind::layouts}), section(Kind::general));
    settings->setObjectName(QStringLiteral("section:general"));
    layout->addWidget(settings);
    header(QStringLiteral("sidebar.surfaces"), QStringLiteral("Extra features"), QStringLiteral("sparkles"), rgb(0.62, 0.45, 0.98));
    SidebarRow* custom = addRow(list, L(QStringLiteral("sidebar.custom.title"), QStringLiteral("Custom Widgets")),
                                QStringLiteral("curlybraces"), QStringLiteral("custom"), at({Kind::custom}), section(Kind::custom));
    // addRow() sets only what the rows have in common. Further fields are added by taking the
    // row's value, changing it and setting it again, which keeps the title and the lit state.
    SidebarRowValue v = custom->value();
    v.ai = true;
    v.subtitle = L(QStringLiteral("sidebar.custom.sub"), QStringLiteral("Build one yourself"));
    custom->setValue(v);
    custom->setObjectName(QStringLiteral("section:custom"));
    layout->addWidget(custom);
    SidebarRow* lock = addRow(list, L(QStringLiteral("lock.title"), QStringLiteral("Lock Screen")), QStringLiteral("lock.display"),
                              QStringLiteral("lock"), at({Kind::lockScreen}), section(Kind::lockScreen));
    // Assigns the whole value, so the mark and subtitle set for the row before do not carry over.
    v = lock->value();
    v.subtitle = L(QStringLiteral("sidebar.lock.sub.linux"), QStringLiteral("Widgets where your computer waits"));
    lock->setValue(v);
    lock->setObjectName(QStringLiteral("section:lock"));
    layout->addWidget(lock);
    header(QStringLiteral("sidebar.widgets"), QStringLiteral("Widgets"), QStringLiteral("square.grid.2x2.fill"), rgb(0.24, 0.56, 1.0));
    SidebarRow* stacks = addRow(list, L(QStringLiteral("stacks.title"), QStringLiteral("Widget Stacks")), QStringLiteral("square.on.square"),
                                QStringLiteral("layouts"), at({Kind::stacks}), section(Kind::stacks));
    stacks->setObjectName(QStringLiteral("section:stacks"));
    layout->addWidget(stacks);
    layout->addSpacing(2);

    // Fetched once, so the checks for empty lists and both grids below work on the same state.
    const SidebarModel::Catalogue catalogue = m_model.catalogue();
    const int columns = narrow() ? 1 : 2;
    auto grid = [&](const QList<WidgetDefinitionPtr>& definitions, bool favourite) {
        auto* holder = new QWidget(list);
        auto* gridLayout = new QGridLayout(holder);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setHorizontalSpacing(4);
        gridLayout->setVerticalSpacing(3);
        // With two columns the definition at index 3 goes to row 1, column 1; in a narrow sidebar
        // with one column it goes to row 3, column 0.
        for (int i = 0; i < definitions.size(); ++i)
            gridLayout->addWidget(widgetRow(holder, definitions[i], favourite), i / columns, i % columns);
        // Equal stretch factors share the spare width evenly between the columns.
        for (int c = 0; c < columns; ++c)
            gridLayout->setColumnStretch(c, 1);
        layout->addWidget(holder);
    };
    if (!catalogue.kinds.isEmpty()) {
        if (!catalogue.favourites.isEmpty()) {
            header(QStringLiteral("sidebar.favourites"), QStringLiteral("Customer Favourites"), QStringLiteral("heart.fill"),
                   rgb(0.98, 0.31, 0.43));
            // Built before the catalogue grid, so that m_favouriteKinds is complete when the
            // catalogue rows first ask whether they are lit. The other way round, a selected
            // favourite would start with both of its rows lit.
            grid(catalogue.favourites, true);
        }
        layout->addSpacing(10);
        grid(catalogue.kinds, false);
    }
    if (m_model.hiddenCount() > 0) {
        auto* footer = new HiddenFooter(m_model.hiddenTitle(), m_chrome, list);
        footer->setObjectName(QStringLiteral("showHidden"));
        connect(footer, &QAbstractButton::clicked, this, [this] {
            // Queued, so that the rebuild this leads to begins after the footer has finished
            // handling its own click.
            QMetaObject::invokeMethod(this, [this] { m_model.unhideAll(); }, Qt::QueuedConnection);
        });
        layout->addWidget(footer);
    }
    layout->addSpacing(8);
    const QColor violet = rgb(0.55, 0.42, 1.0);
    // The fields are given by position, so their order has to match the declaration of
    // SidebarCard::Look.
    SidebarCard::Look notFound{L(QStringLiteral("sidebar.notFound"), QStringLiteral("Can\u2019t find yours?")),
                               L(QStringLiteral("sidebar.notFound.sub"), QStringLiteral("Build your own widget in minutes")),
                               violet,
                               QStringLiteral("arrow.right"),
                               12,
                               10.5,
                               9,
                               QStringLiteral("curlybraces"),
                               rgb(0.66, 0.54, 1.0),
                               std::nullopt,
                               QString()};
    auto* card = new SidebarCard(notFound, m_chrome, list);
    card->setObjectName(QStringLiteral("notFoundCard"));
    card->action = section(Kind::custom);
    m_cards.append(card);
    layout->addWidget(card);
    layout->addSpacing(10);
    SidebarRow* updates = addRow(list, L(QStringLiteral("sidebar.updates"), QStringLiteral("Software Update")),
                                 QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("updates"), at({Kind::updates}),
                                 section(Kind::updates));
    // The source may be unset, and then the row keeps the value addRow() gave it. Otherwise it is
    // asked while the list is being built.
    if (m_sources.pendingUpdate) {
        v = updates->value();
        v.update = m_sources.pendingUpdate();
        updates->setValue(v);
    }
    layout->addWidget(updates);
    layout->addWidget(addRow(list, L(QStringLiteral("sidebar.about"), QStringLiteral("About")), QStringLiteral("info.circle.fill"),
                             QStringLiteral("about"), at({Kind::about}), section(Kind::about)));
    // The maker's other two applications, only when the build names their pages.
    const struct {
        PromoProduct product;
        const char* key;
        const char* subtitle;
        const char* fallback;
        QColor tint;
    } promos[] = {
        {PromoProduct::brimlet(), "sidebar.brimlet.sub", "Widgets in the notch of your MacBook",
         "rectangle.topthird.inset.filled", rgb(0.25, 0.47, 0.98)},
        {PromoProduct::halyard(), "sidebar.halyard.sub", "CPU, GPU and RAM in your menu bar",
         "gauge.with.dots.needle.33percent", rgb(0.32, 0.66, 0.6)},
    };
    for (const auto& promo : promos) {
        // Without a page there is nothing to open, so the card is left out along with the space
        // above it.
        const std::optional<QUrl> page = promo.product.url();
        if (!page)
            continue;
        const QString name = promo.product.name();
        SidebarCard::Look look{name,
                               L(QString::fromLatin1(promo.key), QString::fromUtf8(promo.subtitle)),
                               promo.tint,
                               QStringLiteral("arrow.up.right"),
                               12,
                               10.5,
                               8,
                               QString(),
                               QColor(),
                               SideProjectImage::named(name),
                               QString::fromLatin1(promo.fallback)};
        layout->addSpacing(8);
        auto* promoCard = new SidebarCard(look, m_chrome, list);
        promoCard->setObjectName(QStringLiteral("promo:") + name.toLower());
        promoCard->setToolTip(page->toString());
        // The address is copied into the action, since page ends with this turn of the loop while
        // the card lives on.
        promoCard->action = [url = *page] { QDesktopServices::openUrl(url); };
        m_cards.append(promoCard);
        layout->addWidget(promoCard);
    }
    // Takes up the height left over when the list is shorter than the viewport, so the rows stay
    // together at the top.
    layout->addStretch(1);
    return list;
}

QWidget* SidebarColumn::buildSearch()
{
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("searchHits"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(9, 0, 9, 10);
    layout->setSpacing(3);
    // Without hits the loop further down adds nothing, so this text and the button are all the
    // list shows.
    if (m_hits.isEmpty()) {
        QLabel* none = UI::label(L(QStringLiteral("sidebar.noMatch"), QStringLiteral("No widgets found.")), UI::font(12),
                                 UI::ink(m_chrome, &Theme::textSecondary), list);
        none->setObjectName(QStringLiteral("noMatch"));
        none->setContentsMargins(8, 8, 8, 0);
        layout->addWidget(none);
        auto* build = new KitButton(L(QStringLiteral("sidebar.buildWidget"), QStringLiteral("Build a custom widget")),
                                    SettingsButtonStyle{}, m_chrome, list);
        build->setObjectName(QStringLiteral("buildWidget"));
        connect(build, &QPushButton::clicked, this, [this] { m_state.select(ConfigSection::of(Kind::custom)); });
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 0, 8, 8);
        row->addWidget(build);
        row->addStretch(1);
        layout->addLayout(row);
    }
    for (const SidebarSearchResult& hit : std::as_const(m_hits)) {
        const auto destination = hit.destination;
        SidebarRow* row = addRow(
            list, hit.title, hit.symbol, hit.badgeID,
            [this, destination] {
                // Before a hit is chosen, the kind selected elsewhere shows as chosen.
                if (m_state.searchSelection())
                    return *m_state.searchSelection() == destination;
                // A destination may hold something other than a section. Such a hit, like one for
                // a section that is no widget, stays unlit until it is the search selection
                // itself.
                const auto* section = std::get_if<ConfigSection>(&destination);
                return section && section->kind == ConfigSection::Kind::widget && *section == m_state.effectiveSection();
            },
            [this, hit] { m_state.openSearchResult(hit); });
        SidebarRowValue v = row->value();
        v.subtitle = hit.subtitle;
        // Only a hit that stands for a widget can be hidden or dragged. A hidden one is still
        // found, but dimmed, and its menu offers to show it in the list again.
        if (const auto kind = hit.widgetKind()) {
            v.dimmed = m_model.isHidden(*kind);
            row->setObjectName(QStringLiteral("hit:") + *kind);
            attachWidgetMenu(row, *kind);
        }
        row->setValue(v);
        layout->addWidget(row);
    }
    layout->addStretch(1);
    return list;
}

// A selection that was not made through one of the widget rows also drops the memory of a clicked
// catalogue row, so a favourite lights up in its upper row again.
void SidebarColumn::revealSelection()
{
    // A kind chosen from elsewhere (a tile's menu) must be found in the list:
    // a search that does not list it gives way to the catalogue.
    if (!m_choosing)
        m_catalogueChoice.clear();
    const ConfigSection section = m_state.effectiveSection();
    if (!m_browsing && section.kind == ConfigSection::Kind::widget) {
        const bool listed = std::any_of(m_hits.cbegin(), m_hits.cend(),
                                        [&](const SidebarSearchResult& hit) { return hit.widgetKind() == section.widgetKind; });
        if (!listed) {
            m_state.setWidgetQuery(QString()); // rebuilds and refreshes through searchChanged
            // This only queues the scroll, so by the time it runs it finds the rows of the
            // catalogue just built.
            scrollToActive();
            return;
        }
    }
    refreshActive();
    scrollToActive();
}

void SidebarColumn::scrollToActive()
{
    // After the list is laid out, so a fresh catalogue scrolls to the right place.
    // A kind listed twice (a favourite) scrolls only when neither row shows.
    QTimer::singleShot(0, this, [this] {
        SidebarRow* first = nullptr;
        const QRect shown = m_scroll->viewport()->rect();
        for (const Placed& p : std::as_const(m_rows)) {
            if (!p.row || !p.active())
                continue;
            const QRect at(p.row->mapTo(m_scroll->viewport(), QPoint()), p.row->size());
            // One lit row in full view is enough to leave the list where it is. A row cut off at
            // the edge does not count: in a viewport 400 high, a row 30 high at y 385 ends at 415.
            if (shown.contains(at))
                return;
            if (!first)
                first = p.row;
        }
        // With no lit row in full view the first one is brought in, with a margin of 8 above or
        // below it.
        if (first)
            m_scroll->ensureWidgetVisible(first, 0, 8);
    });
}

void SidebarColumn::refreshActive()
{
    SidebarRow* highlighted = nullptr;
    for (const Placed& p : std::as_const(m_rows)) {
        if (!p.row)
            continue;
        const bool active = p.active();
        p.row->setActive(active);
        // Only a search follows the highlight here, as the arrow keys may move it out of view. The
        // catalogue is scrolled by scrollToActive() instead, so a click on a row there does not
        // shift the list from this method.
        if (active && !m_browsing)
            highlighted = p.row;
    }
    if (highlighted)
        m_scroll->ensureWidgetVisible(highlighted, 0, 0);
}

void SidebarColumn::refreshSortFace()
{
    const bool changed = m_model.arrangementChanged();
    const QColor ink = changed ? m_chrome.accent.toQColor() : m_chrome.textSecondary.toQColor();
    // Made in device pixels but drawn in logical ones: at a ratio of 2 the pixmap is 54 by 54,
    // while the coordinates below still run to 27.
    QPixmap face(QSize(27, 27) * devicePixelRatioF());
    face.setDevicePixelRatio(devicePixelRatioF());
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor back = m_chrome.textPrimary.toQColor();
    back.setAlphaF(0.05f);
    painter.fillPath(kit::continuousRoundedRect(QRectF(0, 0, 27, 27), 7), back);
    SymbolLibrary::instance().draw(painter, QStringLiteral("arrow.up.arrow.down"), QRectF(7, 7, 13, 13), ink);
    // The painter has to let go of the pixmap before the icon takes its copy.
    painter.end();
    m_sort->setIcon(QIcon(face));
    m_sort->setIconSize(QSize(27, 27));
    m_sort->setProperty("changed", changed);
}

QColor SidebarColumn::ground(const Theme& chrome)
{
    return UI::WindowChrome::isDark(chrome) ? QColor("#17191E") : QColor("#F8F9FB");
}

void SidebarColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ground(m_chrome));
    // Drawn after the ground, which would otherwise cover this line of one pixel along the right
    // edge.
    painter.fillRect(QRectF(width() - 1, 0, 1, height()), m_chrome.separator.toQColor());
}

} // namespace qv
