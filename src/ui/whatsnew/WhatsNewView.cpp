/*
 * Shows the highlights one page at a time in a fixed-width dialog whose widgets mirror a pager.
 * The pager holds the current page and whether the window was closed; a press asks it to move, and
 * refresh() then copies its answers into the stage, badge, labels, buttons and dots and fits the
 * height. Skip, Escape, the close button, the last page's primary button and the end of the
 * application all meet in closeWindow(). Host callbacks run from inside some of these calls and
 * may delete the dialog, so those methods check a QPointer before they touch it again.
 */
#include "WhatsNewView.h"

#include "WhatsNew.h"
#include "WhatsNewFocusRing.h"
#include "WhatsNewStage.h"
#include "look/ThemeStore.h"
#include "platform/FileManager.h"
#include "settings/AppPaths.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcWhatsNewView, "quorvane.whatsnew")

namespace qv {

namespace {

constexpr int kSideMargin = 26;
constexpr int kTopMargin = 18;
constexpr int kBottomMargin = 20;
constexpr int kRowSpacing = 10;
constexpr int kBodyMinimum = 52;
// Room kept free around the window when it meets the screen's height.
constexpr int kScreenMargin = 48;

// The window's dark look, with the default theme's accent.
Theme windowThemeOf()
{
    Theme theme = Theme::appChromeDark();
    theme.accent = Theme::defaultTheme().accent;
    return theme;
}

// The version badge: bold text on a faint accent capsule.
class WhatsNewBadge : public QWidget {
public:
    WhatsNewBadge(QColor accent, QWidget* parent) : QWidget(parent), m_accent(accent)
    {
        // The fixed policy makes sizeHint() the badge's real size, so setText() has to call
        // updateGeometry() or a longer text would be cut.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setText(const QString& text)
    {
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // Same font as in paintEvent(); a change in one place alone would make the capsule too
        // tight or too loose. A text 40.3 wide asks for ceil(56.3) = 57, so a fraction of a point
        // never clips the last letter.
        const QFontMetricsF m(UI::font(10.5, QFont::Bold));
        return QSize(int(std::ceil(m.horizontalAdvance(m_text) + 16)), int(std::ceil(m.height() + 6)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(UI::withAlpha(m_accent, 0.16));
        const QRectF r(rect());
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(UI::font(10.5, QFont::Bold));
        p.setPen(m_accent);
        p.drawText(r, Qt::AlignCenter, m_text);
    }

private:
    QColor m_accent;
    QString m_text;
};

QList<WhatsNewPage> pagesOf(const WhatsNewView::Setup& setup)
{
    // A list that is set but empty counts as not set, so the pager gets the regular page list
    // instead.
    if (setup.pages && !setup.pages->isEmpty())
        return *setup.pages;
    QList<WhatsNewPage> pages;
    for (UpdatePreviewSlide s : WhatsNewPager::pageList(setup.sawPrevious))
        pages << WhatsNewPage(s);
    return pages;
}

// A picture's buttons do nothing; a live window opens the partner page in the
// browser, and the folder of the user's shortcuts (what stands in for a
// Shortcuts app here) in the file manager.
WhatsNewPager::Hooks hooksOf(const WhatsNewView::Setup& setup)
{
    // Works on a copy and fills in just the hooks the host left empty, so a host's own hook wins
    // even in a still picture.
    WhatsNewPager::Hooks hooks = setup.hooks;
    if (!hooks.openURL && !setup.still)
        hooks.openURL = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    if (!hooks.openShortcuts && !setup.still)
        hooks.openShortcuts = [] {
            // mkpath() also succeeds when the folder is already there. It runs first so that a
            // user without shortcuts still gets a folder to look at, and if it fails the file
            // manager is not asked at all.
            const QString folder = QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("Shortcuts"));
            if (!QDir().mkpath(folder) || !platform::FileManager::openFolder(folder))
                qCWarning(lcWhatsNewView, "The folder of the user's shortcuts could not be opened.");
            else
                qCInfo(lcWhatsNewView, "What's New opened the folder of the user's shortcuts.");
        };
    return hooks;
}

} // namespace

// A plain text button of the footer.
class WhatsNewTextButton : public WhatsNewFocusButton {
public:
    WhatsNewTextButton(const QFont& font, QColor ink, QColor ring, int leadingPad, QWidget* parent)
        : WhatsNewFocusButton(parent), m_font(font), m_ink(ink), m_ringInk(ring), m_pad(leadingPad)
    {
        setCursor(Qt::PointingHandCursor);
    }
    void setLabel(const QString& text)
    {
        setText(text);
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF m(m_font);
        // The leading pad and the ring's room are part of the width. Skip has a pad of 6, so a
        // label 30.2 wide asks for 31 + 6 + 2 + 8 = 47. paintEvent() starts the text at pad + 4
        // and the ring at pad, which leaves the ring 4 points clear of the first letter.
        return QSize(int(std::ceil(m.horizontalAdvance(text()))) + m_pad + 2 + 2 * kRingRoom, int(std::ceil(m.height())) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(isDown() ? UI::withAlpha(m_ink, 0.6) : m_ink);
        p.drawText(QRectF(rect()).adjusted(m_pad + kRingRoom, 0, -kRingRoom, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (showsFocusRing())
            WhatsNewFocusRing::paint(p, QRectF(rect()).adjusted(m_pad, 0, 0, 0), 7, m_ringInk);
    }

private:
    // Room each side of the text for the focus ring.
    static constexpr int kRingRoom = 4;
    QFont m_font;
    QColor m_ink;
    QColor m_ringInk;
    int m_pad;
};

// The primary button, with the window's focus ring around its capsule.
class WhatsNewPrimaryButton : public KitButton {
public:
    WhatsNewPrimaryButton(const Theme& theme, QWidget* parent)
        : KitButton(QString(), AccentButtonStyle{AccentButtonStyle::Kind::prominent}, theme, parent)
        , m_ringInk(theme.textPrimary.toQColor())
    {
        // Tab can reach the button, but a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // The ring decides by the reason the focus came, which is why showEvent() passes a neutral
        // reason for the first focus.
        m_ring.focusIn(event->reason());
        KitButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        m_ring.focusOut(event->reason());
        KitButton::focusOutEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        KitButton::paintEvent(event);
        // The base has finished painting here, so the ring lies on top of the capsule and no
        // second painter is open on the widget at the same time.
        if (!m_ring.shown(this))
            return;
        QPainter p(this);
        WhatsNewFocusRing::paint(p, QRectF(rect()), 8, m_ringInk);
    }

private:
    WhatsNewFocusRing m_ring;
    QColor m_ringInk;
};

// One page dot: a plain button named by its page number; the current one a
// wider accent capsule. Pressing another moves there in one step.
class WhatsNewDot : public QAbstractButton {
public:
    WhatsNewDot(const Theme& theme, int index, QWidget* parent)
        : QAbstractButton(parent), m_theme(theme), m_index(index)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The index counts from 0 and the spoken page number from 1: index 2 is named page 3.
        setText(L(QStringLiteral("whatsnew.page"), QStringLiteral("%lld"), qint64(index + 1)));
        setAccessibleName(text());
    }
    int index() const { return m_index; }
    void setCurrent(bool current)
    {
        if (current == m_current)
            return;
        m_current = current;
        // The hint depends on m_current, so the flag is set before the size is taken from it.
        setFixedSize(sizeHint());
        update();
    }
    // 1 point each side and half the 4-point gap, 6 above and below the
    // 7-point dot: a click between two dots lands on the nearer one.
    QSize sizeHint() const override { return QSize((m_current ? 18 : 7) + 2 + 4, 19); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_current ? m_theme.accent.toQColor() : UI::color(m_theme.textSecondary, 0.3));
        // The offsets match sizeHint(). A plain dot is 7 wide in a widget of 13, the current one
        // 18 in 24, so both keep 3 points each side and 6 above and below.
        p.drawRoundedRect(QRectF(3, 6, m_current ? 18 : 7, 7), 3.5, 3.5);
    }

private:
    Theme m_theme;
    int m_index = 0;
    // Starts true so that the setCurrent(false) from the WhatsNewDots constructor gets past the
    // equality check and gives the dot its first fixed size.
    bool m_current = true;
};

// The page dots, one button a page.
class WhatsNewDots : public QWidget {
public:
    WhatsNewDots(const Theme& theme, int count, std::function<void(int)> pick, QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (int i = 0; i < count; ++i) {
            auto* dot = new WhatsNewDot(theme, i, this);
            dot->setCurrent(false);
            // A dot does not mark itself. The click goes through pick to the window, and the
            // marking comes back through setCurrent() if the pager did move.
            connect(dot, &QAbstractButton::clicked, this, [pick, i] { pick(i); });
            row->addWidget(dot);
            m_dots << dot;
        }
    }
    void setCurrent(int page)
    {
        for (WhatsNewDot* dot : std::as_const(m_dots))
            dot->setCurrent(dot->index() == page);
        // One dot grows and another shrinks, so the row's hint is worked out again: five dots with
        // one current take 4 × 13 + 24 = 76.
        updateGeometry();
    }
    const QList<WhatsNewDot*>& dots() const { return m_dots; }

private:
    QList<WhatsNewDot*> m_dots;
};

WhatsNewView::Setup WhatsNewView::liveSetup()
{
    // Sets markClosed and no other hook. hooksOf() later supplies the browser and folder hooks,
    // because still stays false here.
    Setup setup;
    setup.previewsUpdate = WhatsNew::previewsUpdate();
    setup.sawPrevious = WhatsNew::sawPrevious();
    setup.hooks.markClosed = [] { WhatsNew::markClosed(); };
    return setup;
}

// Members are initialised in the header's order, so m_setup is filled before the pager reads it.
// The parameter has been moved from by then; use m_setup in this constructor.
WhatsNewView::WhatsNewView(Setup setup, QWidget* parent)
    : QDialog(parent)
    , m_setup(std::move(setup))
    , m_theme(windowThemeOf())
    , m_store(std::make_unique<ThemeStore>(ThemeStore::Illustration{}, Theme::defaultTheme()))
    , m_pager(pagesOf(m_setup), m_setup.initialPage, m_setup.previewsUpdate, hooksOf(m_setup))
{
    setObjectName(QStringLiteral("WhatsNewView"));
    setWindowTitle(L(QStringLiteral("whatsnew.windowTitle"), QStringLiteral("What's New")));
    setFixedWidth(viewWidth);
    UI::applyChrome(this, m_theme);

    ViewEnvironment env = m_setup.environment;
    // The environment borrows the store; m_store keeps the ownership. The lines below replace the
    // host's glass, scheme and liveness values, so the tiles look the same whatever the user has
    // set.
    env.themeStore = m_store.get();
    env.showsDemoContent = true;
    env.fetchesLiveData = false;
    env.isLiveSurface = false;
    env.snapshotMode = m_setup.still;
    env.reduceMotion = m_setup.reduceMotion;
    env.glassClearOverride = false;
    env.glassLiquidOverride = true;
    env.glassStrengthOverride = 0.7;
    env.glassTintOverride = GlassTint::dark;
    env.displayTheme.reset();
    env.chrome = m_theme;
    env.colorScheme = ColorScheme::dark;

    const QColor primary = m_theme.textPrimary.toQColor();
    const QColor secondary = m_theme.textSecondary.toQColor();
    const QColor accent = m_theme.accent.toQColor();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout must not impose its own minimum or maximum on the window, because fitHeight()
    // works out the height and fixes it.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    m_stage = new WhatsNewStage(m_theme, env, m_setup.reduceMotion, m_setup.still, this);
    column->addWidget(m_stage);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    text->setSpacing(kRowSpacing);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(8);
    m_badge = new WhatsNewBadge(accent, this);
    badgeRow->addWidget(m_badge);
    badgeRow->addStretch(1);
    text->addLayout(badgeRow);

    QFont titleFont = UI::roundedFont(21);
    titleFont.setBold(true);
    m_title = UI::label(QString(), titleFont, primary, this, true);
    text->addWidget(m_title);

    m_body = UI::label(QString(), UI::font(12.5), secondary, this, true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_bodyArea = new QScrollArea(this);
    m_bodyArea->setFrameShape(QFrame::NoFrame);
    // Tab walks the buttons; a text too long for the screen scrolls with the wheel.
    m_bodyArea->setFocusPolicy(Qt::NoFocus);
    m_bodyArea->setWidgetResizable(true);
    m_bodyArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_bodyArea->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_bodyArea->setWidget(m_body);
    text->addWidget(m_bodyArea);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    m_dots = new WhatsNewDots(m_theme, m_pager.count(), [this](int dot) { pressDot(dot); }, this);
    footer->addWidget(m_dots);
    m_skip = new WhatsNewTextButton(UI::font(12.5, QFont::Medium), secondary, accent, 6, this);
    m_skip->setLabel(L(QStringLiteral("whatsnew.skip"), QStringLiteral("Skip")));
    footer->addWidget(m_skip);
    // Gets no label here: refresh() sets it for each page and hides the button when the page has
    // no action.
    m_highlight = new WhatsNewTextButton(UI::font(12.5, QFont::DemiBold), accent, accent, 0, this);
    footer->addWidget(m_highlight);
    footer->addStretch(1);
    m_back = new WhatsNewTextButton(UI::font(12.5, QFont::DemiBold), secondary, accent, 0, this);
    m_back->setLabel(L(QStringLiteral("common.back"), QStringLiteral("Back")));
    footer->addWidget(m_back);
    m_primary = new WhatsNewPrimaryButton(m_theme, this);
    m_primary->setDefault(true);
    footer->addWidget(m_primary);
    text->addLayout(footer);
    column->addLayout(text);

    connect(m_skip, &QAbstractButton::clicked, this, [this] { pressSkip(); });
    connect(m_highlight, &QAbstractButton::clicked, this, [this] { pressHighlight(); });
    connect(m_back, &QAbstractButton::clicked, this, [this] { pressBack(); });
    connect(m_primary, &QPushButton::clicked, this, [this] { pressPrimary(); });

    // Logging out or quitting while the window is open dismisses it too.
    if (!m_setup.still)
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            // A dialog that was never shown, or is already hidden, has nothing to close. The
            // connection ends with the dialog, so a quit after its deletion does not reach this
            // code.
            if (isVisible())
                closeWindow();
        });
    // Fills the empty labels before the first show. Nothing is logged yet because the window is
    // not visible; showEvent() does that.
    refresh();
}

WhatsNewView::~WhatsNewView() = default;

QSize WhatsNewView::sizeHint() const { return QSize(viewWidth, height() > 0 ? height() : 560); }

QString WhatsNewView::badgeText() const { return m_badgeText; }
QString WhatsNewView::titleText() const { return m_title->text(); }
QString WhatsNewView::bodyText() const { return m_body->text(); }
bool WhatsNewView::isTransitioning() const { return m_stage->isTransitioning(); }

QStringList WhatsNewView::visibleButtons() const
{
    QStringList names;
    // isHidden() asks about the button's own state, while isVisible() would turn false for all
    // four as soon as the dialog itself hides.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_skip, m_highlight, m_back, m_primary})
        if (!b->isHidden())
            names << b->text();
    return names;
}

// The one place where the pager's state reaches the widgets. Each move of the pager has to be
// followed by this call, or the stage, texts, buttons and dots show the page before.
void WhatsNewView::refresh()
{
    const int page = m_pager.currentPage();
    m_stage->showPage(page, m_pager.page(), m_pager.direction());
    m_badgeText = m_pager.badge();
    // The header knows the badge as a plain QWidget, since its class is local to this source file.
    static_cast<WhatsNewBadge*>(m_badge)->setText(m_badgeText);
    m_title->setText(m_pager.title());
    m_body->setText(m_pager.body());
    const HighlightAction action = m_pager.pageAction();
    m_highlight->setLabel(action.title);
    m_highlight->setVisible(!action.title.isEmpty());
    m_skip->setVisible(m_pager.showsSkip());
    m_back->setVisible(m_pager.showsBack());
    m_primary->setText(m_pager.primaryTitle());
    m_primary->setAccessibleName(m_primary->text());
    m_primary->updateGeometry();
    m_dots->setCurrent(page);
    // Has to come after the texts are set, because it measures the title and body labels as they
    // stand.
    fitHeight();
    if (isVisible())
        logPage();
}

// The page shown, named by its title: what a session test reads.
void WhatsNewView::logPage()
{
    if (!m_setup.still)
        qCInfo(lcWhatsNewView, "What's New shows page %d: %s", m_pager.currentPage(), qPrintable(m_pager.title()));
}

// The tallest page's title and text, each text at least its minimum height,
// measured once: every page then keeps the window's height, so Continue
// stays under the pointer.
int WhatsNewView::tallestText()
{
    // Zero means not measured yet. The window's width and the labels' fonts stay fixed after
    // construction, so one measurement serves for the dialog's life.
    if (m_tallestText > 0)
        return m_tallestText;
    // Measured on the window's own labels, their texts put back after.
    const int inner = viewWidth - 2 * kSideMargin;
    const QString shownTitle = m_title->text();
    const QString shownBody = m_body->text();
    int tallest = 0;
    for (const WhatsNewPage& page : m_pager.pages()) {
        // A pager of one page, without hooks, gives the title and text as the real pager would
        // word them, without moving the real one.
        const WhatsNewPager one(QList<WhatsNewPage>{page}, 0, m_setup.previewsUpdate);
        m_title->setText(one.title());
        m_body->setText(one.body());
        // Follows the layout: title, gap, body. A title of 26 with a body of 30 counts 26 + 10 +
        // 52 = 88, as the body is raised to its minimum; with a body of 70 it counts 106, and 106
        // is kept.
        tallest = std::max(tallest, m_title->heightForWidth(inner) + kRowSpacing + std::max(kBodyMinimum, m_body->heightForWidth(inner)));
    }
    m_title->setText(shownTitle);
    m_body->setText(shownBody);
    m_tallestText = tallest;
    return tallest;
}

// The text area holds the tallest page; the window never grows past the
// screen: the text scrolls beyond.
void WhatsNewView::fitHeight()
{
    const int inner = viewWidth - 2 * kSideMargin;
    const int title = m_title->heightForWidth(inner);
    // Everything but the title, the body and the gap between them. The text column has three gaps,
    // and the third is counted together with the title and body below.
    const int others = WhatsNewStage::stageHeight + kTopMargin + kBottomMargin + 2 * kRowSpacing + m_badge->sizeHint().height()
                       + std::max({m_primary->sizeHint().height(), m_skip->sizeHint().height(), m_dots->sizeHint().height()});
    int text = std::max(tallestText(), title + kRowSpacing + std::max(kBodyMinimum, m_body->heightForWidth(inner)));
    if (!m_setup.still) {
        const QScreen* screen = (parentWidget() ? parentWidget()->screen() : nullptr);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // On a screen with 800 points available and 500 taken by the rest, the title and body
        // together get at most 800 - 48 - 500 = 252.
        if (screen)
            text = std::min(text, screen->availableGeometry().height() - kScreenMargin - others);
    }
    // The body takes what the title leaves, so the sum stays the same from page to page: out of
    // 106, a title of 26 leaves 70.
    const int body = std::max(kBodyMinimum, text - title - kRowSpacing);
    m_bodyArea->setFixedHeight(body);
    setFixedHeight(others + title + kRowSpacing + body);
}

void WhatsNewView::pressPrimary()
{
    if (m_pager.isClosed())
        return;
    // Asked before the move, because on the last page the same button closes the window instead of
    // stepping on.
    if (m_pager.isLast()) {
        closeWindow();
        return;
    }
    m_pager.primary();
    refresh();
}

void WhatsNewView::pressBack()
{
    if (m_pager.isClosed() || !m_pager.showsBack())
        return;
    m_pager.back();
    refresh();
}

void WhatsNewView::pressSkip() { closeWindow(); }

void WhatsNewView::pressDot(int dot)
{
    // goToDot() answers false when there is no move to make; refreshing then would start the
    // stage's change for nothing.
    if (m_pager.isClosed() || !m_pager.goToDot(dot))
        return;
    refresh();
}

void WhatsNewView::pressHighlight()
{
    if (m_pager.isClosed())
        return;
    // The highlight's hook is foreign code and may close or delete this window. self is tested
    // before the pager, which is gone together with the window.
    QPointer<WhatsNewView> self(this);
    m_pager.runHighlight();
    if (self && m_pager.isClosed() && isVisible())
        hide();
}

void WhatsNewView::closeWindow()
{
    QPointer<WhatsNewView> self(this);
    // A false answer ends the call here, so reject(), closeEvent(), Skip and the quit handler can
    // all come this way in any order and the closing step still runs once.
    if (!m_pager.close())
        return;
    // The host's onClose normally dismisses the window; without one it hides itself.
    if (self && isVisible())
        hide();
}

// QDialog's own reject() is not run, so a rejection takes the same closing path as Skip.
void WhatsNewView::reject() { closeWindow(); }

void WhatsNewView::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries a keypad modifier and falls through to QDialog, which clicks the
    // default button. That is m_primary, so both keys do the same.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        pressPrimary();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        pressSkip();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WhatsNewView::closeEvent(QCloseEvent* event)
{
    closeWindow();
    // Touches just the event: the host's onClose may have taken the window down during
    // closeWindow().
    event->accept();
}

void WhatsNewView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_theme.surface.toQColor());
}

void WhatsNewView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_pager.place();
    // The screen's free height is read on each call, so showing the dialog again adapts it to a
    // screen that changed in the meantime.
    fitHeight();
    // Space presses Continue until Tab moves on; no ring shows for it yet.
    if (!focusWidget())
        m_primary->setFocus(Qt::OtherFocusReason);
    logPage();
}

} // namespace qv
