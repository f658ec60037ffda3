#include "WhatsNewView.h"

#include "WhatsNew.h"
#include "WhatsNewStage.h"
#include "look/ThemeStore.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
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
    if (setup.pages && !setup.pages->isEmpty())
        return *setup.pages;
    QList<WhatsNewPage> pages;
    for (UpdatePreviewSlide s : WhatsNewPager::pageList(setup.sawPrevious))
        pages << WhatsNewPage(s);
    return pages;
}

// A picture's buttons do nothing; a live window opens the partner page in the browser.
WhatsNewPager::Hooks hooksOf(const WhatsNewView::Setup& setup)
{
    WhatsNewPager::Hooks hooks = setup.hooks;
    if (!hooks.openURL && !setup.still)
        hooks.openURL = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    return hooks;
}

} // namespace

// A plain text button of the footer.
class WhatsNewTextButton : public QAbstractButton {
public:
    WhatsNewTextButton(const QFont& font, QColor ink, int leadingPad, QWidget* parent)
        : QAbstractButton(parent), m_font(font), m_ink(ink), m_pad(leadingPad)
    {
        setFocusPolicy(Qt::NoFocus);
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
        return QSize(int(std::ceil(m.horizontalAdvance(text()))) + m_pad + 2, int(std::ceil(m.height())) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(isDown() ? UI::withAlpha(m_ink, 0.6) : m_ink);
        p.drawText(QRectF(rect()).adjusted(m_pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QFont m_font;
    QColor m_ink;
    int m_pad;
};

// The page dots: the current one a wider accent capsule; a click on another
// moves there in one step.
class WhatsNewDots : public QWidget {
public:
    WhatsNewDots(const Theme& theme, std::function<int()> count, std::function<int()> current, std::function<void(int)> pick,
                 QWidget* parent)
        : QWidget(parent), m_theme(theme), m_count(std::move(count)), m_current(std::move(current)), m_pick(std::move(pick))
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const int n = m_count();
        if (n <= 0)
            return QSize(0, 19);
        return QSize(int(std::ceil(dotX(n - 1) + (m_current() == n - 1 ? 18 : 7) + 1)), 19);
    }
    // The left edge of dot i: each dot has 1 point each side, 4 between.
    qreal dotX(int i) const
    {
        const int current = m_current();
        qreal x = 1;
        for (int k = 0; k < i; ++k)
            x += (k == current ? 18 : 7) + 2 + 4;
        return x;
    }
    int dotAt(qreal x) const
    {
        const int current = m_current();
        for (int i = 0; i < m_count(); ++i) {
            const qreal left = dotX(i) - 1 - 2;
            const qreal right = dotX(i) + (i == current ? 18 : 7) + 1 + 2;
            if (x >= left && x < right)
                return i;
        }
        return -1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const int current = m_current();
        for (int i = 0; i < m_count(); ++i) {
            const bool on = i == current;
            p.setBrush(on ? m_theme.accent.toQColor() : UI::color(m_theme.textSecondary, 0.3));
            p.drawRoundedRect(QRectF(dotX(i), 6, on ? 18 : 7, 7), 3.5, 3.5);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const int dot = dotAt(event->position().x());
        if (dot >= 0)
            m_pick(dot);
    }

private:
    Theme m_theme;
    std::function<int()> m_count;
    std::function<int()> m_current;
    std::function<void(int)> m_pick;
};

WhatsNewView::Setup WhatsNewView::liveSetup()
{
    Setup setup;
    setup.previewsUpdate = WhatsNew::previewsUpdate();
    setup.sawPrevious = WhatsNew::sawPrevious();
    setup.hooks.markClosed = [] { WhatsNew::markClosed(); };
    return setup;
}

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
    m_bodyArea->setWidgetResizable(true);
    m_bodyArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_bodyArea->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_bodyArea->setWidget(m_body);
    text->addWidget(m_bodyArea);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    m_dots = new WhatsNewDots(
        m_theme, [this] { return m_pager.count(); }, [this] { return m_pager.currentPage(); },
        [this](int dot) { pressDot(dot); }, this);
    footer->addWidget(m_dots);
    m_skip = new WhatsNewTextButton(UI::font(12.5, QFont::Medium), secondary, 6, this);
    m_skip->setLabel(L(QStringLiteral("whatsnew.skip"), QStringLiteral("Skip")));
    footer->addWidget(m_skip);
    m_highlight = new WhatsNewTextButton(UI::font(12.5, QFont::DemiBold), accent, 0, this);
    footer->addWidget(m_highlight);
    footer->addStretch(1);
    m_back = new WhatsNewTextButton(UI::font(12.5, QFont::DemiBold), secondary, 0, this);
    m_back->setLabel(L(QStringLiteral("common.back"), QStringLiteral("Back")));
    footer->addWidget(m_back);
    m_primary = new KitButton(QString(), AccentButtonStyle{AccentButtonStyle::Kind::prominent}, m_theme, this);
    m_primary->setDefault(true);
    m_primary->setFocusPolicy(Qt::NoFocus);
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
            if (isVisible())
                closeWindow();
        });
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
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_skip, m_highlight, m_back, m_primary})
        if (!b->isHidden())
            names << b->text();
    return names;
}

void WhatsNewView::refresh()
{
    const int page = m_pager.currentPage();
    m_stage->showPage(page, m_pager.page(), m_pager.direction());
    m_badgeText = m_pager.badge();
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
    m_dots->setAccessibleName(L(QStringLiteral("whatsnew.page"), QStringLiteral("%lld"), qint64(page + 1)));
    m_dots->updateGeometry();
    m_dots->update();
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

// The text keeps at least its minimum height and grows with its text, but
// the window never grows past the screen: the text scrolls beyond.
void WhatsNewView::fitHeight()
{
    const int inner = viewWidth - 2 * kSideMargin;
    const int natural = std::max(kBodyMinimum, m_body->heightForWidth(inner));
    const int others = WhatsNewStage::stageHeight + kTopMargin + kBottomMargin + 3 * kRowSpacing +
                       m_badge->sizeHint().height() + m_title->heightForWidth(inner) +
                       std::max({m_primary->sizeHint().height(), m_skip->sizeHint().height(), m_dots->sizeHint().height()});
    int body = natural;
    if (!m_setup.still) {
        const QScreen* screen = (parentWidget() ? parentWidget()->screen() : nullptr);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const int room = screen->availableGeometry().height() - kScreenMargin - others;
            body = std::clamp(natural, kBodyMinimum, std::max(kBodyMinimum, room));
        }
    }
    m_bodyArea->setFixedHeight(body);
    setFixedHeight(others + body);
}

void WhatsNewView::pressPrimary()
{
    if (m_pager.isClosed())
        return;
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
    if (m_pager.isClosed() || !m_pager.goToDot(dot))
        return;
    refresh();
}

void WhatsNewView::pressHighlight()
{
    if (m_pager.isClosed())
        return;
    QPointer<WhatsNewView> self(this);
    m_pager.runHighlight();
    if (self && m_pager.isClosed() && isVisible())
        hide();
}

void WhatsNewView::closeWindow()
{
    QPointer<WhatsNewView> self(this);
    if (!m_pager.close())
        return;
    // The host's onClose normally dismisses the window; without one it hides itself.
    if (self && isVisible())
        hide();
}

void WhatsNewView::reject() { closeWindow(); }

void WhatsNewView::keyPressEvent(QKeyEvent* event)
{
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
    fitHeight();
    logPage();
}

} // namespace qv
