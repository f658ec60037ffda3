/*
 * Builds the desktop and app halves of the general settings and keeps them in step with the stores
 * behind them. The constructor makes the groups for the requested section, connects the store
 * signals, then calls the three refresh methods, which set the texts and the visibility of the
 * conditional rows. GeneralEnvironment supplies stores and actions, and handlers check the
 * optional ones before use. Controls that cache what they show register in `m_refreshers`, which
 * runs on showing and after energy or language changes. Preset and restore questions share one
 * message box slot, and their buttons carry out the choice.
 */
#include "GeneralPane.h"

#include "model/VisibilityPort.h"
#include "kit/SymbolLibrary.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/WidgetShowcase.h"
#include "platform/MotionPreference.h"
#include "services/agentlink/AgentMode.h"
#include "services/backup/LayoutBackup.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/power/PowerWatcher.h"
#include "settings/AppRole.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"
#include "services/energy/AppEnergyMeter.h"
#include "ui/design/EnergyUsageView.h"
#include "look/ThemeStore.h"
#include "ui/general/PresetArt.h"
#include "ui/general/ShortcutRecorder.h"
#include "ui/stacks/ShareLayoutCard.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitDialog.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/SymbolMark.h"
#include "kit/Drawing.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcGeneralPane, "quorvane.ui")

namespace qv {

namespace {

// Fixed colours, independent of the theme: green for the energy lines and the saver status, amber
// for the notes that warn.
const QColor generalGreen = QColor::fromRgbF(0.2f, 0.8f, 0.55f);
const QColor generalAmber = QColor::fromRgbF(0.96f, 0.7f, 0.25f);

std::function<void()>& guideOpenerSlot()
{
    // One opener for the whole process, shared by the panes. Being created on first use, it can be
    // set before a pane exists.
    static std::function<void()> open;
    return open;
}

// The symbol itself, or the nearest one the symbol library draws.
QString drawableSymbol(const QString& name)
{
    static const QHash<QString, QString> nearest{
        {QStringLiteral("hand.point.up.left"), QStringLiteral("hand.point.up.left.fill")},
        {QStringLiteral("battery.25percent"), QStringLiteral("bolt")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("arrow.up.arrow.down")},
        {QStringLiteral("powerplug"), QStringLiteral("bolt.fill")},
        {QStringLiteral("pause.circle"), QStringLiteral("pause.fill")},
        {QStringLiteral("figure.walk.motion"), QStringLiteral("figure.walk")},
    };
    // The library is asked for the name itself first, so an entry in the table matters only while
    // the library lacks that symbol.
    const SymbolLibrary& symbols = SymbolLibrary::instance();
    if (symbols.contains(name))
        return name;
    const QString near = nearest.value(name, QStringLiteral("square.grid.2x2.fill"));
    return symbols.contains(near) ? near : name;
}

// One ready-made desktop: the picture (or the symbol), the title and subtitle.
class PresetTile : public QAbstractButton {
public:
    PresetTile(const DesktopPreset& preset, const Theme& chrome, const PresetArt::Look& look, QWidget* parent)
        : QAbstractButton(parent), m_preset(preset), m_chrome(chrome), m_look(look)
    {
        UI::followChrome(this, m_chrome);
        // The picture is drawn for this program and look once; until then the symbol stands.
        connect(&PresetArt::shared(), &PresetArt::changed, this, &PresetTile::takeArt);
        // A picture may be ready already, in which case no change signal would follow, so the tile
        // asks once at the start.
        takeArt();
        setObjectName(QStringLiteral("presetTile_") + preset.id);
        setAccessibleName(preset.title);
        setAccessibleDescription(preset.subtitle);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {275, heightForWidth(275)}; }
    // The 79 is the smallest height heightForWidth can return: the 65 high picture and 7 above and
    // below it.
    QSize minimumSizeHint() const override { return {200, 79}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Takes off what paintEvent places beside the text: 7 at each edge, the 112 wide picture
        // and the 11 gap, so 275 leaves 138. Both methods have to keep the same numbers, or the
        // subtitle wraps differently from what was measured. The floor of 40 keeps a very narrow
        // tile measurable.
        const int textWidth = std::max(40, width - 14 - 112 - 11);
        const QFontMetrics title(UI::font(14, QFont::DemiBold));
        const QFontMetrics sub(UI::font(12));
        const int text = title.height() + 3
            + sub.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_preset.subtitle).height();
        // The picture sets the height until the text outgrows it: 55 of text gives 79, 71 of text
        // gives 85.
        return std::max(65, text) + 14;
    }
    bool hasArt() const { return !m_art.isNull(); }
    void setLook(const PresetArt::Look& look)
    {
        // Several theme signals lead here, and a look that did not change needs neither a new
        // picture nor a repaint.
        if (look == m_look)
            return;
        m_look = look;
        takeArt();
    }
    void takeArt()
    {
        // A null picture is stored as it comes; paintEvent then draws the symbol. PresetArt's
        // change signal calls this method again.
        m_art = PresetArt::shared().picture(m_preset.id, m_look);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen width, so the 0.5 outline falls wholly inside the widget.
        const QRectF frame = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        p.setPen(QPen(UI::color(m_chrome.separator), 0.5));
        p.setBrush(UI::color(m_chrome.textPrimary, isDown() ? 0.07 : 0.035));
        p.drawRoundedRect(frame, 10, 10);
        const QRectF pic(7, (height() - 65) / 2.0, 112, 65);
        QPainterPath clip;
        clip.addRoundedRect(pic, 7, 7);
        // The clip is meant for the picture alone; without save and restore the title and subtitle
        // would be cut to it as well.
        p.save();
        p.setClipPath(clip);
        if (!m_art.isNull()) {
            // Fits the whole picture without stretching. One of 160 by 100 becomes 104 by 65 and
            // leaves 4 free on the left and right.
            const QSizeF fit = QSizeF(m_art.size()).scaled(pic.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(pic.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), m_art);
        } else {
            p.fillRect(pic, UI::color(m_chrome.textPrimary, 0.04));
            SymbolLibrary::instance().draw(p, drawableSymbol(m_preset.symbol), pic.adjusted(30, 10, -30, -10), UI::color(m_chrome.accent));
        }
        p.restore();
        const qreal x = pic.right() + 11;
        const QFont titleFont = UI::font(14, QFont::DemiBold);
        const QFont subFont = UI::font(12);
        const QFontMetricsF tm(titleFont);
        const qreal w = width() - x - 7;
        // The height of 1000 is just room to wrap in; the rectangle that comes back has the height
        // the subtitle really takes.
        const QRectF subBox =
            QFontMetricsF(subFont).boundingRect(QRectF(0, 0, w, 1000), Qt::TextWordWrap, m_preset.subtitle);
        // Title, gap and subtitle are centred as one block, which lines them up with the picture
        // centred the same way.
        qreal y = (height() - (tm.height() + 3 + subBox.height())) / 2;
        p.setFont(titleFont);
        p.setPen(UI::color(m_chrome.textPrimary));
        // The title stays on one line and is shortened with an ellipsis, which is why
        // heightForWidth counts a single title line. The subtitle wraps instead.
        p.drawText(QRectF(x, y, w, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(m_preset.title, Qt::ElideRight, w));
        y += tm.height() + 3;
        p.setFont(subFont);
        p.setPen(UI::color(m_chrome.textSecondary));
        p.drawText(QRectF(x, y, w, subBox.height() + 2), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_preset.subtitle);
    }

private:
    DesktopPreset m_preset;
    Theme m_chrome;
    PresetArt::Look m_look;
    QImage m_art;
};

// The tiles in as many equal columns as fit.
class PresetGrid : public QWidget {
public:
    // Takes over the tiles as children. There is no layout object here: place() sets their
    // geometry, and the size methods ask it for the height.
    PresetGrid(QList<PresetTile*> tiles, QWidget* parent) : QWidget(parent), m_tiles(std::move(tiles))
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        for (PresetTile* t : m_tiles)
            t->setParent(this);
    }
    int columns() const { return GeneralModel::presetColumns(width()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {275, heightForWidth(275)}; }
    QSize minimumSizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Positions are set on a resize alone; the height queries run the same calculation without
        // moving a tile.
        place(event->size().width(), true);
        QWidget::resizeEvent(event);
    }

private:
    // Measures and lays out in one pass, so the height reported to the parent layout is the height
    // the tiles get. `apply` decides whether geometry is set; the return value is the same either
    // way.
    int place(int width, bool apply) const
    {
        const int cols = GeneralModel::presetColumns(width);
        // The gaps lie between columns, one fewer than the columns. A width of 575 gives 2 columns
        // of 282.5; the tiles are 282 wide, and the second starts at 293 and ends exactly at 575.
        const qreal cellWidth = (width - 10.0 * (cols - 1)) / cols;
        int y = 0;
        for (int start = 0; start < m_tiles.size(); start += cols) {
            int rowHeight = 0;
            // First the tallest tile of the row is found, then that height goes to the whole row.
            // The std::min stops a last row that is not full at the end of the list.
            for (int i = start; i < std::min<int>(start + cols, m_tiles.size()); ++i)
                rowHeight = std::max(rowHeight, m_tiles[i]->heightForWidth(int(cellWidth)));
            for (int i = start; apply && i < std::min<int>(start + cols, m_tiles.size()); ++i)
                m_tiles[i]->setGeometry(qRound((i - start) * (cellWidth + 10)), y, int(cellWidth), rowHeight);
            y += rowHeight + 10;
        }
        // Drops the gap added after the last row. With no tiles `y` is 0, and the max keeps the
        // result from becoming -10.
        return std::max(0, y - 10);
    }
    QList<PresetTile*> m_tiles;
};

QWidget* buttonPair(QWidget* a, QWidget* b)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Adding the buttons to the layout makes them children of the box, so the pair lives and goes
    // with it.
    row->addWidget(a);
    row->addWidget(b);
    return box;
}

