/*
 * Lets the user choose between an automatic place and a city found by search, and stores the
 * choice in the widget's settings. Typing goes through schedule(), a single-shot timer and
 * startSearch(), and the answer arrives in showSuggestions(), which builds one button per usable
 * place. Pressing a button runs choose(), which writes the city and brings the controls back in
 * line with the settings. A generation counter, raised on every text change, ties an answer to the
 * text it was asked for, so late answers are dropped. What the view shows as chosen is read back
 * from the settings, not kept in a member.
 */
#include "widgets/common/PlaceSettingsView.h"

#include "services/weather/PlaceSearch.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/WidgetPlace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

Q_LOGGING_CATEGORY(lcPlaceSettings, "quorvane.widgets")

namespace qv {

namespace {

// Blank characters at either end, but not line breaks.
QString trimBlanks(const QString& text)
{
    // isSpace() is also true for line breaks, so they have to be excluded by name.
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    qsizetype from = 0, to = text.size();
    // The from < to test stops both loops on a text of blanks only, which gives an empty result.
    // For two blanks, "Oslo" and one blank, from ends at 2 and to at 6, so four characters are
    // kept.
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString placeRgba(const QColor& c, double alpha)
{
    return QStringLiteral("placeRgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(int(alpha * 255));
}

} // namespace

PlaceSettingsView::PlaceSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, Search search,
                                     QWidget* parent)
    : PlaceSettingsView(instance, chrome, std::move(search), Flavor(), parent)
{
}

// An empty search function falls back to PlaceSearch::search; passing another one replaces the
// lookup without touching the rest of the view.
PlaceSettingsView::PlaceSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, Search search,
                                     Flavor flavor, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
    , m_search(search ? std::move(search) : Search(&PlaceSearch::search))
    , m_flavor(std::move(flavor))
{
    const QColor primary = chrome.textPrimary.toQColor(), secondary = chrome.textSecondary.toQColor();
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    m_selector = optionSelector(WidgetPlace::loc(), instance, chrome, this);
    stack->addWidget(new OptionRow(L(WidgetPlace::loc().labelKey, WidgetPlace::loc().label), m_selector, chrome, this));
    // A flavor may supply its own widget for the automatic choice. It must return one, since the
    // result is used straight away.
    if (m_flavor.thisComputer) {
        m_autoHint = m_flavor.thisComputer(this);
        m_autoHint->setProperty(OptionStack::hintProperty, true);
    } else {
        m_autoHint = optionHint(L(QStringLiteral("place.auto.note"), QStringLiteral("Uses the same location as the Weather widget.")),
                                chrome, this);
    }
    stack->addWidget(m_autoHint);

    m_block = new QWidget(this);
    m_block->setProperty(OptionStack::hintProperty, true);
    auto* block = new QVBoxLayout(m_block);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    auto* fieldPlate = new QWidget(m_block);
    // The name lets the style rule address this plate alone and not the widgets inside it.
    fieldPlate->setObjectName(QStringLiteral("searchPlate"));
    fieldPlate->setAttribute(Qt::WA_StyledBackground);
    fieldPlate->setStyleSheet(QStringLiteral("#searchPlate { background: %1; border-radius: 7px; }").arg(placeRgba(primary, 0.05)));
    auto* fieldRow = new QHBoxLayout(fieldPlate);
    fieldRow->setContentsMargins(8, 6, 8, 6);
    fieldRow->setSpacing(6);
    auto* glass = new QLabel(fieldPlate);
    glass->setPixmap(settingsSymbolIcon(QStringLiteral("magnifyingglass"), secondary, 12).pixmap(12, 12));
    fieldRow->addWidget(glass);
    m_field = new QLineEdit(fieldPlate);
    m_field->setObjectName(QStringLiteral("citySearch"));
    m_field->setFrame(false);
    m_field->setPlaceholderText(L(QStringLiteral("weather.citySearch"), QStringLiteral("Search for a city…")));
    m_field->setFont(UI::font(11, QFont::Medium));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(primary.name()));
    fieldRow->addWidget(m_field, 1);
    block->addWidget(fieldPlate);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(6);
    block->addLayout(m_rowsLayout);
    m_status = UI::label(QString(), UI::font(11.5), secondary, m_block, true);
    m_status->setObjectName(QStringLiteral("placeStatus"));
    // The line can contain a stored city name or a problem text from the search, which must not be
    // read as markup.
    m_status->setTextFormat(Qt::PlainText);
    block->addWidget(m_status);
    stack->addWidget(m_block);

