/*
 * Builds the Look page and keeps its controls in step with a ThemeStore. A click or drag writes to
 * the store; the store's signals then lead to the refresh methods, which read the store again and
 * update the grid, swatches, notes and preview strip. The cards must be built before the first
 * refresh, since the refresh methods use the widgets the cards create. Changes also start a short
 * timer that writes the preferences to disk. In snapshot mode the page neither saves nor logs.
 */
#include "ui/appearance/AppearanceSettingsView.h"

#include "kit/SymbolLibrary.h"
#include "liquid/WallpaperPalette.h"
#include "look/PaletteFamily.h"
#include "look/ThemeStore.h"
#include "platform/TransparencyPreference.h"
#include "services/ApplicationTileServices.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/appearance/AppearanceModel.h"
#include "ui/appearance/GlassLookGrid.h"
#include "ui/appearance/GlassPreviewStrip.h"
#include "ui/appearance/MovingSettingsGroup.h"
#include "ui/appearance/OwnColourRow.h"
#include "ui/appearance/ScreenPipette.h"
#include "ui/design/SettingsPages.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/PaneShapes.h"
#include "ui/kit/PreviewMotionHold.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QTimer>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

Q_LOGGING_CATEGORY(lcLookPage, "quorvane.ui")

namespace qv {

namespace {

// A 1-point line in the separator colour, inset 16 points on the leading side.
class InsetDivider : public QWidget {
public:
    InsetDivider(const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_color(UI::color(chrome.separator))
    {
        // The colour is kept as a member because painting happens long after construction;
        // followField is handed it along with the theme field it came from.
        setFixedHeight(1);
        UI::followField(this, m_color, &Theme::separator);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(16, 0, width() - 16, 1), m_color);
    }

private:
    QColor m_color;
};

// The palette families in as many columns of at least 350 points as fit.
class FamilyGrid : public QWidget {
public:
    explicit FamilyGrid(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("paletteFamilyGrid"));
    }
    // Stores the pointer only: the caller makes the row a child of the grid, which owns it.
    // Nothing is laid out here, so rows are added while the grid is being built and get their
    // places at the next resize.
    void addFamily(QWidget* row) { m_rows << row; }
    int columns() const { return AppearanceModel::familyColumns(width()); }
    bool hasHeightForWidth() const override { return true; }
    // Must use the same columns, column width and 6-point line gap as resizeEvent, or the rows
    // would not fit the height the layout grants. Six rows of height 26 at width 718 make two
    // columns of 350 and three lines, so 3 * 26 + 2 * 6 = 90.
    int heightForWidth(int width) const override
    {
        const int cols = AppearanceModel::familyColumns(width);
        const double colWidth = (width - (cols - 1) * 18.0) / cols;
        int total = 0;
        for (int i = 0; i < m_rows.size(); i += cols) {
            int h = 0;
            // The last line may hold fewer rows than there are columns, so the end is capped at
            // the number of rows.
            for (int j = i; j < std::min<int>(i + cols, int(m_rows.size())); ++j)
                h = std::max(h, rowHeight(m_rows[j], int(colWidth)));
            // The gap goes before each line except the first, so no space is left under the last
            // one.
            total += h + (i ? 6 : 0);
        }
        return total;
    }
    // 350 is the width of exactly one column, so the preferred height is that of the rows stacked
    // in a single column.
    QSize sizeHint() const override { return {350, heightForWidth(350)}; }
    // The height of its widest form, for the reason the look grid gives.
    QSize minimumSizeHint() const override { return {200, heightForWidth(3 * 350 + 2 * 18)}; }

protected:
    // Places the rows by hand, filling each line from left to right, since the grid has no layout
    // of its own. The first pass over a line finds its tallest row, and the second gives that
    // height to each row in the line.
    void resizeEvent(QResizeEvent*) override
    {
        const int cols = columns();
        const double colWidth = (width() - (cols - 1) * 18.0) / cols;
        int y = 0;
        for (int i = 0; i < m_rows.size(); i += cols) {
            int h = 0;
            for (int j = i; j < std::min<int>(i + cols, int(m_rows.size())); ++j)
                h = std::max(h, rowHeight(m_rows[j], int(colWidth)));
            for (int j = i; j < std::min<int>(i + cols, int(m_rows.size())); ++j)
                m_rows[j]->setGeometry(int(std::lround((j - i) * (colWidth + 18))), y, int(colWidth), h);
            y += h + 6;
        }
    }

private:
    // A row whose height depends on its width is asked for the height at the real column width,
    // because its size hint may be meant for another width.
    static int rowHeight(const QWidget* row, int width)
    {
        return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    }
    QList<QWidget*> m_rows;
};

// A video has its own text because the pipette can still get a colour from it; the other failures
// share one general message.
QString failureMessage(WallpaperPalette::Failure failure)
{
    if (failure == WallpaperPalette::Failure::film)
        return L(QStringLiteral("appearance.fromWallpaper.video"),
                 QStringLiteral("Your desktop shows a video, and Quorvane cannot read a still from it. Take its colour with "
                                "the pipette instead."));
    return L(QStringLiteral("appearance.fromWallpaper.failed"), QStringLiteral("The desktop picture could not be read."));
}

} // namespace

