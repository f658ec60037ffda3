/*
 * Builds the modal introduction sheet, with the looks stage above a panel of text and two buttons,
 * and records the user's answer. Either button ends a forced run, stores that the introduction was
 * seen, syncs the preferences and then calls the owner's callback; nothing in these handlers
 * closes the dialog itself. Outside snapshots, the sheet also logs its activation and the buttons'
 * screen positions, the latter through a timer that waits until moving has stopped.
 */
#include "GlassLooksIntroView.h"

#include "DesignParts.h"
#include "GlassIntro.h"
#include "GlassLooksStage.h"
#include "SettingsPages.h"
#include "look/ThemeStore.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcGlassIntro, "quorvane.ui")

namespace qv {

namespace {

// Used for both the stage and the panel, so that the two halves of the sheet line up.
constexpr int kIntroWidth = 720;

} // namespace

Theme GlassLooksIntroView::chrome(const ThemeStore* theme)
{
    Theme chrome = Theme::appChromeDark();
    // Without a theme store, the dark chrome keeps its own accent.
    if (theme)
        chrome.accent = theme->themed().accent;
    return chrome;
}

GlassLooksIntroView::GlassLooksIntroView(Setup setup, QWidget* parent)
    : QDialog(parent)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("glassIntro"));
    setWindowTitle(L(QStringLiteral("glassintro.title"), QStringLiteral("Three looks for your widgets")));
    setModal(true);
    // Reads m_setup from here on, because the parameter was moved from in the initializer list.
    const Theme c = chrome(m_setup.theme);
    UI::applyChrome(this, c, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The dialog takes the size its layout asks for and cannot be resized by the user.
    column->setSizeConstraint(QLayout::SetFixedSize);

    GlassLooksStage::Setup stage;
    stage.size = QSizeF(kIntroWidth, 330);
    stage.theme = m_setup.theme;
    stage.ticker = m_setup.ticker;
    stage.snapshot = m_setup.snapshot;
    column->addWidget(new GlassLooksStage(stage, this));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("glassIntroPanel"));
    panel->setFixedWidth(kIntroWidth);
    auto* text = new QVBoxLayout(panel);
    text->setContentsMargins(26, 18, 26, 20);
    text->setSpacing(10);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(8);
    const QColor accent = c.accent.toQColor();
    // The fill captures the accent by value: the capsule calls it at each paint, long after this
    // constructor's locals are gone.
    auto* badge = new TextCapsule(L(QStringLiteral("glassintro.badge"), QStringLiteral("Your glass")),
                                  UI::font(10.5, QFont::Bold), accent,
                                  [accent](const QRectF&) { return QBrush(UI::withAlpha(accent, 0.16)); },
                                  QMarginsF(8, 3, 8, 3), panel);
    badge->setObjectName(QStringLiteral("glassIntroBadge"));
    badgeRow->addWidget(badge);
    badgeRow->addStretch(1);
    text->addLayout(badgeRow);
    QLabel* title = UI::label(L(QStringLiteral("glassintro.title"), QStringLiteral("Three looks for your widgets")),
                              UI::roundedFont(21), UI::ink(c, &Theme::textPrimary), panel);
    title->setObjectName(QStringLiteral("glassIntroTitle"));
    text->addWidget(title);
    QLabel* body = UI::label(
        L(QStringLiteral("glassintro.body"),
          QStringLiteral("You start on Frosted: a soft, dark blur that keeps every widget easy to read on any wallpaper. "
                         "Clear lets the wallpaper shine through, and Liquid bends it like a real lens. You can change "
                         "the look at any time, right below in this page.")),
        UI::font(12.5), UI::ink(c, &Theme::textSecondary), panel, true);
    text->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* start = new KitButton(L(QStringLiteral("glassintro.start"), QStringLiteral("Start with Frosted")),
                                AccentButtonStyle{AccentButtonStyle::Kind::glass}, c, panel);
    start->setObjectName(QStringLiteral("glassIntroStart"));
    // Push buttons in a QDialog are auto-default, so this one would take Return while it has the
    // focus. Switched off, Return stays with the default button below.
    start->setAutoDefault(false);
    auto* tryIt = new KitButton(L(QStringLiteral("glassintro.try"), QStringLiteral("Try Clear & Liquid")),
                                AccentButtonStyle{AccentButtonStyle::Kind::prominent}, c, panel);
    tryIt->setObjectName(QStringLiteral("glassIntroTry"));
    tryIt->setDefault(true); // Return presses it
    buttons->addWidget(start);
    buttons->addWidget(tryIt);
    text->addLayout(buttons);
    column->addWidget(panel);
    m_start = start;
    m_try = tryIt;
    connect(start, &QPushButton::clicked, this, &GlassLooksIntroView::start);
    connect(tryIt, &QPushButton::clicked, this, &GlassLooksIntroView::tryLooks);
}

void GlassLooksIntroView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    logPlaces();
}

void GlassLooksIntroView::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Move events can arrive before the sheet is on screen; showEvent() covers the first
    // placement.
    if (isVisible())
        logPlaces();
}

// When keys reach the sheet, for a session test that presses Return.
void GlassLooksIntroView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange is sent for losing activation as well as for gaining it, hence the test for
    // the active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_setup.snapshot)
        qCInfo(lcGlassIntro, "glass intro has the keyboard");
}

// Where the buttons stand once the window manager placed the sheet, for a session test.
void GlassLooksIntroView::logPlaces()
{
    if (m_setup.snapshot)
        return;
    // Made on first use, so a snapshot never has a timer.
    if (!m_placeLog) {
        m_placeLog = new QTimer(this);
        m_placeLog->setSingleShot(true);
        m_placeLog->setInterval(300);
        connect(m_placeLog, &QTimer::timeout, this, [this] {
            for (QPushButton* b : {m_start, m_try}) {
                const QPoint centre = b->mapToGlobal(b->rect().center());
                qCInfo(lcGlassIntro, "glass intro control %s at %d %d", qPrintable(b->objectName()), centre.x(), centre.y());
            }
        });
    }
    // Starting a running timer begins its interval again, so a burst of moves leaves one report:
    // with moves at 0, 100 and 200 ms, the positions are logged at about 500 ms.
    m_placeLog->start();
}

Preferences& GlassLooksIntroView::preferences() const
{
    return m_setup.preferences ? *m_setup.preferences : Preferences::standard();
}

void GlassLooksIntroView::start()
{
    qCInfo(lcGlassIntro, "glass intro: start with Frosted");
    // GlassIntro::due() is true while forced, whatever is stored. Storing the seen key alone would
    // leave the introduction due for the rest of a run started with the argument.
    GlassIntro::setForced(false);
    preferences().setValue(QString::fromLatin1(GlassIntro::seenKey), true);
    preferences().sync(); // seen outlives a process that ends early
    // Called last, when the answer is already stored. With no callback set, the sheet simply stays
    // open.
    if (m_setup.onClose)
        m_setup.onClose();
}

void GlassLooksIntroView::tryLooks()
{
    qCInfo(lcGlassIntro, "glass intro: try Clear and Liquid");
    GlassIntro::setForced(false);
    preferences().setValue(QString::fromLatin1(GlassIntro::seenKey), true);
    // Stores the Look page as the settings page before onTry runs, so the callback already finds
    // it in the preferences.
    preferences().setValue(SettingsPages::pageKey, SettingsPages::raw(SettingsPage::look));
    preferences().sync();
    if (m_setup.onTry)
        m_setup.onTry();
}

} // namespace qv