// A coloured line with a symbol before it, padded 16 across and 12 below.
QWidget* noteLine(const QString& symbol, const QColor& color, QLabel*& text)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 12);
    row->setSpacing(8);
    row->addWidget(new SymbolMark(drawableSymbol(symbol), color, QSize(16, 16)), 0, Qt::AlignTop);
    // The label is handed back through `text` and sits directly in the box. refreshEnergy depends
    // on that: it hides symbol, text and padding together through the label's parent widget.
    text = UI::label(QString(), UI::font(11.5, QFont::DemiBold), color, box, true);
    row->addWidget(text, 1);
    return box;
}

QWidget* divider(const Theme& chrome)
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    auto* l = new QHBoxLayout(line);
    // The margin indents the line by 16 on the left, while the one pixel height is fixed on the
    // outer widget.
    l->setContentsMargins(16, 0, 0, 0);
    auto* fill = new QWidget(line);
    fill->setAutoFillBackground(true);
    QPalette pal = fill->palette();
    pal.setColor(QPalette::Window, UI::color(chrome.separator));
    fill->setPalette(pal);
    l->addWidget(fill);
    return line;
}

// One line of a mode's explanation: a symbol that goes through drawableSymbol, the key for L, and
// the English text passed along with it.
struct ExplanationLine {
    const char* symbol;
    const char* key;
    const char* english;
};

// The first index is the integer value of the energy mode, as refreshEnergy uses it, so the groups
// have to stay in the order of the enum. The second index matches the three symbols and labels
// that performanceGroup creates.
const ExplanationLine explanationLines[3][3] = {
    {{"clock", "energy.high.e1", "Clocks and system readings update every second."},
     {"sparkles", "energy.high.e2", "Weather scenes, glass and live widgets move all the time at the full frame rate."},
     {"powerplug", "energy.high.e3", "Best on a computer that is plugged in."}},
    {{"clock", "energy.balanced.e1", "Clocks and system readings update every second."},
     {"hand.point.up.left", "energy.balanced.e2",
      "A widget’s scene moves only while the pointer is on it, and stops when a window covers it."},
     {"checkmark.seal", "energy.balanced.e3",
      "Suits everyday use: the widgets need almost no power while you are not looking."}},
    {{"clock", "energy.saver.e1", "Widgets refresh every two seconds."},
     {"pause.circle", "energy.saver.e2", "Scenes and animations show a still frame instead of moving."},
     {"battery.100", "energy.saver.e3", "The lowest power use, ideal on battery."}},
};

QString modeTitle(EnergyMode mode)
{
    switch (mode) {
    case EnergyMode::high: return L(QStringLiteral("energy.high.title"), QStringLiteral("High"));
    case EnergyMode::balanced: return L(QStringLiteral("energy.balanced.title"), QStringLiteral("Balanced"));
    case EnergyMode::saver: return L(QStringLiteral("energy.saver.title"), QStringLiteral("Energy Saver"));
    }
    return {};
}

// A switch bound to one Boolean preference of the settings store.
Binding<bool> preference(AppSettings* s, bool (AppSettings::*get)() const, void (AppSettings::*set)(bool))
{
    // The binding holds a plain pointer, so the settings have to outlive the switch. It keeps no
    // copy of the value: a refresh reads what the store says at that moment.
    return {[s, get] { return (s->*get)(); }, [s, set](const bool& on) { (s->*set)(on); }};
}

} // namespace