// The palette swatch.

PaletteSwatch::PaletteSwatch(const Theme& palette, const Theme& chrome, QWidget* parent)
    : QAbstractButton(parent)
    , m_palette(palette)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("swatch_") + palette.id);
    // The room beyond the 20-point circle, 3 points on each side, is for the ring drawn around the
    // current swatch.
    setFixedSize(26, 26);
    // Tooltips may read text as rich text, so the name is escaped; a "<" in it would otherwise be
    // taken as markup. The accessible name is plain text and stays as it is.
    setToolTip(palette.name.toHtmlEscaped());
    setAccessibleName(palette.name);
    accessible::install();
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

// refreshTheme calls this on each swatch at each theme change. Leaving early when nothing changes
// keeps the accessibility notice and the repaint to the swatches that really gain or lose the
// mark.
void PaletteSwatch::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    accessible::chosenChanged(this);
    update();
}

// Entering and leaving both send the swatch's own palette, so that the page can tell whether the
// name it shows came from this swatch.
void PaletteSwatch::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    emit hovered(m_palette, true);
}

void PaletteSwatch::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    emit hovered(m_palette, false);
}

void PaletteSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(3, 3, 20, 20);
    QLinearGradient split(circle.topLeft(), circle.bottomRight());
    split.setColorAt(0, UI::color(m_palette.surface));
    split.setColorAt(0.5, UI::color(m_palette.surface));
    // Two stops this close make a hard diagonal edge between surface and accent instead of a
    // blend. At exactly 0.5 this stop would replace the one before it, because a gradient keeps
    // one colour for each position.
    split.setColorAt(0.5001, UI::color(m_palette.accent));
    split.setColorAt(1, UI::color(m_palette.accent));
    p.setPen(Qt::NoPen);
    p.setBrush(split);
    p.drawEllipse(circle);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(UI::color(m_chrome.separator, 0.9), 0.75));
    // Inset by half the pen width, 0.75 / 2 = 0.375, so the outline stays within the filled
    // circle.
    p.drawEllipse(circle.adjusted(0.375, 0.375, -0.375, -0.375));
    if (m_current) {
        p.setPen(QPen(UI::color(m_palette.accent), 2));
        // The 2-point pen covers from 0.5 to 2.5 points from the edge, which leaves half a point
        // free before the circle that begins at 3.
        p.drawEllipse(QRectF(1.5, 1.5, 23, 23));
        // A checkmark with a soft shadow.
        p.setPen(QPen(QColor(0, 0, 0, 115), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The dark mark is drawn first, 0.6 below the centre and a little thicker. The white one
        // is moved back up by the same 0.6, so it sits on the centre with the dark edge showing
        // around and under it.
        const QPointF c = circle.center() + QPointF(0, 0.6);
        const QPolygonF mark{c + QPointF(-3.2, 0), c + QPointF(-1, 2.2), c + QPointF(3.4, -2.4)};
        p.drawPolyline(mark);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(mark.translated(0, -0.6));
    }
}

// The view.

struct AppearanceViewOwner {};

// A live page shares the window's store and ticker, so its choices act on the application.
// Otherwise both keep their initial values, and the constructor makes a store of its own when none
// is set.
QWidget* AppearanceSettingsView::forPage(const SettingsPageContext& context)
{
    AppearanceEnvironment env;
    const ConfigWindowRoot::Environment& window = ConfigWindowRoot::environment();
    if (context.general.live) {
        env.theme = window.theme;
        env.ticker = window.ticker;
    }
    env.settings = context.general.settings;
    env.snapshot = !context.general.live;
    // Dark or light is decided by the brightness of the chrome's surface, not by a system setting.
    env.dark = context.chrome.surface.luminance() < 0.5;
    return new AppearanceSettingsView(env, context.chrome, false, context.lazy);
}

// The argument brings up only the note. The strip and the grid are still given the system's own
// answer, as refreshReduceNote shows.
bool AppearanceSettingsView::showsReduceNote(bool systemAsks, const QStringList& arguments)
{
    return systemAsks || arguments.contains(QStringLiteral("--show-reduce-transparency-note"));
}

// Builds the cards, connects the signals and then runs each refresh once. The order matters,
// because the refresh methods use the strip, the grid and the rows without checking that they
// exist.
AppearanceSettingsView::AppearanceSettingsView(const AppearanceEnvironment& environment, const Theme& chrome,
                                               bool embedInScroll, bool lazy, QWidget* beforeWallpaper, QWidget* parent)
    : QWidget(parent)
    , m_env(environment)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    Q_UNUSED(lazy) // the column is cheap to build whole
    setObjectName(QStringLiteral("appearanceSettings"));
    // After this block m_store points to a store, either the caller's, which the page does not
    // own, or the one held in m_ownTheme.
    if (!m_env.theme) {
        // A picture without stores: a store that shows the default and writes nothing.
        m_ownTheme = std::make_unique<ThemeStore>(ThemeStore::Illustration{}, Theme::defaultTheme());
        m_env.theme = m_ownTheme.get();
    }
    m_store = m_env.theme;

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("appearanceColumn"));
    auto* stack = new QVBoxLayout(column);
    // Margins are added only when the page brings its own scroll area; otherwise the surrounding
    // page sets them.
    stack->setContentsMargins(embedInScroll ? QMargins(16, 16, 16, 16) : QMargins());
    stack->setSpacing(26);
    stack->addWidget(glassCard());
    stack->addWidget(presetsCard());
    // The moving group works on the settings themselves, so without settings it is left out.
    if (m_env.settings)
        stack->addWidget(new MovingSettingsGroup(*m_env.settings, m_chrome, column));
    // Goes below the whole presets card, wallpaper row included. Adding it to the layout makes it
    // a child of the column, which then owns it.
    if (beforeWallpaper)
        stack->addWidget(beforeWallpaper);
    // A window taller than the page leaves its room below the last card,
    // never in bands between the cards and their rows.
    stack->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With its own scroll area the page also sets its own chrome; the scroll area takes ownership
    // of the column.
    if (embedInScroll) {
        UI::applyChrome(this, m_chrome, true);
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(column);
        outer->addWidget(scroll);
    } else {
        outer->addWidget(column);
    }

    ThemeStore* store = m_store;
    // These signals only start the saving timer; what each one changes on the page is connected
    // separately below. One choice may raise several of them, and the timer turns them into a
    // single write.
    for (auto signal : {&ThemeStore::glassLiquidChanged, &ThemeStore::glassClearChanged, &ThemeStore::glassStrengthChanged,
                        &ThemeStore::glassTintChanged, &ThemeStore::tileCornerChanged, &ThemeStore::uniformColorsChanged})
        connect(store, signal, this, &AppearanceSettingsView::savePreferencesSoon);
    // The preferences report a change of any key, so just the four switches about moving and
    // keeping widgets are let through. Other keys don't start a write from here.
    if (m_env.settings)
        connect(&m_env.settings->preferences(), &Preferences::changed, this, [this](const QString& key) {
            if (key == AppearanceModel::desktopSnapKey || key == AppearanceModel::lockSnapKey
                || key == QLatin1String("quorvane.moveNeedsShift") || key == QLatin1String("quorvane.keepWidgetsOnQuit"))
                savePreferencesSoon();
        });
    // The look is worked out from the store's glass values together, so a change to one of them
    // can change which look is in effect. refreshLook therefore reads it anew instead of relying
    // on what the signal carries.
    connect(store, &ThemeStore::glassLiquidChanged, this, &AppearanceSettingsView::refreshLook);
    connect(store, &ThemeStore::glassClearChanged, this, &AppearanceSettingsView::refreshLook);
    connect(store, &ThemeStore::glassStrengthChanged, this, &AppearanceSettingsView::refreshLook);
    connect(store, &ThemeStore::glassTintChanged, this, &AppearanceSettingsView::refreshLook);
    connect(store, &ThemeStore::currentChanged, this, &AppearanceSettingsView::refreshTheme);
    connect(store, &ThemeStore::uniformColorsChanged, this, &AppearanceSettingsView::refreshUniform);
    // The corner can change without the slider being touched, so the slider is repainted and its
    // label set from the stored value. The row may have no value label, hence the check.
    connect(store, &ThemeStore::tileCornerChanged, this, [this] {
        m_corner->slider()->update();
        if (m_corner->valueLabel()) {
            m_corner->valueLabel()->setText(AppearanceModel::cornerText(m_store->tileCorner()));
            if (!m_env.snapshot)
                qCInfo(lcLookPage, "look corner label %s", qPrintable(m_corner->valueLabel()->text()));
        }
    });
    // The preference object is shared by the whole process and outlives the page; naming the page
    // as receiver ends the connection when the page is destroyed.
    connect(&platform::TransparencyPreference::current(), &platform::TransparencyPreference::reduceTransparencyChanged,
            this, &AppearanceSettingsView::refreshReduceNote);
    // The widgets start without state: the look note is empty, no swatch is marked and the reduce
    // note is absent. These calls fill them in from the store and the system.
    refreshLook();
    refreshTheme();
    refreshUniform();
    refreshReduceNote();
}

