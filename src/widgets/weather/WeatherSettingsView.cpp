/*
 * Builds the settings of the weather tile: the live card, the scene chips, the sky, dry-window,
 * place and units rows, and the notes about this computer's location. Controls write through
 * bindings to the widget instance, and the refresh methods read the stored values back instead of
 * keeping a copy in the view. WeatherSceneOptions stands either inside WeatherSettingsView or
 * inside the prominent live card, which is why the view can be told to leave both out. The
 * location rows are all built once by thisComputer(); refreshThisComputer() then only sets texts
 * and shows or hides them, following the service's state and the stored consent.
 */
#include "widgets/weather/WeatherSettingsView.h"
#include "widgets/weather/WeatherOptions.h"

#include "kit/Symbol3D.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/LiveAnimationCard.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/weather/WeatherScene.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace qv {

namespace {

const QColor kOrange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);

// A note in orange: the place is approximate, missing or refused. Plain text:
// a place name comes from an answer.
QLabel* orangeNote(QWidget* parent)
{
    auto* note = UI::label(QString(), UI::font(10), kOrange, parent, true);
    // Without a fixed format QLabel guesses, and a place name that looks like markup would be
    // rendered as rich text.
    note->setTextFormat(Qt::PlainText);
    note->setProperty(OptionStack::hintProperty, true);
    return note;
}

KitButton* glassButton(const QString& title, const Theme& chrome, QWidget* parent)
{
    auto* button = new KitButton(title, AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome, parent);
    button->setFont(UI::font(11, QFont::DemiBold));
    return button;
}

// A text button drawn as an underlined link. Clicks and keyboard activation come from
// QAbstractButton; only the size and the painting are supplied here.
class AttributionLink : public QAbstractButton {
public:
    AttributionLink(const QString& text, const QColor& color, QWidget* parent)
        : QAbstractButton(parent)
        , m_color(color)
    {
        setText(text);
        setFont(UI::font(11.5));
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("attribution"));
    }
    QSize sizeHint() const override
    {
        // Measured with the plain font although the text is painted underlined, as an underline
        // does not change the advance width. The 2 extra pixels leave a little room at the edges.
        const QFontMetrics m(font());
        return {m.horizontalAdvance(text()) + 2, m.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = font();
        f.setUnderline(true);
        p.setFont(f);
        p.setPen(m_color);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QColor m_color;
};

} // namespace