// Collects the real services for a pane. `live` and `theme` are not set here; a caller that wants
// the logged positions, opened questions or preset pictures in the desktop's look sets them on the
// result.
GeneralEnvironment GeneralEnvironment::standard(GridStore* grid, AppSettings* settings, TickCoordinator* ticker,
                                                std::function<void()> onShowDesktop)
{
    GeneralEnvironment env;
    env.grid = grid;
    env.settings = settings;
    env.ticker = ticker;
    env.onShowDesktop = std::move(onShowDesktop);
    env.backups = &GeneralModel::listedBackups;
    env.backupNow = [] { AutoBackup::runIfDue(LayoutBackup::now(), true); };
    env.restore = [](const AutoBackup::Entry& entry) { AutoBackup::restore(entry); };
    env.login = &LoginItemService::standard();
    // Keeps the two kinds of absence apart: no reason gives no value, while a reason without a
    // percentage still gives a PowerReason.
    env.powerReason = []() -> std::optional<GeneralModel::PowerReason> {
        if (const auto& reason = PowerWatcher::shared().reason())
            return GeneralModel::PowerReason{reason->batteryPercent};
        return std::nullopt;
    };
    env.runningSplit = AppRoles::current() != AppRole::Single;
    const QStringList arguments = QCoreApplication::arguments();
    // A stored choice that is on shows the row even when the arguments do not ask for it, so the
    // choice can still be switched off.
    env.showAgentRow = AgentMode::showsSetting(arguments) || AgentMode::isEnabled(Preferences::standard());
    const VisibilityPort* visibility = VisibilityPort::current();
    // Without a current port the option is left out.
    env.showDesktopOption = visibility && visibility->offersShowDesktopOption();
    return env;
}

// Replaces the opener for panes that are already open too, since the button looks it up when
// clicked. An empty function brings the notice back into use.
void GeneralPane::setGuideOpener(std::function<void()> open) { guideOpenerSlot() = std::move(open); }

// The order matters: entries are loaded first, then the pages are built, then signals are
// connected, and the three refreshes come last because they write into widgets the pages made.
// With a single section, the refresh for the half that was not built finds its widgets missing and
// returns.
GeneralPane::GeneralPane(Section section, GeneralEnvironment environment, const Theme& chrome, QWidget* parent)
    : QWidget(parent), m_section(section), m_env(std::move(environment)), m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("generalPane"));
    UI::applyChrome(this, chrome);
    auto* column = new QVBoxLayout(this);
    // Outer margins are set when both halves stand in one pane; a single half comes without them.
    const int pad = section == Section::all ? 24 : 0;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(26);
    if (m_env.backups)
        m_entries = m_env.backups();
    if (section != Section::app)
        column->addWidget(desktopPage());
    if (section != Section::desktop)
        column->addWidget(appPage());
    column->addStretch(1);
    // The starter set can change elsewhere, so the undo row follows the store and not just this
    // pane's own buttons.
    if (m_env.grid)
        connect(m_env.grid, &GridStore::starterIDsChanged, this, &GeneralPane::refreshStarter);
    if (m_env.settings) {
        AppSettings* s = m_env.settings;
        for (auto signal : {&AppSettings::energyModeChanged})
            connect(s, signal, this, &GeneralPane::refreshEnergy);
        // Like the chosen mode, these settings can change the hint lines, so they share one slot
        // that works everything out again.
        connect(s, &AppSettings::autoSaverChanged, this, &GeneralPane::refreshEnergy);
        connect(s, &AppSettings::alwaysAnimateChanged, this, &GeneralPane::refreshEnergy);
        connect(s, &AppSettings::powerConstrainedChanged, this, &GeneralPane::refreshEnergy);
        connect(s, &AppSettings::appLanguageChanged, this, &GeneralPane::refreshLanguage);
    }
    refreshStarter();
    refreshEnergy();
    refreshLanguage();
}

GeneralPane::~GeneralPane() = default;

// Where a shown control of the live window stands on the screen, once laid
// out: the log a session test reads to press it.
void GeneralPane::logPlace(const char* name, QWidget* root)
{
    // Does nothing outside the live window. `name` is captured as a bare pointer and read later,
    // so it has to be a string literal or live as long as one.
    if (!m_env.live)
        return;
    // A question box can be closed and deleted during the wait; the guarded pointer then turns
    // null and nothing is logged. The pane itself is the timer's context, so its destruction
    // cancels the call.
    QPointer<QWidget> within = root ? root : this;
    QTimer::singleShot(300, this, [within, name] {
        // Finds one control by object name. The restore buttons share a name, so with several
        // backups a single position is logged.
        auto* control = within ? within->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        if (!control || !control->isVisible())
            return;
        const QPoint centre = control->mapToGlobal(control->rect().center());
        qCInfo(lcGeneralPane, "general control %s at %d %d", name, centre.x(), centre.y());
    });
}

void GeneralPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    logPlace("setUpDesktop");
    logPlace("presetTile_work");
    logPlace("backupNow");
    logPlace("loadLayout");
    logPlace("recordShortcut");
    // Launch at login lives with the autostart folder: read it anew, and the
    // backups written meanwhile.
    if (m_login)
        m_login->refresh();
    reloadBackups();
    // Comes after the login state was read: the login toggle's refresher takes its value from
    // LoginSwitch, which would still hold the old one.
    for (const auto& refresh : m_refreshers)
        refresh();
}

// ---- Desktop half

QWidget* GeneralPane::halfPage(const char* name, const QList<QWidget*>& groups)
{
    // Stacks the groups from top to bottom in list order. An empty list still gives a page with
    // its name, which appPage uses when there are no settings.
    auto* page = new QWidget(this);
    page->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(26);
    for (QWidget* group : groups)
        column->addWidget(group);
    return page;
}

QWidget* GeneralPane::desktopPage()
{
    return halfPage("desktopPage", {setUpGroup(), presetCard(), desktopGroup(), layoutGroup(),
                                    ShareLayoutCard::forWindow(m_env.grid, m_env.ticker, m_chrome, m_env.live)});
}