// Defined here because ThemeStore is a complete type in this file, which destroying the store held
// by m_ownTheme requires.
AppearanceSettingsView::~AppearanceSettingsView() = default;

// Worked out from the store at each call; the page keeps no copy that could fall behind.
GlassLook AppearanceSettingsView::currentLook() const { return GlassLooks::inEffect(*m_store); }

// Writes only to the store. The grid's selection, the note and the preview follow when the store's
// signals reach refreshLook.
void AppearanceSettingsView::selectLook(GlassLook look)
{
    if (m_store)
        GlassLooks::apply(*m_store, look);
}

void AppearanceSettingsView::savePreferencesSoon()
{
    // A single process keeps preference writes in memory until it syncs; a
    // choice made here goes to the file at once (after a short settle).
    if (m_env.snapshot || !m_store || !m_store->persistsPreferences())
        return;
    if (!m_prefsFlush) {
        m_prefsFlush = new QTimer(this);
        m_prefsFlush->setSingleShot(true);
        m_prefsFlush->setInterval(250);
        connect(m_prefsFlush, &QTimer::timeout, this, [this] {
            Preferences::standard().sync();
            // The settings may use a preferences object other than the standard one. Comparing the
            // addresses avoids syncing the same object twice.
            if (m_env.settings && &m_env.settings->preferences() != &Preferences::standard())
                m_env.settings->preferences().sync();
        });
    }
    // Starting a running timer begins its interval again. Changes at 0, 100 and 200 ms lead to one
    // write at 450 ms, so dragging a slider doesn't write at each step.
    m_prefsFlush->start();
}