// The id doubles as the stored condition name, or "auto", and is what
// WeatherSceneOptions::refresh() compares to find the selected chip. The expanding width lets the
// chips share their row.
WeatherSceneChip::WeatherSceneChip(const QString& id, const QString& symbol, const QString& title, const Theme& chrome,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_id(id)
    , m_symbol(symbol)
    , m_chrome(chrome)
{
    setText(title);
    setAccessibleName(title);
    setObjectName(QStringLiteral("scene-") + id);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WeatherSceneChip::setSelected(bool selected)
{
    // refresh() calls this on each chip, so the early return limits repainting to chips whose
    // state really changed.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void WeatherSceneChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget: a 64 by 50 chip gets a plate of 63 by 49 starting at 0.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath plate;
    plate.addRoundedRect(r, 8, 8);
    const QColor accent = m_chrome.accent.toQColor();
    const QColor primary = m_chrome.textPrimary.toQColor();
    QColor fill = m_selected ? accent : primary;
    fill.setAlphaF(m_selected ? 0.16f : 0.05f);
    p.fillPath(plate, fill);
    QColor edge = m_selected ? accent : m_chrome.textSecondary.toQColor();
    edge.setAlphaF(m_selected ? 0.65f : 0.25f);
    p.setPen(QPen(edge, 1));
    p.drawPath(plate);
    // The "auto" symbol keeps the accent colour even when its chip is not selected; the others use
    // the primary text colour in both states.
    const QColor glyph = m_id == QLatin1String("auto") ? accent : primary;
    // Centred in a box 16 wide: at a width of 64 it starts at x = 24. It ends at y = 25, leaving 4
    // pixels before the title at y = 29.
    kit::Symbol3DPictures::paint(p, m_symbol, 15, QRectF(width() / 2.0 - 8, 7, 16, 18), QBrush(glyph));
    QColor ink = m_selected ? primary : m_chrome.textSecondary.toQColor();
    p.setPen(ink);
    // Has to be set before the title is elided below, since the painter's metrics follow its
    // current font and bold text runs wider than medium.
    p.setFont(UI::font(9, m_selected ? QFont::Bold : QFont::Medium));
    p.drawText(QRectF(2, 29, width() - 4, height() - 33), Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
}

// Builds the style row, the scene chips and the backdrop row, then calls refresh() to fill in the
// selection and the style note. Changes are stored through the instance binding as they are made.
WeatherSceneOptions::WeatherSceneOptions(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    QList<QPair<QString, QString>> styles;
    for (const QString& name : WeatherSceneStyles::names())
        styles.append({name, WeatherSceneStyles::title(name)});
    // Built from WeatherSceneStyles rather than from the option's own choices, so the names there
    // must equal the values "sceneStyle" stores.
    m_style = optionSelector(styles, bind(instance, WeatherOptions::sceneStyle()), chrome, this);
    stack->addWidget(new OptionRow(L(QStringLiteral("weather.style"), QStringLiteral("Animation")), m_style, chrome, this));
    // Left empty here; refresh() puts in the note of the stored style.
    m_styleNote = optionHint(QString(), chrome, this);
    stack->addWidget(m_styleNote);

    auto* sceneBox = new QWidget(this);
    auto* sceneColumn = new QVBoxLayout(sceneBox);
    sceneColumn->setContentsMargins(0, 0, 0, 0);
    sceneColumn->setSpacing(6);
    sceneColumn->addWidget(UI::label(L(QStringLiteral("weather.scene"), QStringLiteral("Scene")), UI::Text::row(),
                                     UI::color(chrome.textPrimary), sceneBox));
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(6);
    // Each id except "auto" is written to the "condition" option as it stands and compared with it
    // later, so it must be a name the tile knows as a condition.
    const struct {
        const char* id;
        const char* symbol;
        QString title;
    } chips[] = {
        {"auto", "wand.and.stars", L(QStringLiteral("common.auto"), QStringLiteral("Auto"))},
        {"clear", "sun.max.fill", WxConditions::text(WxCondition::clear)},
        {"clouds", "cloud.sun.fill", L(QStringLiteral("weather.scene.clouds"), QStringLiteral("Clouds"))},
        {"rain", "cloud.rain.fill", WxConditions::text(WxCondition::rain)},
        {"snow", "cloud.snow.fill", WxConditions::text(WxCondition::snow)},
    };
    for (const auto& c : chips) {
        auto* chip = new WeatherSceneChip(QString::fromLatin1(c.id), QString::fromLatin1(c.symbol), c.title, chrome,
                                          sceneBox);
        // The id is captured by value, so the handler does not depend on the loop or on the chips
        // array, which is gone once the constructor returns.
        connect(chip, &QAbstractButton::clicked, this, [this, id = chip->chipId()] {
            // Auto keeps the stored condition; a condition chip writes both keys at once.
            WidgetInstance edited = m_instance.get();
            // The instance is read at the moment of the click, so changes made since by other rows
            // survive when it is written back whole. An instance with no settings yet starts from
            // an empty set.
            WidgetSettings s = edited.settings.value_or(WidgetSettings());
            if (id == QLatin1String("auto")) {
                s.insert(WeatherOptions::mode().key, QStringLiteral("auto"));
            } else {
                s.insert(WeatherOptions::mode().key, QStringLiteral("manual"));
                s.insert(WeatherOptions::condition().key, id);
            }
            edited.settings = s;
            m_instance.set(edited);
            // Comes after the write because refresh() reads the binding. With manual and "rain"
            // stored, a click on Auto leaves "rain" in place, yet scene() now answers "auto" and
            // the rain chip loses its mark.
            refresh();
        });
        chipRow->addWidget(chip, 1);
        m_chips << chip;
    }
    sceneColumn->addLayout(chipRow);
    stack->addWidget(sceneBox);
    stack->addWidget(optionHint(L(QStringLiteral("weather.scene.note"),
                                  QStringLiteral("Auto matches the real weather, including night, when the sun becomes "
                                                 "a moon. Scenarios only change the look; the readings stay real.")),
                                chrome, this));
    const WidgetOption& level = WeatherOptions::sceneLevel();
    m_backdrop = optionSelector(level, instance, chrome, this);
    stack->addWidget(new OptionRow(L(level.labelKey, level.label), m_backdrop, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("weather.backdrop.note"),
                                  QStringLiteral("How strongly sun, clouds and rain are drawn behind the readings. "
                                                 "\u201cNone\u201d shows the numbers on their own.")),
                                chrome, this));
    // The chosen style changes the note under the row, which is read again from the binding.
    connect(m_style, &SegmentedSelector::chosen, this, [this] { refresh(); });
    // Must come last: it uses the chips and the style note created above.
    refresh();
}

// Folds the two options mode and condition into the single id the chips are compared with. While
// the mode is "auto", the stored condition is ignored.
QString WeatherSceneOptions::scene() const
{
    if (bind(m_instance, WeatherOptions::mode()).get() == QLatin1String("auto"))
        return QStringLiteral("auto");
    return bind(m_instance, WeatherOptions::condition()).get();
}

void WeatherSceneOptions::refresh()
{
    const QString scene = this->scene();
    // A stored condition that has no chip of its own leaves the whole row unselected.
    for (WeatherSceneChip* chip : std::as_const(m_chips))
        chip->setSelected(chip->chipId() == scene);
    m_styleNote->setText(WeatherSceneStyles::note(bind(m_instance, WeatherOptions::sceneStyle()).get()));
}

// The card is a switch over the "animate" option. In its prominent form it also carries the scene
// options, so whoever shows it that way should leave them out elsewhere, as
// weatherHoistedOptions() does.
LiveAnimationCard* weatherLiveCard(const WidgetInstanceBinding& instance, bool prominent, AppSettings& settings,
                                   const Theme& chrome, QWidget* parent)
{
    const SettingsBinding animate = bind(instance, WeatherOptions::animate());
    // Translates between the card's bool and the stored words. Both lambdas hold their own copy of
    // the binding, so they do not refer to this function's locals after it returns.
    Binding<bool> on{[animate] { return animate.get() == QLatin1String("always"); },
                     [animate](const bool& v) { animate.set(v ? QStringLiteral("always") : QStringLiteral("off")); }};
    // Created without a parent and handed to the card as its extra content; the plain card gets
    // null.
    QWidget* extras = prominent ? new WeatherSceneOptions(instance, chrome) : nullptr;
    auto* card = new LiveAnimationCard(on,
                                       L(QStringLiteral("weather.liveAnimation.note"),
                                         QStringLiteral("The scene keeps moving on the desktop, for example the rain "
                                                        "keeps falling. It stands still when Reduce Motion is on.")),
                                       prominent, settings, chrome, extras, parent);
    card->setObjectName(QStringLiteral("weatherLiveCard"));
    return card;
}

// Lays out the rows from top to bottom and finishes with a first refresh of the location rows. The
// service comes from the instance and may be null; the code that uses it checks for that.
WeatherSettingsView::WeatherSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                         PlaceSettingsView::Search search, bool liveCardHoisted, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
    , m_settings(new AppSettings(this))
    , m_service(instance.services.place)
{
    setObjectName(QStringLiteral("weatherSettings"));
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // When the card is shown elsewhere, neither it nor the scene options are built here, so the
    // same options do not appear twice on one page.
    if (!liveCardHoisted) {
        m_card = weatherLiveCard(instance, false, *m_settings, chrome, this);
        stack->addWidget(m_card);
        m_scene = new WeatherSceneOptions(instance, chrome, this);
        stack->addWidget(m_scene);
    }

    auto* sky = optionSelector(WeatherOptions::sky(), instance, chrome, this);
    // Collected so that selector() can find a row by its option key; the place's selector and the
    // units join further down.
    m_selectors << sky;
    stack->addWidget(new OptionRow(L(WeatherOptions::sky().labelKey, WeatherOptions::sky().label), sky, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("weather.sky.note"),
                                  QStringLiteral("Sky fills the whole widget with the colours of the current weather, "
                                                 "day or night. Transparent lets your wallpaper show through.")),
                                chrome, this));

    const SettingsBinding dry = bind(instance, WeatherOptions::dryWindow());
    const QString dryTitle = L(WeatherOptions::dryWindow().labelKey, WeatherOptions::dryWindow().label);
    auto* dryRow = new QWidget(this);
    auto* dryLine = new QHBoxLayout(dryRow);
    dryLine->setContentsMargins(0, 0, 0, 0);
    dryLine->setSpacing(8);
    m_dry = new SettingsToggle({[dry] { return dry.get() == QLatin1String("on"); },
                                [dry](const bool& on) { dry.set(on ? QStringLiteral("on") : QStringLiteral("off")); }},
                               dryTitle, chrome.accent.toQColor(), chrome, dryRow);
    // Named after the option key, so renaming the key also changes the name the toggle is found
    // by.
    m_dry->setObjectName(WeatherOptions::dryWindow().key);
    dryLine->addWidget(m_dry, 0, Qt::AlignVCenter);
    dryLine->addWidget(UI::label(dryTitle, UI::font(12, QFont::Medium), UI::color(chrome.textPrimary), dryRow, true), 1);
    stack->addWidget(dryRow);
    stack->addWidget(optionHint(L(QStringLiteral("weather.dry.toggle.note"),
                                  QStringLiteral("A small walking button on the widget: the next 20 minutes without "
                                                 "rain in the coming two hours.")),
                                chrome, this));

    PlaceSettingsView::Flavor flavor;
    flavor.showingKey = QStringLiteral("weather.showingFor");
    flavor.showingFallback = QStringLiteral("Showing weather for %@");
    // Lets the place view ask for the location rows, which need this view's service and members.
    // The callback captures this view, and the place view is its child.
    flavor.thisComputer = [this](QWidget* parent) { return thisComputer(parent); };
    m_place = new PlaceSettingsView(instance, chrome, std::move(search), flavor, this);
    m_selectors << m_place->selector();
    stack->addWidget(m_place);

    auto* units = optionSelector(WeatherOptions::units(), instance, chrome, this);
    m_selectors << units;
    stack->addWidget(new OptionRow(L(WeatherOptions::units().labelKey, WeatherOptions::units().label), units, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("weather.units.note2"),
                                  QStringLiteral("Auto follows the place the weather is for, then the language of the app.")),
                                chrome, this));
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    // A plain QWidget does not fill itself with its palette's window colour unless told to;
    // without this the 1-pixel line would stay invisible.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, UI::color(chrome.textSecondary, 0.15));
    divider->setPalette(line);
    stack->addWidget(divider);
    m_attribution = new AttributionLink(L(QStringLiteral("weather.attribution"),
                                          QStringLiteral("Weather data by Open-Meteo \u00b7 CC BY 4.0")),
                                        chrome.textSecondary.toQColor(), this);
    m_attribution->setProperty(OptionStack::hintProperty, true);
    // Passing the view as context ends the connection along with the view, although the lambda
    // captures nothing.
    connect(m_attribution, &QAbstractButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(attributionAddress())); });
    stack->addWidget(m_attribution);

    // An instance may come without a hub. Then the location rows change only through useService()
    // and the first refresh below.
    if (auto* hub = instance.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] { refreshThisComputer(); });
    // Sets the first state. The rows are built without being hidden, so without this call the
    // consent rows, the refusal and the retry button would all show at once.
    refreshThisComputer();
}