QWidget* GeneralPane::setUpGroup()
{
    const QString title = L(QStringLiteral("starter.title"), QStringLiteral("Set up Desktop"));
    auto* group = new SettingsGroup(title, std::nullopt, m_chrome);
    group->setObjectName(QStringLiteral("setUpGroup"));
    auto* button = new KitButton(title, AccentButtonStyle{}, m_chrome);
    button->setObjectName(QStringLiteral("setUpDesktop"));
    // Goes through the method and not straight to the grid, because the number of widgets placed
    // decides which line appears below.
    connect(button, &QPushButton::clicked, this, &GeneralPane::setUpDesktop);
    group->addRow(new SettingsRow(
        L(QStringLiteral("starter.description"), QStringLiteral("Add a selection of free widgets to your main display.")),
        std::nullopt, false, button, m_chrome));
    // The row's divider stands only while a line follows it.
    m_starterDivider = divider(m_chrome);
    group->addRow(m_starterDivider);
    auto* undo = new KitButton(L(QStringLiteral("menu.undo"), QStringLiteral("Undo")), SettingsButtonStyle{}, m_chrome);
    undo->setObjectName(QStringLiteral("starterUndo"));
    connect(undo, &QPushButton::clicked, this, [this] {
        if (m_env.grid)
            m_env.grid->undoDesktopSetup();
        // Forgets the last result before refreshing. A leftover 0 would otherwise show the no-room
        // line as soon as the starter set is gone.
        m_starterResult.reset();
        refreshStarter();
    });
    auto* customize =
        new KitButton(L(QStringLiteral("starter.customize"), QStringLiteral("Customize")), SettingsButtonStyle{}, m_chrome);
    customize->setObjectName(QStringLiteral("starterCustomize"));
    // Needs nothing from the pane: it posts the showcase kind as a notice, and whoever listens
    // selects that widget.
    connect(customize, &QPushButton::clicked, this, [] {
        NoticeHub::shared().post(Notices::selectWidget,
                                 {{QStringLiteral("kind"), WidgetShowcase::kindFor(Showcase::settingsStart)}});
    });
    m_undoRow = new SettingsRow(L(QStringLiteral("starter.added"), QStringLiteral("Your starter widgets are on the desktop.")),
                                std::nullopt, false, buttonPair(undo, customize), m_chrome);
    m_undoRow->setObjectName(QStringLiteral("starterAdded"));
    group->addRow(m_undoRow);
    m_noRoom = UI::label(L(QStringLiteral("starter.none"), QStringLiteral("There’s no room for additional starter widgets.")),
                         UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), nullptr, true);
    m_noRoom->setObjectName(QStringLiteral("starterNoRoom"));
    m_noRoom->setContentsMargins(12, 12, 12, 12);
    group->addRow(m_noRoom);
    return group;
}

void GeneralPane::setUpDesktop()
{
    if (!m_env.grid)
        return;
    // The count steers the rest: 0 leads to the no-room line unless a starter set is already
    // recorded, and a positive count also brings up the desktop.
    const int placed = m_env.grid->setUpMainDesktop();
    if (m_env.live)
        qCInfo(lcGeneralPane, "set up desktop placed %d widgets", placed);
    // Stored before the refresh, which reads it. A change signal from the grid may have refreshed
    // once already, but with the previous result.
    m_starterResult = placed;
    refreshStarter();
    if (placed > 0 && m_env.onShowDesktop)
        m_env.onShowDesktop();
}

void GeneralPane::refreshStarter()
{
    // The starter rows belong to the desktop half; without it there is nothing to update.
    if (!m_undoRow)
        return;
    // No grid counts as no recorded starter set, which leaves the last result to decide.
    const auto line = GeneralModel::starterLine(m_starterResult, m_env.grid && !m_env.grid->starterIDs().isEmpty());
    m_undoRow->setVisible(line == GeneralModel::StarterLine::undoRow);
    if (line == GeneralModel::StarterLine::undoRow)
        logPlace("starterUndo");
    m_noRoom->setVisible(line == GeneralModel::StarterLine::noRoom);
    // Follows both lines, so no divider is left hanging below the first row when neither is shown.
    m_starterDivider->setVisible(line != GeneralModel::StarterLine::nothing);
    // The row above the ready-made desktops moved them (and, in one column, the backups).
    logPlace("presetTile_work");
    logPlace("restoreBackup");
}

QWidget* GeneralPane::presetCard()
{
    auto* card = new ConfigCard(L(QStringLiteral("general.presets.title"), QStringLiteral("Ready-made desktops")),
                                QStringLiteral("square.grid.2x2.fill"), QColor::fromRgbF(1.0f, 0.62f, 0.24f), m_chrome);
    card->setObjectName(QStringLiteral("presetCard"));
    card->addContent(UI::label(L(QStringLiteral("general.presets.blurb"),
                                 QStringLiteral("A finished arrangement in one click. Everything stays movable afterwards.")),
                               UI::font(11.5), UI::ink(m_chrome, &Theme::textSecondary), nullptr, true));
    QList<PresetTile*> tiles;
    for (const DesktopPreset& preset : DesktopPreset::all()) {
        // Made without a parent; PresetGrid adopts the tile below.
        auto* tile = new PresetTile(preset, m_chrome, PresetArt::Look::of(m_env.theme), nullptr);
        // The preset is captured by value, because the loop variable refers to a list that need
        // not outlast this method.
        connect(tile, &QAbstractButton::clicked, this, [this, preset] { askPreset(preset); });
        tiles.append(tile);
    }
    if (ThemeStore* theme = m_env.theme) {
        // The pictures wear the look the tiles on the desktop wear.
        const auto follow = [theme, tiles] {
            for (PresetTile* tile : tiles)
                tile->setLook(PresetArt::Look::of(theme));
        };
        for (auto signal : {&ThemeStore::currentChanged, &ThemeStore::glassClearChanged, &ThemeStore::glassLiquidChanged,
                            &ThemeStore::glassTintChanged})
            connect(theme, signal, card, follow);
    }
    auto* grid = new PresetGrid(tiles, nullptr);
    grid->setObjectName(QStringLiteral("presetGrid"));
    card->addContent(grid);
    return card;
}

void GeneralPane::askPreset(const DesktopPreset& preset)
{
    // The choice is kept here until the box is answered; the button handler takes it from the
    // member.
    m_pending = preset;
    std::optional<GeneralModel::PresetAnswers> answers;
    // Both outcomes are worked out before asking, so the question can give the number for adding
    // and for replacing. Without a grid there are no answers, and the text uses the preset's own
    // count and 0 existing widgets.
    if (m_env.grid)
        answers = GeneralModel::PresetAnswers{m_env.grid->presetPlacement(preset, false),
                                              m_env.grid->presetPlacement(preset, true)};
    QMessageBox* box = newQuestion(
        preset.title,
        GeneralModel::presetQuestion(&preset, m_env.grid ? int(m_env.grid->layout().instances.size()) : 0, answers),
        "presetQuestion");
    QPushButton* add = box->addButton(L(QStringLiteral("general.presets.add"), QStringLiteral("Add to my desktop")),
                                      QMessageBox::AcceptRole);
    add->setObjectName(QStringLiteral("presetAdd"));
    QPushButton* replace = box->addButton(L(QStringLiteral("general.presets.replace"), QStringLiteral("Replace everything")),
                                          QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("presetReplace"));
    QPushButton* cancel = box->addButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("presetCancel"));
    // Return picks adding, the answer that removes nothing, and Escape picks cancel.
    box->setDefaultButton(add);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::buttonClicked, this, [this, add, replace](QAbstractButton* clicked) {
        // Taken out and cleared in one step, before the grid is changed, so the same choice cannot
        // be applied twice. Cancel ends here as well and just drops it.
        const std::optional<DesktopPreset> pending = std::exchange(m_pending, std::nullopt);
        if (pending && m_env.grid && (clicked == add || clicked == replace))
            m_env.grid->apply(*pending, clicked == replace);
    });
    // Covers a box that closes without a button click, for example from its title bar, so no
    // choice stays pending.
    connect(box, &QDialog::finished, this, [this] { m_pending.reset(); });
    // Outside the live window the box is built with its texts and buttons but not opened.
    if (m_env.live) {
        box->open();
        qCInfo(lcGeneralPane, "general question %s", qUtf8Printable(box->text()));
        for (const char* name : {"presetAdd", "presetReplace", "presetCancel"})
            logPlace(name, box);
    }
}