// Null while no note is shown. Callers should not keep the pointer, since refreshReduceNote
// deletes the note once the reason for it is gone.
QWidget* AppearanceSettingsView::reduceNote() const { return m_reduceNote.data(); }

// Creates the strip, grid, look note, note slot, corner row and uniform row, and keeps pointers to
// them for the refresh methods. The group is returned without a parent; the column's layout adopts
// it.
QWidget* AppearanceSettingsView::glassCard()
{
    auto* group = new SettingsGroup(QStringLiteral("Liquid Glass"), std::nullopt, m_chrome);
    group->setObjectName(QStringLiteral("glassCard"));

    // Strip-wide conditions for the sample tiles: they draw with the page's store, so a change
    // shows in them, and they use the preview services instead of the running widgets' ones.
    ViewEnvironment base;
    base.themeStore = m_store;
    base.tickerReference = m_env.ticker;
    base.services = ApplicationTileServices::forPreviews();
    base.snapshotMode = m_env.snapshot;
    base.chrome = m_chrome;
    base.colorScheme = m_env.dark ? ColorScheme::dark : ColorScheme::light;
    // Only the starting value; refreshReduceNote passes on later changes.
    base.reduceTransparency = platform::TransparencyPreference::current().reduceTransparency();
    // A picture must hold still, so its animations are paused.
    base.animationPace = m_env.snapshot ? AnimationPace::paused() : AnimationPace::efficient();

    // The preview.
    auto* preview = new QWidget(group);
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(16, 16, 16, 16);
    previewColumn->setSpacing(7);
    // Starts with the same test for night that refreshLook applies later, so the first picture
    // already fits the look.
    m_strip = new GlassPreviewStrip(base, currentLook() == GlassLook::solidDark, preview);
    previewColumn->addWidget(m_strip);
    previewColumn->addWidget(UI::label(L(QStringLiteral("appearance.preview.note"),
                                         QStringLiteral("A live look at your widgets, with a vivid backdrop that shows off "
                                                        "the glass. Everything below updates it in real time.")),
                                       UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), preview, true));
    group->addRow(preview);
    group->addRow(new InsetDivider(m_chrome, group));

    // The looks.
    auto* looks = new QWidget(group);
    auto* looksColumn = new QVBoxLayout(looks);
    looksColumn->setContentsMargins(16, 16, 16, 16);
    looksColumn->setSpacing(7);
    looksColumn->addWidget(UI::label(L(QStringLiteral("appearance.glass"), QStringLiteral("Glass")), UI::Text::row(),
                                     UI::ink(m_chrome, &Theme::textPrimary), looks));
    // The grid is given a callback, not the store. A click runs through selectLook to the store
    // and comes back through refreshLook, which marks the chosen card.
    m_grid = new GlassLookGrid(currentLook(), std::nullopt, {}, [this](GlassLook look) { selectLook(look); }, m_chrome,
                               m_env.snapshot, looks);
    looksColumn->addWidget(m_grid);
    m_lookNote = UI::label(QString(), UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), looks, true);
    m_lookNote->setObjectName(QStringLiteral("lookNote"));
    looksColumn->addWidget(m_lookNote);
    // Keeps a fixed place under the look note, so the reduce note can come and go without the rest
    // of the column being rearranged.
    m_reduceSlot = new QWidget(looks);
    auto* slot = new QVBoxLayout(m_reduceSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    looksColumn->addWidget(m_reduceSlot);
    group->addRow(looks);
    group->addRow(new InsetDivider(m_chrome, group));

    // Corner radius and uniform colours.
    ThemeStore* store = m_store;
    // The row reads and writes through the store pointer, so the store must live as long as the
    // row does. The slider's range, 8 to 34 in steps of 1, matches the limits in cornerValue.
    m_corner = new SettingsSliderRow(
        L(QStringLiteral("appearance.corner"), QStringLiteral("Corner radius")), std::nullopt,
        Binding<double>{[store] { return store->tileCorner(); },
                        [store](const double& v) {
                            // 21.6 is stored as 22; when there is no value, the store keeps its
                            // old corner.
                            if (const auto corner = AppearanceModel::cornerValue(v))
                                store->setTileCorner(*corner);
                        }},
        SliderModel{8, 34, 1.0}, [](double v) { return AppearanceModel::cornerText(v); }, true, m_chrome, group);
    m_corner->setObjectName(QStringLiteral("cornerRow"));
    m_corner->slider()->setObjectName(QStringLiteral("cornerSlider"));
    group->addRow(m_corner);
    // Both texts are made before the row because the search below finds the note by its wording.
    // refreshUniform uses the same two texts and must be changed together with them.
    const QString onNote = L(QStringLiteral("appearance.uniform.note.on"),
                             QStringLiteral("Widgets that carry their own colours, like System’s rings or Weather’s range "
                                            "bar, follow your theme instead. One palette across the whole desktop."));
    const QString offNote = L(QStringLiteral("appearance.uniform.note.off"),
                              QStringLiteral("System’s rings and Weather’s range bar keep their own colours, so a value is "
                                             "recognisable by hue alone. Turn on to make every widget follow the theme."));
    m_uniform = new SettingsToggleRow(L(QStringLiteral("appearance.uniform"), QStringLiteral("Uniform colours")),
                                      store->uniformColors() ? onNote : offNote,
                                      Binding<bool>{[store] { return store->uniformColors(); },
                                                    [store](const bool& on) { store->setUniformColors(on); }},
                                      false, m_chrome, group);
    m_uniform->setObjectName(QStringLiteral("uniformRow"));
    // The note's label is found by comparing texts, which works because the row was just given one
    // of the two. If none matches, m_uniformNote is not set here, and refreshUniform tests it
    // before use.
    for (QLabel* label : m_uniform->findChildren<QLabel*>())
        if (label->text() == onNote || label->text() == offNote)
            m_uniformNote = label;
    group->addRow(m_uniform);
    return group;
}