QString WeatherSettingsView::attributionAddress() { return QStringLiteral("https://open-meteo.com/"); }

// Swaps the service the location rows listen to, without taking ownership. The buttons look up
// m_service when clicked, so they need no new connection; the link to the hub made in the
// constructor stays as it was.
void WeatherSettingsView::useService(WeatherService& service)
{
    m_service = &service;
    refreshThisComputer();
}

// Covers the sky, place and units selectors; the style and backdrop selectors belong to
// WeatherSceneOptions and are not in this list.
SegmentedSelector* WeatherSettingsView::selector(const QString& key) const { return selectorFor(m_selectors, key); }

// Creates all location rows at once, for every state, and returns the box holding them. It decides
// nothing about visibility: refreshThisComputer() does, through the members set here.
QWidget* WeatherSettingsView::thisComputer(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("thisComputer"));
    auto* stack = new OptionStack(box);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* note = optionHint(L(QStringLiteral("weather.location.note"), QStringLiteral("Uses your location \u00b7 updates every 30 min")),
                            m_chrome, box);
    stack->addWidget(note);

    // The place found only roughly, or not at all.
    m_locationNote = orangeNote(box);
    m_locationNote->setObjectName(QStringLiteral("locationNote"));
    stack->addWidget(m_locationNote);
    // The button sits in a box of its own, so hiding the box removes its margin too, and the
    // stretch after it keeps the button from spreading over the row.
    m_retryBox = new QWidget(box);
    m_retryBox->setProperty(OptionStack::hintProperty, true);
    auto* retryLine = new QHBoxLayout(m_retryBox);
    retryLine->setContentsMargins(0, 2, 0, 0);
    m_retry = glassButton(L(QStringLiteral("weather.location.retry"), QStringLiteral("Try again")), m_chrome, m_retryBox);
    m_retry->setObjectName(QStringLiteral("retryLocation"));
    // The service is checked at the click, not when connecting, because a view may be built
    // without one and receive it later through useService().
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        if (m_service)
            m_service->retryLocation();
    });
    retryLine->addWidget(m_retry);
    retryLine->addStretch(1);
    stack->addWidget(m_retryBox);

    // The consent: never asked, or refused.
    const QString accessTitle = L(QStringLiteral("common.openSystemSettings"), QStringLiteral("Location Access\u2026"));
    // Holds both buttons of the "never asked" state, so a single setVisible() shows or hides them
    // together.
    m_askRow = new QWidget(box);
    m_askRow->setProperty(OptionStack::hintProperty, true);
    auto* askLine = new QHBoxLayout(m_askRow);
    askLine->setContentsMargins(0, 2, 0, 0);
    askLine->setSpacing(8);
    m_allow = glassButton(L(QStringLiteral("weather.allowLocation"), QStringLiteral("Allow Location Access")), m_chrome, m_askRow);
    m_allow->setObjectName(QStringLiteral("allowLocation"));
    connect(m_allow, &QAbstractButton::clicked, this, [this] {
        if (m_service)
            m_service->requestPreciseLocation();
    });
    m_access = glassButton(accessTitle, m_chrome, m_askRow);
    m_access->setObjectName(QStringLiteral("locationAccess"));
    connect(m_access, &QAbstractButton::clicked, this, [this] {
        if (m_service)
            m_service->openLocationSettings();
    });
    askLine->addWidget(m_allow);
    askLine->addWidget(m_access);
    askLine->addStretch(1);
    stack->addWidget(m_askRow);
    m_askHint = optionHint(L(QStringLiteral("weather.location.denied"),
                             QStringLiteral("Until you allow it, your place is not looked up: choose a city to see its weather.")),
                           m_chrome, box);
    stack->addWidget(m_askHint);
    m_denied = orangeNote(box);
    m_denied->setObjectName(QStringLiteral("deniedNote"));
    m_denied->setText(L(QStringLiteral("weather.location.imprecise"),
                        QStringLiteral("Location is off, so your place is not looked up. Choose a city to see its weather.")));
    stack->addWidget(m_denied);
    // Bears the same title as m_access but calls requestPreciseLocation(), as m_allow does. The
    // two never show together: m_access belongs to consent not yet determined, this one to consent
    // denied.
    m_askAgain = glassButton(accessTitle, m_chrome, box);
    m_askAgain->setObjectName(QStringLiteral("askAgain"));
    m_askAgain->setProperty(OptionStack::hintProperty, true);
    // This button lies directly in the stack with no row and stretch around it, so the fixed
    // policy is what keeps it at its natural width.
    m_askAgain->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_askAgain, &QAbstractButton::clicked, this, [this] {
        if (m_service)
            m_service->requestPreciseLocation();
    });
    stack->addWidget(m_askAgain);
    return box;
}