// Prepares the box for both questions and leaves buttons and opening to the caller. One question
// exists at a time: a new one disposes of the one before.
QMessageBox* GeneralPane::newQuestion(const QString& title, const QString& text, const char* name)
{
    // Deferred deletion, because this can run while an event of the old box is still being
    // handled.
    if (m_question)
        m_question->deleteLater();
    // The pane's window is the parent, so the box opens over that window and is destroyed with it
    // at the latest.
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, window());
    box->setObjectName(QString::fromLatin1(name));
    // Frees the box once it is closed; callers do not delete it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    UI::styleMessageBox(*box, m_chrome);
    // Over the settings window, it turns with the window's chrome.
    box->setProperty(UI::followsChromeProperty, true);
    UI::followChrome(box, [box](const UI::ChromeChangeEvent& change) { UI::styleMessageBox(*box, change.to()); });
    m_question = box;
    return box;
}

QWidget* GeneralPane::desktopGroup()
{
    const QString title = L(QStringLiteral("general.desktop.title"), QStringLiteral("Desktop"));
    auto* group = new SettingsGroup(title, std::nullopt, m_chrome);
    group->setObjectName(QStringLiteral("desktopGroup"));
    auto* show = new KitButton(L(QStringLiteral("general.desktop.button"), QStringLiteral("Show Widgets on Desktop")),
                               AccentButtonStyle{}, m_chrome);
    show->setObjectName(QStringLiteral("showWidgets"));
    // The callback is optional; without one the button does nothing.
    connect(show, &QPushButton::clicked, this, [this] {
        if (m_env.onShowDesktop)
            m_env.onShowDesktop();
    });
    group->addRow(new SettingsRow(
        title, L(QStringLiteral("general.desktop.body"), QStringLiteral("Show your arranged widgets live on the desktop.")),
        true, show, m_chrome));
    group->addRow(new SettingsRow(L(QStringLiteral("hotkey.title"), QStringLiteral("Show / Hide shortcut")),
                                  L(QStringLiteral("hotkey.subtitle"),
                                    QStringLiteral("Works everywhere, also when Quorvane is in the background.")),
                                  true, new ShortcutRecorder(GlobalHotKey::shared(), m_chrome), m_chrome));
    // Two conditions: the platform side has to offer the option, and there have to be settings for
    // the switch to bind to.
    if (m_env.showDesktopOption && m_env.settings) {
        AppSettings* s = m_env.settings;
        group->addRow(new SettingsToggleRow(
            L(QStringLiteral("showDesktop.toggle"), QStringLiteral("Only show widgets with Show Desktop")),
            L(QStringLiteral("showDesktop.note"),
              QStringLiteral("Widgets stay hidden until you reveal the desktop: the Show Desktop key or button of "
                             "your desktop, or a click on the wallpaper.")),
            preference(s, &AppSettings::widgetsOnlyOnShowDesktop, &AppSettings::setWidgetsOnlyOnShowDesktop),
            true, m_chrome));
    }
    group->addRow(new SettingsRow(
        L(QStringLiteral("general.stacks.headline"), QStringLiteral("Several widgets in one spot")),
        L(QStringLiteral("general.stacks.body.short"),
          QStringLiteral("Drag one widget onto another to merge them into a stack. Flick through with the ‹ › arrows.")),
        false, nullptr, m_chrome));
    return group;
}

QWidget* GeneralPane::layoutGroup()
{
    auto* group = new SettingsGroup(
        L(QStringLiteral("backup.title"), QStringLiteral("Save & Load Layout")),
        L(QStringLiteral("backup.note"),
          QStringLiteral("One file with every widget, its settings and position, the theme, wallpaper, custom widgets and "
                         "preferences. Loading one replaces the current setup and restarts the app; the current setup "
                         "is kept as a backup first.")),
        m_chrome);
    group->setObjectName(QStringLiteral("layoutGroup"));
    auto* save = new KitButton(L(QStringLiteral("backup.export"), QStringLiteral("Save Layout…")), SettingsButtonStyle{true},
                               m_chrome);
    save->setObjectName(QStringLiteral("saveLayout"));
    connect(save, &QPushButton::clicked, this, [] { LayoutBackup::exportInteractively(); });
    auto* load = new KitButton(L(QStringLiteral("backup.import"), QStringLiteral("Load Layout…")), SettingsButtonStyle{false},
                               m_chrome);
    load->setObjectName(QStringLiteral("loadLayout"));
    connect(load, &QPushButton::clicked, this, [] { LayoutBackup::importInteractively(); });
    group->addRow(new SettingsRow(L(QStringLiteral("backup.file"), QStringLiteral("Layout file")), std::nullopt, true,
                                  buttonPair(save, load), m_chrome));

    // The automatic backups.
    group->addRow(new SettingsToggleRow(
        L(QStringLiteral("backup.auto"), QStringLiteral("Back up automatically")),
        L(QStringLiteral("backup.auto.note"),
          QStringLiteral("About once a day, and only when something changed. The last five are kept on this computer. "
                         "Wallpaper pictures are not part of it.")),
        {[] { return AutoBackup::isEnabled(); },
         [this](const bool& on) {
             // The choice is stored before a backup is run. Switching off just stores it: the
             // backups already listed stay where they are.
             Preferences::standard().setValue(QStringLiteral("quorvane.backup.auto"), on);
             if (on && m_env.backups) {
                 // Switching on runs the backup check at once and then reads the list again, so a
                 // backup made by it shows up without reopening the page.
                 AutoBackup::runIfDue(LayoutBackup::now(), false);
                 reloadBackups();
             }
         }},
        true, m_chrome));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("backupList"));
    // The rows get a widget and layout of their own, so reloadBackups can empty and refill them
    // without touching the rest of the group.
    m_backupList = new QVBoxLayout(list);
    m_backupList->setContentsMargins(0, 0, 0, 0);
    m_backupList->setSpacing(0);
    group->addRow(list);
    auto* now = new KitButton(L(QStringLiteral("backup.auto.now"), QStringLiteral("Back up now")), SettingsButtonStyle{false},
                              m_chrome);
    now->setObjectName(QStringLiteral("backupNow"));
    connect(now, &QPushButton::clicked, this, [this] {
        // The list is read again even without a backup action, since files may have changed in the
        // meantime.
        if (m_env.backupNow)
            m_env.backupNow();
        reloadBackups();
    });
    auto* show = new KitButton(L(QStringLiteral("backup.auto.show"), QStringLiteral("Show in File Manager")),
                               SettingsButtonStyle{false}, m_chrome);
    show->setObjectName(QStringLiteral("showBackups"));
    connect(show, &QPushButton::clicked, this, [] {
        const QString folder = LayoutBackup::backupsFolder();
        // An empty path means there is no folder to show, and creating or opening one is skipped.
        if (folder.isEmpty())
            return;
        // Created first if need be, so the file manager has a folder to open before the first
        // backup exists.
        QDir().mkpath(folder);
        // Access is narrowed to the owner on each click, also for a folder that was there before.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    group->addRow(new SettingsRow(L(QStringLiteral("backup.auto.now"), QStringLiteral("Back up now")), std::nullopt, false,
                                  buttonPair(now, show), m_chrome));
    // Fills the list for the first time; the layout has to exist by now.
    reloadBackups();
    return group;
}