// Stacks the palette grid, the name line, the own-colour row, the wallpaper row and the reset
// button in one card. Widgets made without a parent on the way are adopted when they enter a
// layout.
QWidget* AppearanceSettingsView::presetsCard()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("presetsCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(new SectionHeader(L(QStringLiteral("appearance.presets"), QStringLiteral("Theme Presets")), m_chrome, box));
    auto* card = new SettingsCard(m_chrome, box);
    auto* content = new QVBoxLayout(card);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(10);
    content->addWidget(familyGrid());
    // A space instead of an empty text, along with the minimum height, keeps the line's room
    // before a name is set, so the rows below don't jump.
    m_nameLine = UI::label(QStringLiteral(" "), UI::font(11.5, QFont::DemiBold), UI::ink(m_chrome, &Theme::textSecondary), card);
    m_nameLine->setObjectName(QStringLiteral("paletteName"));
    m_nameLine->setMinimumHeight(15);
    content->addWidget(m_nameLine);
    m_own = new OwnColourRow(*m_store, m_chrome, card);
    content->addWidget(m_own);
    content->addWidget(wallpaperRow());
    auto* reset = new QPushButton(L(QStringLiteral("appearance.reset"), QStringLiteral("Reset to Default")), card);
    reset->setObjectName(QStringLiteral("resetTheme"));
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    reset->setFont(UI::font(11, QFont::DemiBold));
    UI::styleWithChrome(reset, m_chrome, [](const Theme& c) {
        // HexArgb writes the alpha into the colour, which the plain name() would drop, so a
        // translucent text colour keeps its strength in the style sheet.
        return QStringLiteral("QPushButton { border: none; padding: 2px; color: %1; }").arg(UI::color(c.textSecondary).name(QColor::HexArgb));
    });
    connect(reset, &QPushButton::clicked, this, &AppearanceSettingsView::resetToDefault);
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(reset);
    content->addLayout(resetRow);
    column->addWidget(card);
    return box;
}