    m_debounce = new QTimer(this);
    // Single shot, and restarted by schedule() on each change, so a search begins only after
    // typing has paused for the whole interval.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(debounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { startSearch(); });

    // Filled with the stored name first: its change starts no search (the name equals the stored one).
    m_field->setText(stored(WidgetPlace::name()));
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { schedule(text); });
    // refreshBlock() reads the choice back from the settings, so the signal's own value is not
    // needed here.
    connect(m_selector, &SegmentedSelector::chosen, this, [this] {
        refreshBlock();
        logPlaces();
    });
    refreshBlock();
}

PlaceSettingsView::~PlaceSettingsView()
{
    // A search still out when the settings close finds nobody to tell.
    ++m_generation;
}

QString PlaceSettingsView::stored(const WidgetOption& option) const
{
    return bind(m_instance, option).get();
}

// Where the shown controls stand on the screen once laid out: the log a
// session test reads to press them.
void PlaceSettingsView::logPlaces()
{
    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // within the delay.
    QTimer::singleShot(300, this, [this] {
        const auto log = [](const QString& name, QWidget* control) {
            // Controls that are not on screen are left out, such as the search field while the
            // automatic place is chosen.
            if (!control || !control->isVisible())
                return;
            const QPoint centre = control->mapToGlobal(control->rect().center());
            qCInfo(lcPlaceSettings, "place control %s at %d %d", qUtf8Printable(name), centre.x(), centre.y());
        };
        for (const QString& value : m_selector->options())
            log(value, m_selector->button(value));
        log(QStringLiteral("citySearch"), m_field);
        for (QToolButton* row : std::as_const(m_rows))
            log(QStringLiteral("suggestion:") + row->accessibleName(), row);
    });
}

void PlaceSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    logPlaces();
}

// isHidden() tells whether the block itself was hidden, so the answer is right even before the
// window is shown, when isVisible() would still be false.
bool PlaceSettingsView::showsSearch() const { return !m_block->isHidden(); }

// True only while the typing pause runs; once the request is out this is false again, even though
// no answer has come.
bool PlaceSettingsView::isSearchPending() const { return m_debounce->isActive(); }

// Shows either the automatic note or the search block, never both, and rewrites the status line
// from the stored values. It also replaces a problem text left by an earlier search.
void PlaceSettingsView::refreshBlock()
{
    const bool custom = stored(WidgetPlace::loc()) == QStringLiteral("custom");
    m_autoHint->setVisible(!custom);
    m_block->setVisible(custom);
    const QString name = stored(WidgetPlace::name());
    // A stored city off the globe (a hand-edited or restored file) is no
    // place: the tile follows this computer, and the line must not say otherwise.
    const bool offTheGlobe = custom && !name.isEmpty() && !WidgetPlace::fixed(m_instance.get().settings);
    // Three cases: no stored name asks for a pick, a chosen city without a valid position says so,
    // and any other name is shown with a check mark.
    m_status->setText(name.isEmpty()
                          ? L(QStringLiteral("weather.pickCity"), QStringLiteral("Pick a city from the suggestions to use it."))
                      : offTheGlobe ? L(QStringLiteral("place.offTheGlobe"),
                                        QStringLiteral("The place stored for %@ is not on the globe. Pick the city again."), name)
                                    : QStringLiteral("\u2713 ") + L(m_flavor.showingKey, m_flavor.showingFallback, name));
}

// Every change stops the timer and raises the generation first, even when no new search follows.
// An answer still on its way for the older text is thereby ignored.
void PlaceSettingsView::schedule(const QString& text)
{
    m_debounce->stop();
    ++m_generation;
    const QString trimmed = trimBlanks(text);
    // Clearing the rows is enough for a text too short to search or equal to the stored city: "O"
    // only clears, "Os" starts the timer.
    if (trimmed.size() < 2 || trimmed == stored(WidgetPlace::name())) {
        showSuggestions({});
        return;
    }
    // Kept in a member because the timeout signal carries no text.
    m_pendingText = trimmed;
    m_debounce->start();
}

void PlaceSettingsView::startSearch()
{
    // The number is copied now, to be compared when the answer arrives. If the search starts at
    // generation 4 and the user types on, the member is 5 by then and the result is discarded.
    const int generation = m_generation;
    QPointer<PlaceSettingsView> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied or
    // moved into the coroutine's frame, while captures would live in the temporary lambda, which
    // is gone after this statement although the coroutine may still be suspended.
    [](QPointer<PlaceSettingsView> self, int generation, QCoro::Task<PlaceSearch::Outcome> task) -> QCoro::Task<> {
        const PlaceSearch::Outcome found = co_await std::move(task);
        // The view may have been destroyed during the wait, so the pointer is tested before the
        // generation is read through it.
        if (self && self->m_generation == generation)
            self->showSuggestions(found.places, found.problem);
    }(self, generation, m_search(m_pendingText));
}