void GeneralPane::reloadBackups()
{
    // Missing when the pane shows the app half alone, while showEvent calls this in both cases.
    if (!m_backupList)
        return;
    if (m_env.backups) {
        QList<AutoBackup::Entry> entries = m_env.backups();
        // Unchanged entries keep their rows, so buttons are not destroyed for nothing. The count
        // check matters on the first call: the constructor has already loaded the same entries,
        // but no row stands yet.
        if (entries == m_entries && m_backupList->count() > 0)
            return;
        m_entries = std::move(entries);
    } else if (m_backupList->count() > 0) {
        // Without a source the list is filled once, with the entries it has, and then left alone.
        return;
    }
    // takeAt hands over the layout item but not the widget in it, so both are deleted, the widget
    // first while the item can still name it.
    while (QLayoutItem* item = m_backupList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_entries.isEmpty()) {
        auto* none = new SettingsRow(L(QStringLiteral("backup.auto.none"),
                                       QStringLiteral("No automatic backup yet. The first one is made a little after the app starts.")),
                                     std::nullopt, true, nullptr, m_chrome);
        none->setObjectName(QStringLiteral("backupNone"));
        m_backupList->addWidget(none);
        // The page may be on screen already, and the layout would show a new child only in a later
        // pass of the event loop.
        none->show();
        return;
    }
    const QList<GeneralModel::BackupRow> rows = GeneralModel::backupRows(m_entries);
    for (int i = 0; i < rows.size(); ++i) {
        // A copy, because the next reload replaces `m_entries` while the button's handler still
        // needs its own entry.
        const AutoBackup::Entry entry = m_entries[i];
        auto* restore = new KitButton(L(QStringLiteral("backup.restore"), QStringLiteral("Restore")), SettingsButtonStyle{false},
                                      m_chrome);
        restore->setObjectName(QStringLiteral("restoreBackup"));
        connect(restore, &QPushButton::clicked, this, [this, entry] { confirmRestore(entry); });
        auto* row = new SettingsRow(rows[i].title, rows[i].subtitle, true, restore, m_chrome);
        row->setObjectName(QStringLiteral("backupRow"));
        // Rows and buttons share their object names; the path tells one row from another.
        row->setProperty("backupPath", rows[i].path);
        m_backupList->addWidget(row);
        row->show();
    }
    logPlace("restoreBackup");
}

void GeneralPane::confirmRestore(const AutoBackup::Entry& entry)
{
    QMessageBox* box = newQuestion(L(QStringLiteral("backup.restore.title"), QStringLiteral("Restore this backup?")),
                                   L(QStringLiteral("backup.restore.body"),
                                     QStringLiteral("Your widgets and settings are replaced by the ones from this backup, "
                                                    "then Quorvane restarts. The current setup is saved first.")),
                                   "restoreQuestion");
    QPushButton* ok = box->addButton(L(QStringLiteral("backup.restore.ok"), QStringLiteral("Restore and Restart")),
                                     QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("restoreOK"));
    QPushButton* cancel = box->addButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    // Only the restore button acts; cancel and Escape leave the setup untouched. The entry is held
    // by value, so a reload of the list while the box is open does not change what gets restored.
    connect(box, &QMessageBox::buttonClicked, this, [this, ok, entry](QAbstractButton* clicked) {
        if (clicked == ok && m_env.restore)
            m_env.restore(entry);
    });
    if (m_env.live) {
        box->open();
        logPlace("restoreOK", box);
    }
}

// ---- App half

QWidget* GeneralPane::appPage()
{
    // The groups below use the settings without checking them, so without settings they are not
    // built and the page stays empty.
    if (!m_env.settings)
        return halfPage("appPage", {});
    return halfPage("appPage", {performanceGroup(), appGroup()});
}