// Makes one row for each palette family and collects the swatches of all rows in m_swatches, which
// refreshTheme and showPaletteName go through. The list owns nothing; the swatches belong to their
// rows.
QWidget* AppearanceSettingsView::familyGrid()
{
    auto* grid = new FamilyGrid(nullptr);
    for (const ThemePaletteGroup& family : Theme::paletteGroups()) {
        auto* row = new QWidget(grid);
        row->setObjectName(QStringLiteral("family_") + PaletteFamilies::rawValue(family.family));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        QFont titleFont = UI::font(8.5, QFont::Bold);
        titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        QLabel* title = UI::label(PaletteFamilies::title(family.family).toUpper(), titleFont,
                                  UI::ink(m_chrome, &Theme::textSecondary), row, true);
        // The same width for each title makes the swatches of all families begin at the same place
        // within their column.
        title->setFixedWidth(70);
        line->addWidget(title);
        auto* swatches = new QHBoxLayout;
        swatches->setSpacing(1);
        for (const Theme& palette : family.palettes) {
            auto* swatch = new PaletteSwatch(palette, m_chrome, row);
            // The id is copied into the handler, because the loop's reference to the palette is
            // gone by the time of a click.
            connect(swatch, &QAbstractButton::clicked, this, [this, id = palette.id] {
                if (m_store)
                    m_store->selectPalette(id);
            });
            // When the pointer moves from one swatch to the next, the new one may report entering
            // before the old one reports leaving. Comparing the ids stops that late leave from
            // clearing the new name.
            connect(swatch, &PaletteSwatch::hovered, this, [this](const Theme& p, bool inside) {
                if (inside)
                    m_hovered = p;
                else if (m_hovered && m_hovered->id == p.id)
                    m_hovered.reset(); // only the swatch that set the name clears it
                showPaletteName();
            });
            swatches->addWidget(swatch);
            m_swatches << swatch;
        }
        line->addLayout(swatches);
        line->addStretch(1);
        grid->addFamily(row);
    }
    return grid;
}

// Builds the row that matches the wallpaper and, below it, a line for failures that stays hidden
// until showWallpaperFailure needs it.
QWidget* AppearanceSettingsView::wallpaperRow()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new RoundedFill(UI::color(m_chrome.textSecondary, 0.08), QColor(), 10, box);
    row->setObjectName(QStringLiteral("wallpaperRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(10);
    auto* wand = new SymbolMark(QStringLiteral("wand.and.stars"), UI::color(m_chrome.accent), 16, row);
    // The fill and the mark were given finished colours, so both are recoloured here when the
    // chrome changes. The mark is a child of the row, so it exists as long as the row is followed.
    UI::followChrome(row, [row, wand](const UI::ChromeChangeEvent& change) {
        row->setColors(UI::color(change.to().textSecondary, 0.08), QColor());
        wand->setInk(UI::color(change.to().accent));
    });
    line->addWidget(wand);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(UI::label(L(QStringLiteral("appearance.fromWallpaper"), QStringLiteral("Match my wallpaper")),
                              UI::font(12, QFont::DemiBold), UI::ink(m_chrome, &Theme::textPrimary), row));
    text->addWidget(UI::label(L(QStringLiteral("appearance.fromWallpaper.note"),
                                QStringLiteral("Picks the accent and the dark tint from the picture on your desktop. The "
                                               "picture is read on this computer only.")),
                              UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), row, true));
    // The stretch gives the text the spare width, so the note has the most room to wrap and the
    // button stays at the trailing edge.
    line->addLayout(text, 1);
    line->addSpacing(8);
    auto* apply = new KitButton(L(QStringLiteral("appearance.fromWallpaper.apply"), QStringLiteral("Apply")),
                                AccentButtonStyle{AccentButtonStyle::Kind::prominent}, m_chrome, row);
    apply->setObjectName(QStringLiteral("matchWallpaper"));
    connect(apply, &QPushButton::clicked, this, &AppearanceSettingsView::matchWallpaper);
    line->addWidget(apply);
    column->addWidget(row);

    m_failureLine = new QWidget(box);
    m_failureLine->setObjectName(QStringLiteral("wallpaperFailure"));
    auto* failure = new QHBoxLayout(m_failureLine);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(8);
    // This orange is fixed, not taken from the chrome, so the warning looks the same in each
    // theme.
    m_failureText = UI::label(QString(), UI::font(10.5), QColor::fromRgbF(1, 0.58f, 0), m_failureLine, true);
    m_failureText->setObjectName(QStringLiteral("wallpaperFailureText"));
    failure->addWidget(m_failureText, 1);
    failure->addSpacing(6);
    // Where the screen can't be picked from, the failure line holds the text alone.
    if (ScreenPipette::available()) {
        auto* pipette = new KitButton(L(QStringLiteral("appearance.fromWallpaper.pipette"), QStringLiteral("Pick from the screen")),
                                      SettingsButtonStyle{false}, m_chrome, m_failureLine);
        pipette->setObjectName(QStringLiteral("wallpaperPipette"));
        connect(pipette, &QPushButton::clicked, this, [this] {
            ScreenPipette::pick(this, [this](std::optional<QColor> c) {
                if (!c)
                    return; // cancelled: nothing changes
                const auto theme = WallpaperPalette::theme(*c);
                // A colour that yields no theme changes nothing either, and the failure message
                // stays up.
                if (!theme || !m_store)
                    return;
                // A picked colour settles the earlier failure, so the message goes before the new
                // theme is selected.
                m_wallpaperFailed = false;
                m_failureLine->hide();
                m_store->select(*theme);
            });
        });
        failure->addWidget(pipette);
    }
    m_failureLine->hide();
    column->addWidget(m_failureLine);
    return box;
}

