/*
 * Builds the More page from rows whose controls read and write their stores through getter and
 * setter lambdas, so the page keeps no copy of a setting. The MoreSettings functions turn stored
 * values into segment ids and ids into localized labels. The constructor makes sure a theme and a
 * settings store exist, builds the rows on them, then connects the theme's change signals to
 * refresh(), which brings the look controls back in line with the store. refresh() also shows or
 * hides the frame colour row and emits placesChanged() when that changes. copyReport() stands
 * apart: it reads the grid's layout and writes to the clipboard.
 */
#include "MoreSettingsView.h"

#include "layouts/DisplayDiagnostics.h"
#include "look/ThemeStore.h"
#include "model/GridLayout.h"
#include "model/GridStore.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/general/AgentModeRow.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMoreSettings, "quorvane.ui")

namespace qv {

namespace MoreSettings {

QStringList frameOptions() { return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}; }

QString frameLabel(const QString& option)
{
    if (option == QLatin1String("1"))
        return L(QStringLiteral("appearance.frame.thin"), QStringLiteral("Thin"));
    if (option == QLatin1String("2"))
        return L(QStringLiteral("appearance.frame.medium"), QStringLiteral("Medium"));
    if (option == QLatin1String("3"))
        return L(QStringLiteral("appearance.frame.bold"), QStringLiteral("Bold"));
    // Option "0" ends here, as does any id not listed above.
    return L(QStringLiteral("common.off"), QStringLiteral("Off"));
}

QString frameSelection(double width)
{
    // The exact comparison works because small whole numbers have exact doubles: 2.0 gives "2",
    // while 1.5 or 4 matches nothing and leaves no segment marked. The upper bound has to move
    // together with frameOptions() and frameLabel().
    for (int w = 0; w <= 3; ++w)
        if (width == double(w))
            return QString::number(w);
    return {};
}

QStringList colourOptions() { return {QStringLiteral("accent"), QStringLiteral("white"), QStringLiteral("black")}; }

QString colourLabel(const QString& option)
{
    if (option == QLatin1String("white"))
        return L(QStringLiteral("appearance.frame.white"), QStringLiteral("White"));
    if (option == QLatin1String("black"))
        return L(QStringLiteral("appearance.frame.black"), QStringLiteral("Black"));
    // "accent" has no test of its own, so an unknown id is labelled as accent too.
    return L(QStringLiteral("appearance.frame.accent"), QStringLiteral("Accent"));
}

// Stored text that is no option, such as "red", gives an empty id instead of a default, so the
// control does not claim a colour the store doesn't hold.
QString colourSelection(const QString& stored) { return colourOptions().contains(stored) ? stored : QString(); }

// Both texts also serve as search keys: refresh() finds the subtitle label by comparing against
// them. No other label in that row may carry either text, or it would be overwritten as well.
QString exactNote(bool on)
{
    if (on)
        return L(QStringLiteral("appearance.exact.note.on"),
                 QStringLiteral("Your colours are drawn exactly as you picked them, also in text. A dark colour on a "
                                "dark tile can be hard to read."));
    return L(QStringLiteral("appearance.exact.note.off"),
             QStringLiteral("A colour that is too dark to read on a dark tile is made a little brighter in its own hue. "
                            "Turn on to keep it exactly as you picked it."));
}

} // namespace MoreSettings

// The stores a caller could not give: a theme that persists nothing and
// settings over a private file.
struct MoreSettingsView::Own {
    // Declaration order matters. Members are destroyed in reverse, so the settings go before the
    // preferences they were built on, and the preferences before the temporary folder that holds
    // their file.
    std::unique_ptr<ThemeStore> theme;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppSettings> settings;
};