QWidget* GeneralPane::performanceGroup()
{
    // The bindings below hold plain pointers to the settings and the ticker, so both have to
    // outlive the pane.
    AppSettings* s = m_env.settings;
    auto* group = new SettingsGroup(L(QStringLiteral("general.performance.title"), QStringLiteral("Performance")),
                                    L(QStringLiteral("general.performance.note"),
                                      QStringLiteral("Energy Saver lowers how often widgets refresh to save battery. "
                                                     "Reduce Motion is always respected.")),
                                    m_chrome);
    group->setObjectName(QStringLiteral("performanceGroup"));
    auto* modes = new QWidget;
    auto* stack = new QVBoxLayout(modes);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    stack->addWidget(UI::label(L(QStringLiteral("general.performance.lede"),
                                 QStringLiteral("How much your widgets move, and how often they refresh. It changes how "
                                                "much power Quorvane uses, never what the widgets show.")),
                               UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), nullptr, true));
    // The control works with the raw strings of the modes; modeTitle turns them into labels, and
    // an unknown string counts as balanced.
    QStringList options;
    for (EnergyMode mode : EnergyModes::all())
        options << EnergyModes::rawValue(mode);
    TickCoordinator* ticker = m_env.ticker;
    auto* selector = new SettingsSegmented(
        options, [](const QString& raw) { return modeTitle(EnergyModes::fromRaw(raw).value_or(EnergyMode::balanced)); },
        {[s] { return EnergyModes::rawValue(s->energyMode()); },
         [s, ticker](const QString& raw) {
             // Set first, then retuned, because the interval is worked out from the stored
             // settings: Energy Saver in force gives 2 seconds, otherwise 1.
             s->setEnergyMode(EnergyModes::fromRaw(raw).value_or(EnergyMode::balanced));
             GeneralModel::retune(*s, ticker);
         }},
        m_chrome, true);
    selector->setObjectName(QStringLiteral("energyMode"));
    stack->addWidget(selector);
    // One set of three lines, given the chosen mode's texts: nothing hidden
    // or shown, so the column measures the lines it draws.
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("energyExplanation"));
    auto* col = new QVBoxLayout(lines);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(7);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(9);
        // Symbols and texts start empty and get their content from refreshEnergy at the end of the
        // constructor.
        m_explanationSymbols[i] = new SymbolMark(QString(), generalGreen, QSize(18, 14));
        row->addWidget(m_explanationSymbols[i], 0, Qt::AlignTop);
        m_explanationTexts[i] = UI::label(QString(), UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), nullptr, true);
        row->addWidget(m_explanationTexts[i], 1);
        col->addLayout(row);
    }
    stack->addWidget(lines);
    group->addRow(modes);

    // Divider, switch and warning share one container, so a single call hides them when High is
    // not the chosen mode.
    m_alwaysAnimate = new QWidget;
    auto* animate = new QVBoxLayout(m_alwaysAnimate);
    animate->setContentsMargins(0, 0, 0, 0);
    animate->setSpacing(0);
    animate->addWidget(divider(m_chrome));
    auto* animateRow = new SettingsToggleRow(
        L(QStringLiteral("general.alwaysAnimate"), QStringLiteral("Keep animating behind windows")),
        L(QStringLiteral("general.alwaysAnimate.note"),
          QStringLiteral("Widgets normally stop moving while a window covers them or while this window is in front. "
                         "Switch this on to keep them moving all the time, for a screen recording or a desktop that "
                         "stays alive.")),
        preference(s, &AppSettings::alwaysAnimate, &AppSettings::setAlwaysAnimate), false, m_chrome);
    animateRow->setObjectName(QStringLiteral("alwaysAnimate"));
    animate->addWidget(animateRow);
    animate->addWidget(noteLine(QStringLiteral("battery.25percent"), generalAmber, m_alwaysAnimateLine));
    m_alwaysAnimateLine->setObjectName(QStringLiteral("alwaysAnimateLine"));
    group->addRow(m_alwaysAnimate);

    group->addRow(divider(m_chrome));
    auto* saverRow = new SettingsToggleRow(
        L(QStringLiteral("general.autosaver"), QStringLiteral("Switch to Energy Saver automatically when power is short")),
        L(QStringLiteral("general.autosaver.note"),
          QStringLiteral("In the desktop’s power-saver mode, or on the battery at 20 % or less. It goes back by itself "
                         "when power is fine again.")),
        {[s] { return s->autoSaver(); },
         [s, ticker](const bool& on) {
             // The clock is retuned here as well: with power short, this switch alone can change
             // the mode in force.
             s->setAutoSaver(on);
             GeneralModel::retune(*s, ticker);
         }},
        false, m_chrome);
    saverRow->setObjectName(QStringLiteral("autoSaver"));
    group->addRow(saverRow);
    QWidget* saverLine = noteLine(QStringLiteral("leaf.fill"), generalGreen, m_autoSaverLine);
    m_autoSaverLine->setObjectName(QStringLiteral("autoSaverLine"));
    group->addRow(saverLine);
    // Asked once, while the group is built, so the note is either part of the page or not there.
    if (platform::MotionPreference::current().reduceMotion()) {
        // A local pointer is enough, since this text is set here and not updated later.
        QLabel* text = nullptr;
        group->addRow(noteLine(QStringLiteral("figure.walk.motion"), generalAmber, text));
        text->setText(L(QStringLiteral("general.reduceMotion.note"),
                        QStringLiteral("Reduce Motion is on, so widgets show still frames in every mode. Turn it off "
                                       "in your desktop’s accessibility settings.")));
    }
    // What Quorvane itself uses.
    group->addRow(divider(m_chrome));
    auto* usage = new QWidget;
    auto* usageBox = new QVBoxLayout(usage);
    usageBox->setContentsMargins(16, 14, 16, 14);
    usageBox->addWidget(new EnergyUsageView(AppEnergyMeter::shared(), m_chrome));
    group->addRow(usage);
    // Lets the selector follow a mode that was changed somewhere other than in this control.
    m_refreshers.append([selector] { selector->refresh(); });
    return group;
}

void GeneralPane::refreshEnergy()
{
    AppSettings* s = m_env.settings;
    // `m_alwaysAnimate` stands for the whole group here: if it was not built, neither were the
    // other widgets used below.
    if (!s || !m_alwaysAnimate)
        return;
    const int chosen = int(s->energyMode());
    for (int i = 0; i < 3; ++i) {
        // The clamp keeps the index inside the table; a value of 5 would read the last group.
        const ExplanationLine& line = explanationLines[std::clamp(chosen, 0, 2)][i];
        m_explanationSymbols[i]->setName(drawableSymbol(QString::fromLatin1(line.symbol)));
        // The English texts hold typographic apostrophes and are decoded as UTF-8; the keys are
        // plain ASCII.
        m_explanationTexts[i]->setText(L(QString::fromLatin1(line.key), QString::fromUtf8(line.english)));
    }
    m_alwaysAnimate->setVisible(GeneralModel::offersAlwaysAnimate(*s));
    const auto animateLine = GeneralModel::alwaysAnimateLine(*s);
    // The parent is the box from noteLine. Hiding just the label would leave its symbol and
    // padding behind.
    m_alwaysAnimateLine->parentWidget()->setVisible(animateLine.has_value());
    m_alwaysAnimateLine->setText(animateLine.value_or(QString()));
    // The source of the reason is optional. At 15 percent, with the automatic saver on and power
    // short, the line says that the battery is at 15 %.
    const auto saver =
        GeneralModel::autoSaverStatus(*s, m_env.powerReason ? m_env.powerReason() : std::nullopt);
    m_autoSaverLine->parentWidget()->setVisible(saver.has_value());
    m_autoSaverLine->setText(saver.value_or(QString()));
    // The refreshers only read stored values into their controls, so running all of them after one
    // change alters no setting.
    for (const auto& refresh : m_refreshers)
        refresh();
}

namespace {

// The closed menu's face: its text and chevron on a soft rounded rectangle.
class MenuFace : public QWidget {
public:
    explicit MenuFace(const Theme& chrome)
        : m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Draws the background alone; the name and the chevron are child widgets on top of it.
        p.fillPath(kit::continuousRoundedRect(QRectF(rect()), 8), UI::color(m_chrome.textSecondary, 0.16));
    }

private:
    Theme m_chrome;
};

} // namespace