// The outcome arrives in the callback. On failure the current theme stays and the message appears;
// on success a message from an earlier try is taken away as well.
void AppearanceSettingsView::matchWallpaper()
{
    WallpaperPalette::currentTheme(this, [this](const WallpaperPalette::Result& result) {
        if (!result.theme) {
            showWallpaperFailure(int(result.failure));
            return;
        }
        m_wallpaperFailed = false;
        m_failureLine->hide();
        if (m_store)
            m_store->select(*result.theme);
    });
}

// The failure comes as an int and is turned back into the enum here, so callers must pass a value
// that was a WallpaperPalette::Failure.
void AppearanceSettingsView::showWallpaperFailure(int failure)
{
    m_wallpaperFailed = true;
    m_failureText->setText(failureMessage(WallpaperPalette::Failure(failure)));
    m_failureLine->show();
}

void AppearanceSettingsView::resetToDefault()
{
    // Only the palette is replaced. The marked swatch and the name are left to refreshTheme.
    if (m_store)
        m_store->select(Theme::defaultTheme()); // the glass, corner and colour switches stay
}

// Takes the look from the store once and hands the same value to the grid, the note and the strip,
// so the three cannot disagree. Running it several times for one choice gives the same result.
void AppearanceSettingsView::refreshLook()
{
    if (!m_store)
        return;
    const GlassLook look = currentLook();
    m_grid->setSelected(look);
    m_lookNote->setText(AppearanceModel::lookNote(look));
    m_strip->setNight(look == GlassLook::solidDark);
    m_strip->update();
}

// Compares ids, so a theme whose id no swatch carries, as may be the case for a colour taken from
// the screen, leaves them all unmarked.
void AppearanceSettingsView::refreshTheme()
{
    if (!m_store)
        return;
    const QString id = m_store->current().id;
    for (PaletteSwatch* swatch : m_swatches) {
        swatch->setCurrent(swatch->palette().id == id);
        if (swatch->isCurrent() && !m_env.snapshot)
            qCInfo(lcLookPage, "look swatch %s current", qPrintable(id));
    }
    // Has to follow the loop, because the name is taken from the swatch just marked as current.
    showPaletteName();
    m_strip->update();
}

void AppearanceSettingsView::showPaletteName()
{
    // The line under the swatches names the one pointed at, else the chosen
    // one, so it is never an empty band.
    if (!m_nameLine)
        return;
    QString name = m_hovered ? m_hovered->name : QString();
    // Used only when nothing is pointed at or the palette pointed at has no name.
    if (name.isEmpty())
        for (const PaletteSwatch* swatch : std::as_const(m_swatches))
            if (swatch->isCurrent())
                name = swatch->palette().name;
    // With no swatch current there is no name to show; the space keeps the line's height.
    m_nameLine->setText(name.isEmpty() ? QStringLiteral(" ") : name);
}

void AppearanceSettingsView::refreshUniform()
{
    if (!m_store)
        return;
    const bool on = m_store->uniformColors();
    // The store can change without a click on this switch, so the switch is brought up to date
    // here along with its note.
    m_uniform->toggle()->refresh();
    if (m_uniformNote)
        m_uniformNote->setText(
            on ? L(QStringLiteral("appearance.uniform.note.on"),
                   QStringLiteral("Widgets that carry their own colours, like System’s rings or Weather’s range bar, "
                                  "follow your theme instead. One palette across the whole desktop."))
               : L(QStringLiteral("appearance.uniform.note.off"),
                   QStringLiteral("System’s rings and Weather’s range bar keep their own colours, so a value is "
                                  "recognisable by hue alone. Turn on to make every widget follow the theme.")));
    m_strip->update();
}