MoreSettingsView::MoreSettingsView(Stores stores, const Theme& chrome, bool, QWidget* parent)
    : QWidget(parent)
    , m_own(std::make_unique<Own>())
    , m_stores(stores)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("settingsPage.more"));
    // A fallback is written back into m_stores, so the code below and refresh() can use the theme
    // and settings pointers without null checks. The grid gets no fallback; copyReport() handles
    // its absence.
    if (!m_stores.theme) {
        m_own->theme = std::make_unique<ThemeStore>(ThemeStore::Illustration{}, Theme::midnight());
        m_stores.theme = m_own->theme.get();
    }
    if (!m_stores.settings) {
        // The folder comes first because the preferences need a path inside it, and the settings
        // need the finished preferences.
        m_own->folder = std::make_unique<QTemporaryDir>();
        m_own->preferences = std::make_unique<Preferences>(m_own->folder->filePath(QStringLiteral("preferences.json")));
        m_own->settings = std::make_unique<AppSettings>(*m_own->preferences, QStringList());
        m_stores.settings = m_own->settings.get();
    }
    // The row lambdas capture these raw pointers, not the page, so stores passed in by the caller
    // must outlive the page's controls.
    ThemeStore* theme = m_stores.theme;
    AppSettings* settings = m_stores.settings;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(26);

    // Frame and colours.
    auto* look = new SettingsGroup(L(QStringLiteral("more.group.look"), QStringLiteral("Frame and colours")), std::nullopt,
                                   chrome, this);
    look->setObjectName(QStringLiteral("moreLook"));
    // The first lambda yields the id to mark and the second takes the chosen id: "2" becomes
    // setOutlineWidth(2.0), and a stored 2.0 is read back as "2".
    m_frame = new SettingsSegmented(
        MoreSettings::frameOptions(), &MoreSettings::frameLabel,
        {[theme] { return MoreSettings::frameSelection(theme->outlineWidth()); },
         [theme](const QString& v) { theme->setOutlineWidth(v.toDouble()); }},
        chrome);
    m_frame->setObjectName(QStringLiteral("frameWidth"));
    look->addRow(new SettingsRow(
        L(QStringLiteral("appearance.frame"), QStringLiteral("Frame")),
        L(QStringLiteral("appearance.frame.note"),
          QStringLiteral("A line around every widget. Helps to tell tiles apart and to see their edges on a busy wallpaper.")),
        true, m_frame, chrome));
    m_colour = new SettingsSegmented(MoreSettings::colourOptions(), &MoreSettings::colourLabel,
                                     {[theme] { return MoreSettings::colourSelection(theme->outlineColor()); },
                                      [theme](const QString& v) { theme->setOutlineColor(v); }},
                                     chrome);
    m_colour->setObjectName(QStringLiteral("frameColour"));
    // The whole row is kept as a member, not just its selector, because refresh() hides label and
    // control together when the frame is off.
    m_colourRow = new SettingsRow(L(QStringLiteral("appearance.frame.colour"), QStringLiteral("Frame colour")), std::nullopt,
                                  true, m_colour, chrome);
    m_colourRow->setObjectName(QStringLiteral("frameColourRow"));
    look->addRow(m_colourRow);
    m_exact = new SettingsToggleRow(L(QStringLiteral("appearance.exact"), QStringLiteral("Exact colours")),
                                    MoreSettings::exactNote(theme->exactColors()),
                                    {[theme] { return theme->exactColors(); }, [theme](const bool& on) { theme->setExactColors(on); }},
                                    false, chrome);
    m_exact->setObjectName(QStringLiteral("exactColours"));
    look->addRow(m_exact);
    column->addWidget(look);

    // Automation and support.
    auto* advanced = new SettingsGroup(L(QStringLiteral("more.group.advanced"), QStringLiteral("Automation and support")),
                                       std::nullopt, chrome, this);
    advanced->setObjectName(QStringLiteral("moreAdvanced"));
    if (m_stores.showAgentRow)
        advanced->addRow(new AgentModeRow(settings->preferences(), m_stores.runningSplit, chrome));
    auto* links = new SettingsToggleRow(
        L(QStringLiteral("url.allow.toggle"), QStringLiteral("Allow links to change widget values")),
        L(QStringLiteral("url.allow.note"), QStringLiteral("Apps and shortcuts can then set values in your custom widgets "
                                                           "with a link like quorvane://set?name=mood&value=Good")),
        {[settings] { return settings->allowURLValues(); }, [settings](const bool& on) { settings->setAllowURLValues(on); }},
        true, chrome);
    // SettingsPane::logPlaces() looks this row up by its object name; a rename here without one
    // there drops the control from that log without an error.
    links->setObjectName(QStringLiteral("allowLinks"));
    advanced->addRow(links);
    auto* copy = new KitButton(L(QStringLiteral("general.displays.report.copy"), QStringLiteral("Copy Report")),
                               SettingsButtonStyle{false}, chrome);
    copy->setObjectName(QStringLiteral("copyReport"));
    connect(copy, &QPushButton::clicked, this, &MoreSettingsView::copyReport);
    advanced->addRow(new SettingsRow(
        L(QStringLiteral("general.displays.report"), QStringLiteral("Display report")),
        L(QStringLiteral("general.displays.report.note"),
          QStringLiteral("Copies a short, anonymous description of your screens and where each widget sits. Handy when "
                         "widgets move on an external monitor. Nothing is sent anywhere.")),
        false, copy, chrome));
    column->addWidget(advanced);
    column->addStretch(1);

    // These signals close the loop: a control's setter changes the theme, and the theme's signal
    // brings every look control up to date, including ones the user did not touch.
    connect(theme, &ThemeStore::outlineWidthChanged, this, &MoreSettingsView::refresh);
    connect(theme, &ThemeStore::outlineColorChanged, this, &MoreSettingsView::refresh);
    connect(theme, &ThemeStore::exactColorsChanged, this, &MoreSettingsView::refresh);
    // The first pass only sets the starting state. m_built is raised after it, so that pass
    // neither logs nor emits placesChanged().
    refresh();
    m_built = true;
}

// Defined here because Own is only declared in the header, and unique_ptr needs the complete type
// to delete it.
MoreSettingsView::~MoreSettingsView() = default;

void MoreSettingsView::refresh()
{
    ThemeStore* theme = m_stores.theme;
    m_frame->refresh();
    m_colour->refresh();
    // isHidden() tells whether the row itself was hidden, independent of its parents. isVisible()
    // would be false for the row while the window is not on screen, and a real change would be
    // missed then.
    const bool wasShown = !m_colourRow->isHidden();
    m_colourRow->setVisible(MoreSettings::colourRowShown(theme->outlineWidth()));
    if (m_built && wasShown != !m_colourRow->isHidden()) {
        qCInfo(lcMoreSettings, "more page frame colour row %s", m_colourRow->isHidden() ? "hidden" : "shown");
        emit placesChanged();
    }
    m_exact->toggle()->refresh();
    // The subtitle follows the switch at once.
    for (QLabel* label : m_exact->findChildren<QLabel*>())
        if (label->text() == MoreSettings::exactNote(true) || label->text() == MoreSettings::exactNote(false))
            label->setText(MoreSettings::exactNote(theme->exactColors()));
}

void MoreSettingsView::copyReport()
{
    // Without a grid store the report describes the default layout, so the button still yields
    // text.
    const GridLayout layout = m_stores.grid ? m_stores.grid->layout() : GridLayout::defaultLayout();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(DisplayDiagnostics::currentReport(layout));
}

} // namespace qv