InlineMenu* GeneralPane::languageMenu(const QStringList& options, AppSettings* s, const Theme& chrome)
{
    auto* label = new MenuFace(chrome);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    // Shows the language at the time of building. appGroup registers a refresher that changes this
    // text later.
    QLabel* name = UI::label(Localization::languageName(s->appLanguage()), UI::font(12.5, QFont::Medium),
                             UI::ink(chrome, &Theme::textPrimary), label);
    row->addWidget(name);
    auto* chevron = new SymbolMark(drawableSymbol(QStringLiteral("chevron.up.chevron.down")), UI::color(chrome.textSecondary),
                                   QSize(11, 11));
    UI::followChrome(chevron, [chevron](const UI::ChromeChangeEvent& change) { chevron->setInk(UI::color(change.to().textSecondary)); });
    row->addWidget(chevron);
    auto* menu = new InlineMenu({}, 188, label, chrome);
    // Made each time the list opens, so the checkmark stands by the language chosen now.
    menu->setProvider([options, s] {
        // Runs long after languageMenu has returned, so the options and the settings pointer are
        // captured by value.
        QList<InlineMenuItem> items;
        for (const QString& code : options) {
            InlineMenuItem item;
            // "system" is not a language code and gets a translated title of its own; the others
            // are shown by their language name.
            item.title = code == QLatin1String("system") ? L(QStringLiteral("general.language.system"), QStringLiteral("System"))
                                                         : Localization::languageName(code);
            if (code == s->appLanguage())
                item.symbol = QStringLiteral("checkmark");
            // Each action carries its own copy of the code, as the loop variable is gone by the
            // time an entry is chosen.
            item.action = [s, code] { s->setAppLanguage(code); };
            items.append(item);
        }
        return items;
    });
    return menu;
}

QWidget* GeneralPane::appGroup()
{
    AppSettings* s = m_env.settings;
    auto* group = new SettingsGroup(L(QStringLiteral("settings.group.app"), QStringLiteral("App")), std::nullopt, m_chrome);
    group->setObjectName(QStringLiteral("appGroup"));

    // Language.
    const QStringList options = GeneralModel::languageOptions(Localization::supportedLanguages());
    // Either control ends up here with a refresher registered, so the row and refreshLanguage need
    // not know which one was built.
    QWidget* picker = nullptr;
    if (!GeneralModel::languageUsesMenu(options)) {
        auto* segmented = new SettingsSegmented(
            options, [](const QString& code) { return Localization::languageName(code); },
            {[s] { return s->appLanguage(); }, [s](const QString& code) { s->setAppLanguage(code); }}, m_chrome);
        m_refreshers.append([segmented] { segmented->refresh(); });
        picker = segmented;
    } else {
        auto* menu = languageMenu(options, s, m_chrome);
        // Looks for the first label inside the menu, which is the name on its face. A label placed
        // ahead of it there would receive the language text instead.
        QLabel* name = menu->findChild<QLabel*>();
        m_refreshers.append([name, s] { name->setText(Localization::languageName(s->appLanguage())); });
        picker = menu;
    }
    picker->setObjectName(QStringLiteral("languagePicker"));
    group->addRow(new SettingsRow(L(QStringLiteral("general.language.title"), QStringLiteral("Language")),
                                  L(QStringLiteral("general.language.note.short"),
                                    QStringLiteral("System follows your desktop. A different choice applies at the next start.")),
                                  true, picker, m_chrome));
    auto* restart = new KitButton(L(QStringLiteral("general.language.restartNow"), QStringLiteral("Restart Now")),
                                  SettingsButtonStyle{true}, m_chrome);
    // Restarts the app, so the language chosen above takes effect.
    connect(restart, &QPushButton::clicked, this, [] { AppSettings::relaunch(); });
    // Built in any case; refreshLanguage shows it while the stored choice differs from the one at
    // launch.
    m_restartRow = new SettingsRow(L(QStringLiteral("general.language.restart"), QStringLiteral("Restart to switch the language.")),
                                   std::nullopt, true, restart, m_chrome);
    m_restartRow->setObjectName(QStringLiteral("languageRestart"));
    group->addRow(m_restartRow);

    group->addRow(new SettingsToggleRow(
        L(QStringLiteral("general.dock.toggle"), QStringLiteral("Hide the taskbar entry")),
        L(QStringLiteral("general.dock.note.short"),
          QStringLiteral("Keeps running in the panel’s status area. Click its icon there to reopen this window.")),
        preference(s, &AppSettings::hideDockIcon, &AppSettings::setHideDockIcon), true, m_chrome));

    if (m_env.login) {
        m_login = std::make_unique<LoginSwitch>(*m_env.login);
        // Reads the real autostart state before the switch below is made, so its first value is
        // right.
        m_login->refresh();
    }
    // The pane keeps the object and the row's bindings borrow it. Without a service this is null:
    // the switch then reads as off and a flip changes nothing.
    LoginSwitch* login = m_login.get();
    auto* loginRow = new SettingsToggleRow(
        L(QStringLiteral("general.startup.login"), QStringLiteral("Launch Quorvane at login")), std::nullopt,
        {[login] { return login && login->isOn(); },
         [login](const bool& on) {
             if (login)
                 login->set(on);
         }},
        true, m_chrome);
    loginRow->setObjectName(QStringLiteral("launchAtLogin"));
    // The toggle is refreshed after a click because LoginSwitch may have gone back to the old
    // state, and the picture has to follow isOn().
    SettingsToggle* loginToggle = loginRow->toggle();
    // A failed change puts the switch back at once.
    connect(loginToggle, &QAbstractButton::clicked, loginToggle, [loginToggle] { loginToggle->refresh(); });
    m_refreshers.append([loginToggle] { loginToggle->refresh(); });
    group->addRow(loginRow);

    group->addRow(new SettingsToggleRow(
        L(QStringLiteral("general.startup.openWindow"), QStringLiteral("Open this window when the app starts")),
        L(QStringLiteral("general.startup.note.short"),
          QStringLiteral("Off: the app starts silently and you reach this window from its status icon.")),
        preference(s, &AppSettings::openWindowAtLaunch, &AppSettings::setOpenWindowAtLaunch), true, m_chrome));

    auto* guide = new KitButton(L(QStringLiteral("general.guide.open"), QStringLiteral("Open Guide")), SettingsButtonStyle{true},
                                m_chrome);
    guide->setObjectName(QStringLiteral("openGuide"));
    // The window that shows this pane opens the guide on the notice.
    connect(guide, &QPushButton::clicked, this, [] {
        // Looked up at the click, so an opener installed after this pane was built is used too.
        if (guideOpenerSlot())
            guideOpenerSlot()();
        else
            NoticeHub::shared().post(Notices::openGuide);
    });
    group->addRow(new SettingsRow(L(QStringLiteral("general.guide.new"), QStringLiteral("New to Quorvane?")),
                                  L(QStringLiteral("general.guide.sub"),
                                    QStringLiteral("A quick, animated tour of adding and styling widgets.")),
                                  false, guide, m_chrome));

    return group;
}

void GeneralPane::refreshLanguage()
{
    // The restart row exists only together with the app half, and the comparison needs the
    // settings.
    if (!m_restartRow || !m_env.settings)
        return;
    // The two codes are compared as text, so choosing the launch value again hides the row.
    m_restartRow->setVisible(GeneralModel::languageNeedsRestart(m_env.settings->appLanguage(), AppSettings::languageAtLaunch()));
    for (const auto& refresh : m_refreshers)
        refresh();
}

} // namespace qv