// Runs at the start and at each change of the system's wish. The drawing follows the system alone,
// while the note may also be shown because of the command-line argument.
void AppearanceSettingsView::refreshReduceNote()
{
    const bool asks = platform::TransparencyPreference::current().reduceTransparency();
    m_strip->setReduceTransparency(asks);
    m_grid->setReduceTransparency(asks);
    const bool show = showsReduceNote(asks, QCoreApplication::arguments());
    // The note is made only if none exists, so repeated calls don't stack up copies. This relies
    // on m_reduceNote reading as null once the note has been deleted.
    if (show && !m_reduceNote) {
        m_reduceNote = new ReduceTransparencyNote(m_chrome, m_reduceSlot);
        m_reduceSlot->layout()->addWidget(m_reduceNote);
    } else if (!show && m_reduceNote) {
        // Deleting the widget also takes it out of the slot's layout.
        delete m_reduceNote.data();
    }
    // A hidden slot is skipped by the column's layout, spacing included, so no gap is left when
    // there is no note.
    m_reduceSlot->setVisible(show);
}

// Tries to join the window's motion hold at each show, because the page may not yet be in its
// final window when it is constructed. A picture still follows the hold but logs no places.
void AppearanceSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followMotionHold();
    if (m_env.snapshot)
        return;
    // Where the controls stand on screen, for people and scripts that drive the
    // window; again whenever the page has scrolled.
    if (!m_placeLog) {
        // Made at the first show only; setting it up each time would connect the scroll bar again
        // and again.
        m_placeLog = new QTimer(this);
        m_placeLog->setSingleShot(true);
        m_placeLog->setInterval(300);
        connect(m_placeLog, &QTimer::timeout, this, &AppearanceSettingsView::logPlaces);
        // Walks up from the page and stops at the nearest scroll area, so areas further out are
        // not watched.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                // The overload without arguments must be chosen: with start(int) the scroll
                // position would become the timer's interval. Each scroll step restarts the wait,
                // so places are logged once, 300 ms after the last step.
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, m_placeLog, qOverload<>(&QTimer::start));
                break;
            }
    }
    m_placeLog->start();
}

void AppearanceSettingsView::logPlaces()
{
    // The page may have been hidden between the start of the timer and its end.
    if (!isVisible())
        return;
    QList<QWidget*> controls;
    for (GlassLookCard* card : m_grid->cards())
        controls << card;
    controls << m_corner->slider();
    for (PaletteSwatch* swatch : m_swatches)
        controls << swatch;
    // Looked up by object name because some belong to other rows and may be absent, such as a
    // pipette; a name that isn't found is passed over. Renaming one of these objects drops it from
    // the log.
    for (const char* name : {"resetTheme", "accentPipette", "backgroundPipette", "accentWell", "matchWallpaper"})
        if (auto* control = findChild<QWidget*>(QString::fromLatin1(name)))
            controls << control;
    for (QWidget* control : controls) {
        // Leaves out hidden controls, such as those in a hidden row. A control that is merely
        // scrolled out of view still counts as visible, so its point may lie outside the window.
        if (!control->isVisible())
            continue;
        const QPoint centre = control->mapToGlobal(control->rect().center());
        qCInfo(lcLookPage, "look control %s at %d %d", qPrintable(control->objectName()), centre.x(), centre.y());
    }
    // The last pixel column of the slider at half its height, so a drag to the greatest corner has
    // a target; width() itself would already be outside.
    const QPoint end = m_corner->slider()->mapToGlobal(QPoint(m_corner->slider()->width() - 1, m_corner->slider()->height() / 2));
    qCInfo(lcLookPage, "look control cornerSliderEnd at %d %d", end.x(), end.y());
}

void AppearanceSettingsView::followMotionHold()
{
    if (m_holdFollowed)
        return;
    // The application's settings window, or another window that owns a hold.
    PreviewMotionHold* owned = PreviewMotionHold::of(this->window());
    // Without a hold the flag stays false, and the next show looks again.
    if (!owned)
        return;
    // Set before connecting, so later shows don't add a second connection.
    m_holdFollowed = true;
    PreviewMotionHold& hold = *owned;
    const auto apply = [this](bool held) {
        m_strip->setHeld(held);
        m_grid->setHeld(held);
    };
    // The signal reports only later changes, so the present state is applied by hand first.
    // Otherwise a page opened during a hold would keep moving.
    apply(hold.held());
    connect(&hold, &PreviewMotionHold::heldChanged, this, apply);
}

} // namespace qv