// Derives three exclusive outcomes from the service's state: an approximate place, nothing found,
// or nothing to say. The consent rows are decided separately, from the stored consent alone.
void WeatherSettingsView::refreshThisComputer()
{
    // Until thisComputer() has run there are no rows to update, and a changed service or a signal
    // from the hub can arrive before that.
    if (!m_locationNote)
        return;
    // A view handed no service of this computer looks nothing up: nothing went wrong.
    const WeatherService::State idle;
    const WeatherService::State& state = m_service ? m_service->state() : idle;
    const bool hasGood = m_service && m_service->lastGood();
    using St = WeatherService::Status;
    const bool approximate = state.status == St::ready && state.reading && state.reading->approximate;
    // An error while an earlier good reading exists is not reported: the tile still has a place to
    // go by.
    const bool offline = state.status == St::error && !hasGood;
    // Read afresh from the preferences each time, so an answer given since the last refresh is
    // taken up.
    const LocationConsent consent = LocationConsents::read(Preferences::standard());
    // Without a yes nothing was looked up: the consent rows below say why, not a failed search.
    const bool refused = state.status == St::permissionDenied && consent != LocationConsent::granted;
    // With permission denied and consent never given, this stays false and only the consent rows
    // speak. With permission denied although consent is granted, it turns true, giving the "No
    // location found" note and the retry button.
    const bool nowhere = (state.status == St::permissionDenied || state.status == St::noLocation || offline)
        && !hasGood && !refused;
    // The order matters for offline, which also makes nowhere true: tested second, it gets its own
    // wording instead of the general one. When no branch applies, the old text stays but is hidden
    // below.
    if (approximate) {
        m_locationNote->setText(L(QStringLiteral("weather.location.approx"),
                                  QStringLiteral("Approximate place: %@ (from your internet connection). If it is "
                                                 "wrong, choose a city."),
                                  state.reading->city));
    } else if (offline) {
        m_locationNote->setText(L(QStringLiteral("weather.location.offline"),
                                  QStringLiteral("No connection: your place could not be looked up. Choose a city, or "
                                                 "try again.")));
    } else if (nowhere) {
        m_locationNote->setText(L(QStringLiteral("weather.location.none"),
                                  QStringLiteral("No location found (offline, or hidden by a VPN?). Choose a city, or "
                                                 "allow location access and try again.")));
    }
    m_locationNote->setVisible(approximate || nowhere);
    // An approximate place shows the note without the retry button; that button is for when
    // nothing was found.
    m_retryBox->setVisible(nowhere);

    // At most one pair shows: the question while consent is undetermined, or the refusal once
    // denied. Granted consent hides both pairs.
    m_askRow->setVisible(consent == LocationConsent::notDetermined);
    m_askHint->setVisible(consent == LocationConsent::notDetermined);
    m_denied->setVisible(consent == LocationConsent::denied);
    m_askAgain->setVisible(consent == LocationConsent::denied);
    // Showing and hiding rows changes the height the box needs, so its cached layout is dropped
    // and the layouts around the box and this view are told to measure again.
    if (QWidget* box = m_locationNote->parentWidget()) {
        box->updateGeometry();
        if (box->layout())
            box->layout()->invalidate();
    }
    updateGeometry();
}

// Returns a box without a parent, so the caller has to place it or delete it. Settings passed in
// are used by reference and stay with the caller.
QWidget* weatherPageLiveCard(const WidgetInstanceBinding& instance, AppSettings* settings, const Theme& chrome)
{
    auto* box = new QWidget;
    // The substitute is made a child of the box and so lives as long as the card that refers to
    // it.
    if (!settings)
        settings = new AppSettings(box);
    box->setObjectName(QStringLiteral("weatherPageLiveCard"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(weatherLiveCard(instance, true, *settings, chrome, box));
    return box;
}

// The counterpart of weatherPageLiveCard(): the remaining rows, without the card and the scene
// options. The settings argument goes unused, because the view creates its own AppSettings.
QWidget* weatherHoistedOptions(const WidgetInstanceBinding& instance, AppSettings*, const Theme& chrome)
{
    // Gets an empty place search and no parent, so the caller takes over the view.
    auto* view = new WeatherSettingsView(instance, chrome, {}, true);
    // Replaces the name "weatherSettings" given by the constructor, so a search for that name does
    // not find the hoisted view.
    view->setObjectName(QStringLiteral("weatherHoisted"));
    return view;
}

} // namespace qv