// Replaces the whole set of rows; an empty list without a problem simply removes them and restores
// the usual status line.
void PlaceSettingsView::showSuggestions(const QList<GeoSuggestion>& found, const std::optional<QString>& problem)
{
    m_suggestions.clear();
    for (const GeoSuggestion& s : found)
        if (onTheGlobe(s))
            m_suggestions << s;
    // A search that found nothing usable says why; otherwise the usual line.
    if (problem || (!found.isEmpty() && m_suggestions.isEmpty()))
        m_status->setText(problem.value_or(L(QStringLiteral("place.notFound"), QStringLiteral("Place not found"))));
    else
        refreshBlock();
    // A row's own click leads here through choose(), so deleting it at once would destroy the
    // button while it is still emitting its signal.
    for (QToolButton* row : std::as_const(m_rows))
        row->deleteLater();
    // The old pointers are dropped right away, so neither logPlaces() nor the next call touches a
    // button that is due for deletion.
    m_rows.clear();
    const QColor primary = m_chrome.textPrimary.toQColor(), accent = m_chrome.accent.toQColor();
    for (const GeoSuggestion& s : std::as_const(m_suggestions)) {
        auto* row = new QToolButton(m_block);
        row->setObjectName(QStringLiteral("suggestion"));
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setIcon(settingsSymbolIcon(QStringLiteral("mappin.and.ellipse"), accent, 11));
        row->setIconSize(QSize(11, 11));
        // Plain text: a name is shown as the host sent it, markup and all.
        const QString detail = s.detail();
        row->setText(detail.isEmpty() ? s.name : s.name + QStringLiteral("  ") + detail);
        row->setAccessibleName(s.name);
        row->setFont(UI::font(11, QFont::DemiBold));
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QToolButton { text-align: left; border: none; border-radius: 6px; "
                                          "padding: 5px 8px; background: %1; color: %2; }")
                               .arg(placeRgba(primary, 0.04), primary.name()));
        // The suggestion is captured by value because choose() causes m_suggestions to be cleared
        // while it is still using the place.
        connect(row, &QToolButton::clicked, this, [this, s] { choose(s); });
        m_rowsLayout->addWidget(row);
        m_rows << row;
    }
    updateGeometry();
    // While the view is hidden nothing is logged; showEvent() does it once the view appears.
    if (isVisible())
        logPlaces();
}

bool PlaceSettingsView::onTheGlobe(const GeoSuggestion& s)
{
    // The poles and the 180 degree meridian count as valid, NaN and infinities do not: a latitude
    // of 90 passes, 90.5 fails.
    return std::isfinite(s.latitude) && std::isfinite(s.longitude) && std::abs(s.latitude) <= 90
        && std::abs(s.longitude) <= 180;
}

// The settings are written before the field is changed, since schedule() compares the new text
// with the stored name and would otherwise start a search for the city just picked.
void PlaceSettingsView::choose(const GeoSuggestion& suggestion)
{
    if (!onTheGlobe(suggestion))
        return;
    // One write of the whole city; other keys stay.
    WidgetInstance instance = m_instance.get();
    // An instance without settings starts from an empty set, otherwise the existing ones are
    // extended.
    WidgetSettings settings = instance.settings.value_or(WidgetSettings());
    settings.insert(WidgetPlace::loc().key, QStringLiteral("custom"));
    settings.insert(WidgetPlace::name().key, suggestion.name);
    settings.insert(WidgetPlace::latitude().key, WidgetPlace::coordinateText(suggestion.latitude));
    settings.insert(WidgetPlace::longitude().key, WidgetPlace::coordinateText(suggestion.longitude));
    // A place without a country code writes an empty text, so the code of the previous city does
    // not remain beside the new one.
    settings.insert(WidgetPlace::country().key, suggestion.countryCode.value_or(QString()));
    instance.settings = settings;
    m_instance.set(instance);
    // The write went through the instance and not through the selector, which therefore has to
    // read its value again.
    m_selector->refresh();
    // The field shows the stored name, which starts no search.
    m_field->setText(suggestion.name);
    // Needed even though the field's change also clears the rows: if the user had typed exactly
    // the chosen name, setText() changes nothing and emits no signal.
    showSuggestions({});
    refreshBlock();
}

} // namespace qv
