/*
 * Builds the lock-screen page of the settings: a header with a status and a switch, a tab bar, and
 * three pages for arranging, privacy and options. The widgets hold little state of their own:
 * controls write to the pane's model, the settings or the preferences, and change signals from the
 * grid, the model and three preference keys lead back to one refresh. That refresh makes the
 * inspector and the privacy list anew and updates the preview and the tabs in place where it can.
 * The motion chips have a refresh of their own. Signals from inside the content go through a
 * queued refresh, because the pass deletes widgets that may be the sender. The pages must be built
 * before the first refresh, which uses their gallery, inspector and privacy card.
 */
#include "LockPane.h"

#include "LockGallery.h"
#include "LockPaneEditor.h"
#include "LockPaneGeometry.h"
#include "model/LockScreenLayout.h"
#include "model/LockScreenPreviewPort.h"
#include "host/ViewEnvironment.h"
#include "kit/SymbolLibrary.h"
#include "layouts/LayoutDisplay.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetRegistry.h"
#include "platform/ScreenProvider.h"
#include "services/ApplicationTileServices.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/PaneTabBar.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

Q_LOGGING_CATEGORY(lcLockPane, "quorvane.lockpane")
// Where the pane's controls are on the screen, for the window tests.
Q_LOGGING_CATEGORY(lcLockPaneGeometry, "quorvane.lockpane.geometry", QtWarningMsg)

namespace qv {

namespace {

using Page = LockPaneModel::Page;

// Marks both the "unsupported" status dot and the heading of the widgets a stranger can read.
const QColor kAmber = QColor::fromRgbF(0.95f, 0.62f, 0.12f);
const QColor kPrivateGreen = QColor::fromRgbF(0.2f, 0.7f, 0.42f);
// Used for the note under the gallery and for the "Show all" button with its border.
const QColor kWarning = QColor::fromRgbF(0.9f, 0.45f, 0.1f);

// Scales the alpha the colour already has instead of replacing it: an opaque colour with 0.06 ends
// at 0.06, one at 0.5 with 0.5 ends at 0.25. The colour is taken by value, so the caller's copy
// stays as it was. The factor belongs in 0 to 1, the range setAlphaF accepts.
QColor lockFaded(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// In a colour of the chrome, kept when the chrome changes.
QLabel* lockPaneText(const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink, QWidget* parent = nullptr,
                     bool wraps = false)
{
    return UI::label(text, UI::font(points, weight), ink, parent, wraps);
}

// The variant for a fixed colour. It writes the palette once, so the label keeps that colour
// through a change of chrome; it suits the group tints, the warning note and white text on a
// picture. Text that should follow the chrome takes the overload with an ink.
QLabel* lockPaneText(const QString& text, qreal points, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr,
                 bool wraps = false)
{
    auto* label = new QLabel(text, parent);
    // Names of screens and widgets end up in these labels. As plain text, a name that contains
    // something like markup is shown as it is written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(UI::font(points, weight));
    label->setWordWrap(wraps);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

// A filled circle.
class LockDot : public QWidget {
public:
    LockDot(QColor color, int side, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// A capsule button: the tools over the preview, and the privacy list's small buttons.
class LockCapsuleButton : public QAbstractButton {
public:
    // How one button is drawn. The point size sets both the font and the symbol's side, which is
    // 1.2 times as large. A border with alpha 0 is not drawn, and a negative radius stands for
    // half the height, which gives the capsule its round ends.
    struct Look {
        QColor text;
        QColor fill;
        QColor border;
        qreal points = 11;
        QMarginsF padding{10, 6, 10, 6};
        qreal radius = -1; // capsule
    };
    LockCapsuleButton(const QString& title, QString symbol, Look look, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
        , m_look(std::move(look))
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFont(UI::font(m_look.points, QFont::DemiBold));
    }
    // Swaps the look and repaints. The font was set in the constructor and stays, so a new look
    // has to carry the same point size; refreshMotion() passes 11, the default its chips were made
    // with.
    void setLook(const Look& look)
    {
        m_look = look;
        update();
    }
    // Has to count the same parts that paintEvent() lays out: left padding, symbol, a gap of 5,
    // text, right padding. At 11 points a symbol adds 11 * 1.2 + 5 = 18.2 pixels. The sum is
    // rounded up so that the text is not cut by a fraction of a pixel.
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        const double symbol = m_symbol.isEmpty() ? 0 : m_look.points * 1.2 + 5;
        return QSize(int(std::ceil(fm.horizontalAdvance(text()) + symbol + m_look.padding.left() + m_look.padding.right())),
                     int(std::ceil(fm.height() + m_look.padding.top() + m_look.padding.bottom())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pulled in by half a pixel on each side, so that the one-pixel border falls on whole
        // pixels and is not cut at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // For a button 26 pixels high the inset rectangle is 25 high, so the capsule radius is
        // 12.5.
        const qreal radius = m_look.radius < 0 ? r.height() / 2 : m_look.radius;
        painter.setPen(m_look.border.alpha() ? QPen(m_look.border, 1) : Qt::NoPen);
        // The pressed state is a brighter fill. A fully transparent fill keeps its alpha, so a
        // button without a fill shows no change here.
        painter.setBrush(isDown() ? m_look.fill.lighter(130) : m_look.fill);
        painter.drawRoundedRect(r, radius, radius);
        double x = m_look.padding.left();
        if (!m_symbol.isEmpty()) {
            const double side = m_look.points * 1.2;
            SymbolLibrary::instance().draw(painter, m_symbol, QRectF(x, (height() - side) / 2, side, side), m_look.text);
            x += side + 5;
        }
        painter.setPen(m_look.text);
        painter.setFont(font());
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString m_symbol;
    Look m_look;
};

// The preview: its content at the design's proportions, the tools over its lower right corner.
class LockPreviewFrame : public QWidget {
public:
    explicit LockPreviewFrame(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("lockPreview"));
        // The height follows from the width. The policy needs this flag as well as the two
        // overrides below, since layouts ask the policy or the item whether a height for a width
        // exists.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Puts a widget in as the picture and sets the frame's proportions. Called again on each
    // preview refresh, with either the editor or a read-only surface. The previous content is
    // neither hidden nor deleted here; refreshPreview() sees to that.
    void setContent(QWidget* content, double ratio)
    {
        m_content = content;
        // Zero, negative, infinite and NaN ratios all fall back to 1.6, since heightForWidth()
        // divides by this value. NaN is caught by the first test, as it compares false with
        // everything.
        m_ratio = ratio > 0 && std::isfinite(ratio) ? ratio : 1.6;
        // A widget is hidden when its parent changes, so show() has to come after. It also brings
        // back the editor after refreshPreview() has hidden it. Both steps put the content above
        // the tools or leave the order open, which is why the tools are raised next.
        content->setParent(this);
        content->show();
        if (m_tools)
            m_tools->raise();
        updateGeometry();
        place();
    }
    // Takes the tools over and places them. It is also called with the same widget after its
    // buttons were shown or hidden, because place() then measures it again.
    void setTools(QWidget* tools)
    {
        m_tools = tools;
        tools->setParent(this);
        tools->raise();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    // With a ratio of 1.6, a width of 592 gives a height of 370.
    int heightForWidth(int w) const override { return int(std::lround(w / m_ratio)); }
    QSize sizeHint() const override { return QSize(592, heightForWidth(592)); }
    // Measured at the width it has, for layouts that go by minimum sizes.
    QSize minimumSizeHint() const override { return QSize(200, heightForWidth(width() > 200 ? width() : 592)); }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        // The minimum height depends on the width, so a new width makes the old hints stale. A
        // change of height alone leaves them valid and must not start another layout pass.
        if (e->oldSize().width() != width())
            updateGeometry();
        place();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 31), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

private:
    // Fits both children to the present size. The content fills the frame, under a mask that is
    // made of fixed pixels and so has to be cut again at each size. The tools sit 10 pixels from
    // the lower right corner: in a frame of 592 by 370, tools of 400 by 26 land at 182,334.
    void place()
    {
        if (m_content) {
            m_content->setGeometry(rect());
            // Clipped to the card's rounded corners.
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 14, 14);
            m_content->setMask(QRegion(path.toFillPolygon().toPolygon()));
        }
        if (m_tools) {
            // Hidden buttons take no room in the tools' layout, so the size is taken afresh each
            // time and the row stays flush with the right margin.
            m_tools->adjustSize();
            const QSize s = m_tools->sizeHint();
            m_tools->setGeometry(QRect(QPoint(width() - 10 - s.width(), height() - 10 - s.height()), s));
            m_tools->raise();
        }
    }

    // Guarded pointers, because the pane deletes a read-only surface on its own; the pointer then
    // turns null and place() skips it.
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_tools;
    double m_ratio = 1.6;
};

// Finds the Qt screen for a position in the provider's list. The two lists may be ordered
// differently, so the match goes by name and not by index.
QScreen* qtScreenAt(int index)
{
    const QList<ScreenInfo> screens = ScreenProvider::current().screens();
    if (index < 0 || index >= screens.size())
        index = 0;
    // This test has to stand before the loop, which reads screens[index]; with an empty list even
    // index 0 would be out of range.
    if (screens.isEmpty())
        return QGuiApplication::primaryScreen();
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == screens[index].name)
            return s;
    // When no name matches, the first display falls back to the primary screen. For any other
    // index the result is null, and the caller passes that on.
    return index == 0 ? QGuiApplication::primaryScreen() : nullptr;
}

// New content in a card: every layout up to the pane measures again, also
// those of pages that were hidden while it changed.
void remeasure(QWidget* from, QWidget* pane)
{
    for (QWidget* w = from; w; w = w->parentWidget()) {
        // Layouts cache their size hints. A widget that is explicitly hidden does not pass
        // updateGeometry() on to its parent's layout, so each layout on the way up is invalidated
        // directly as well.
        if (QLayout* l = w->layout())
            l->invalidate();
        w->updateGeometry();
        if (w == pane)
            break;
    }
}

// A page in a scroll area takes the height its content needs at the
// viewport's width again (the page-width holder does not pass a change on).
void fitScrolledPage(QWidget* page)
{
    // A page without a scroll area inside leaves this loop with nothing to do.
    for (QScrollArea* scroll : page->findChildren<QScrollArea*>()) {
        QWidget* content = scroll->widget();
        if (!content)
            continue;
        // The height asked for below comes from cached values of nested layouts. Without this,
        // text that has just changed would be measured at its former height.
        for (QLayout* l : content->findChildren<QLayout*>())
            l->invalidate();
        const int width = scroll->viewport()->width();
        const int needed = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        // Never lower than the viewport, so that a short page fills it. With a viewport of 600,
        // content that needs 420 becomes 600 high, and content that needs 900 stays at 900 and
        // scrolls.
        content->resize(width, std::max(needed, scroll->viewport()->height()));
    }
}

// Gives the middle of a widget in screen coordinates as text, for example "412,230".
QString globalCentre(const QWidget* w)
{
    const QPoint c = w->mapToGlobal(w->rect().center());
    return QStringLiteral("%1,%2").arg(c.x()).arg(c.y());
}

} // namespace

// --- Status ------------------------------------------------------------------------------

bool LockPane::canElevate()
{
    // Without a registered port the answer is no, which also takes the switch out of the header.
    const LockScreenPreviewPort* port = LockScreenPreviewPort::current();
    return port && port->canShowOverLockScreen();
}

// Picks the header's dot, text key, text and whether a switch is offered. The missing ability is
// tested first and wins over the setting: even with the feature enabled, a desktop that cannot
// show widgets gets the amber line and no switch.
LockPane::Status LockPane::status(bool canElevate, bool enabled, const Theme& chrome)
{
    if (!canElevate)
        return {kAmber, QStringLiteral("lock.status.unsupported"),
                L(QStringLiteral("lock.status.unsupported"), QStringLiteral("This desktop does not let apps draw on its lock screen")),
                false};
    if (enabled)
        return {QColor::fromRgbF(0.2f, 0.74f, 0.44f), QStringLiteral("lock.status.ready"),
                L(QStringLiteral("lock.status.ready"), QStringLiteral("Active on the lock screen")), true};
    // The off state takes its dot from the secondary text colour of the chrome, whereas the other
    // two use fixed colours.
    return {chrome.textSecondary.toQColor(), QStringLiteral("lock.status.off"), L(QStringLiteral("lock.status.off"), QStringLiteral("Switched off")),
            true};
}

// --- Pane ----------------------------------------------------------------------------------

LockPane::LockPane(LockPaneEnvironment environment, bool embedInScroll, std::optional<Page> snapshotPage, const Theme& chrome,
                   QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_embed(embedInScroll)
    , m_snapshotPage(snapshotPage)
    , m_chrome(chrome)
{
    // What the pane makes from the stores is made again in the new chrome
    // (the preview, the inspector, the privacy list); the rest follows in place.
    UI::followChrome(this, m_chrome, [this] {
        // refresh() does not touch the motion chips, and their fills are worked out from the
        // chrome's colours, so they are recomputed separately.
        refresh();
        refreshMotion();
    });
    setObjectName(QStringLiteral("lockPane"));
    UI::applyChrome(this, chrome);
    // The fallback covers preferences only. The grid is dereferenced in the next step and must not
    // be null. Settings may be null, and the code below tests for that. Handlers keep raw pointers
    // to these objects, so they have to outlive the pane.
    Preferences& prefs = m_env.preferences ? *m_env.preferences : Preferences::standard();
    // Has to exist before the tabs and pages are built, since both read from it during
    // construction.
    m_model = std::make_unique<LockPaneModel>(*m_env.grid, prefs, m_env.context);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header and the page bar.
    auto* top = new QWidget(this);
    m_top = new QVBoxLayout(top);
    m_top->setContentsMargins(24, 24, 24, 14);
    m_top->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    QLabel* title = lockPaneText(L(QStringLiteral("lock.title"), QStringLiteral("Lock Screen")), 22, QFont::Bold,
                             UI::ink(chrome, &Theme::textPrimary), top);
    title->setFont(UI::roundedFont(22));
    title->setObjectName(QStringLiteral("lockTitle"));
    titles->addWidget(title);
    // Without settings the feature counts as enabled.
    const bool enabled = m_env.settings ? m_env.settings->lockScreenEnabled() : true;
    const Status s = status(canElevate(), enabled, chrome);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    statusRow->addWidget(new LockDot(s.dot, 7, top), 0, Qt::AlignVCenter);
    QLabel* statusText = lockPaneText(s.text, 12, QFont::DemiBold, UI::ink(chrome, &Theme::textPrimary, 0.85), top);
    statusText->setObjectName(QStringLiteral("lockStatus"));
    // The subtitle beside it wraps and takes the remaining width. The fixed minimum makes the
    // subtitle give way in a narrow window while the status stays whole.
    statusText->setMinimumWidth(statusText->sizeHint().width());
    statusRow->addWidget(statusText);
    statusRow->addWidget(lockPaneText(QStringLiteral("·"), 12, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), top));
    QLabel* subtitle = lockPaneText(L(QStringLiteral("lock.subtitle.owned"), QStringLiteral("Arranged for the preview and pictures")), 12,
                                QFont::Normal, UI::ink(chrome, &Theme::textSecondary), top);
    subtitle->setObjectName(QStringLiteral("lockSubtitle"));
    subtitle->setWordWrap(true);
    statusRow->addWidget(subtitle, 1);
    titles->addLayout(statusRow);
    header->addLayout(titles, 1);
    // Needs both a status that offers a switch and settings to write to. The binding reads and
    // writes the settings directly and does not pass through the model.
    if (s.switchShown && m_env.settings) {
        AppSettings* settings = m_env.settings;
        auto* toggle = new SettingsToggle(Binding<bool>{[settings] { return settings->lockScreenEnabled(); },
                                                        [settings](const bool& on) { settings->setLockScreenEnabled(on); }},
                                          L(QStringLiteral("lock.title"), QStringLiteral("Lock Screen")), std::nullopt, chrome, top);
        toggle->setObjectName(QStringLiteral("lockSwitch"));
        header->addWidget(toggle, 0, Qt::AlignVCenter);
    }
    m_top->addLayout(header);
    // Called here so that the first tab bar is appended below the header, which was added to the
    // same layout just before.
    rebuildTabs();
    auto* limitedTop = new PageWidth(top, this);
    column->addWidget(limitedTop);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    UI::styleWithChrome(divider, chrome, [](const Theme& c) {
        return QStringLiteral("background: %1; border: none;").arg(c.separator.toQColor().name(QColor::HexArgb));
    });
    column->addWidget(divider);

    // The order matters: a page's position in this list is used as int(Page) in currentPage() and
    // refresh(), and it must also agree with LockPaneModel::pages(), which supplies the object
    // names. These calls also create the members that the connections below and refresh() rely on.
    const QList<QWidget*> pages{buildArrange(), buildPrivacy(), buildOptions()};
    for (int i = 0; i < 3; ++i) {
        auto* inner = new QWidget;
        auto* padded = new QVBoxLayout(inner);
        padded->setContentsMargins(24, 24, 24, 24);
        padded->setSpacing(20);
        padded->addWidget(pages[i]);
        // Takes up the spare height, so that a short page keeps its cards at the top and does not
        // spread them out.
        padded->addStretch(1);
        m_pageWidgets[i] = new PaneScroll(m_embed, inner, this);
        m_pageWidgets[i]->setObjectName(QStringLiteral("lockPage:") + LockPaneModel::pageText(LockPaneModel::pages()[i]));
        column->addWidget(m_pageWidgets[i], 1);
    }

    // Waits one turn of the event loop, so that the gallery can finish its own change before the
    // page is measured. The pane is the timer's context, so nothing runs if it has been destroyed
    // by then.
    connect(m_gallery, &LockGallery::panelChanged, this, [this] { QTimer::singleShot(0, this, [this] { fitScrolledPage(currentPage()); }); });
    // Checked once, at construction: the log category has to be switched on before the pane is
    // made for scrolling and gallery panels to be reported. The delay of 100 ms lets positions
    // settle before they are read.
    if (lcLockPaneGeometry().isDebugEnabled()) {
        for (QWidget* page : m_pageWidgets)
            for (QScrollArea* scroll : page->findChildren<QScrollArea*>())
                connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
                        [this] { QTimer::singleShot(100, this, &LockPane::logGeometry); });
        connect(m_gallery, &LockGallery::panelChanged, this, [this] { QTimer::singleShot(100, this, &LockPane::logGeometry); });
    }
    // The grid and the model report changes separately, and one action may set off several of
    // these signals. They share scheduleRefresh(), which joins them into one pass.
    connect(m_env.grid, &GridStore::layoutChanged, this, &LockPane::scheduleRefresh);
    connect(m_model.get(), &LockPaneModel::selectionChanged, this, &LockPane::scheduleRefresh);
    connect(m_model.get(), &LockPaneModel::addNoteChanged, this, &LockPane::scheduleRefresh);
    // Other preferences have no part in what the pane shows, so their changes cost no rebuild. The
    // page key is included because page() reads it from the preferences.
    connect(&prefs, &Preferences::changed, this, [this](const QString& key) {
        if (key == LockScreenContext::snapKey || key == LockScreenContext::keepClearKey || key == LockPaneModel::pageKey)
            scheduleRefresh();
    });
    // Run directly and not queued, so that the pane has its full content when the constructor
    // returns.
    refresh();
}

LockPane::~LockPane() = default;

LockPane::Page LockPane::page() const
{
    // The page is not kept in a member. It is worked out at each call from the embed flag, the
    // snapshot page and the stored text, so a change of the preference is enough to move the pane.
    return LockPaneModel::resolvePage(m_embed, m_snapshotPage, m_model->preferences().stringValue(LockPaneModel::pageKey));
}

// Refreshes at once, so that a click on a tab shows without delay. If the model's change has
// queued a refresh as well, that one finds m_scheduled cleared and does nothing. The tab bar lies
// outside the content that refresh() deletes on the spot, so calling it from a tab's handler is
// possible.
void LockPane::choosePage(Page page)
{
    m_model->choosePage(page);
    refresh();
}

QWidget* LockPane::currentPage() const
{
    return m_pageWidgets[int(page())];
}

// Joins all requests of one turn of the event loop into a single refresh. The delay is also needed
// for lifetime: a click on the inspector's remove button changes the model, whose signal arrives
// here while that button is still in its handler, and refresh() deletes the button.
void LockPane::scheduleRefresh()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh() may have run since this was queued; it clears the flag, and a second
        // pass would only repeat the work.
        if (m_scheduled)
            refresh();
    });
}

void LockPane::refresh()
{
    // Cleared first, so that a change reported during the pass can queue another one and is not
    // lost.
    m_scheduled = false;
    const Page current = page();
    for (int i = 0; i < 3; ++i) {
        const bool shown = int(current) == i;
        // Tests whether the page was hidden until now. A refresh of the page already in view
        // therefore leaves its scroll position alone, for instance after a privacy switch is
        // flipped.
        if (shown && m_pageWidgets[i]->isHidden()) {
            // A page comes in at its top.
            for (QScrollArea* scroll : m_pageWidgets[i]->findChildren<QScrollArea*>())
                scroll->verticalScrollBar()->setValue(0);
        }
        m_pageWidgets[i]->setVisible(shown);
    }
    rebuildTabs();
    refreshPreview();
    refreshInspector();
    refreshAddNote();
    refreshPrivacy();
    // Fitted now, so that the page does not show with its old height, and once more on the next
    // turn, when the new widgets have been laid out.
    fitScrolledPage(m_pageWidgets[int(current)]);
    QTimer::singleShot(0, this, [this] { fitScrolledPage(currentPage()); });
    // Sent after each part has been brought up to date. The second fitting of the page is still to
    // come at this point.
    emit refreshed();
    if (lcLockPaneGeometry().isDebugEnabled())
        QTimer::singleShot(50, this, &LockPane::logGeometry);
}

// The number on the privacy tab is given when the bar is made, so a new count needs a new bar.
// With the same count, only the selection moves and the bar stays.
void LockPane::rebuildTabs()
{
    const int count = m_model->shownCount();
    const Page current = page();
    if (m_tabs && m_tabCount == count) {
        m_tabs->setSelected(LockPaneModel::pageText(current));
        return;
    }
    m_tabCount = count;
    // An id that names no page is ignored.
    auto select = [this](const QString& id) {
        if (const auto p = LockPaneModel::pageFromText(id))
            choosePage(*p);
    };
    auto* tabs = new PaneTabBar({{LockPaneModel::pageText(Page::arrange), L(QStringLiteral("lock.page.arrange"), QStringLiteral("Arrange")),
                                  QStringLiteral("rectangle.3.group"), std::nullopt},
                                 {LockPaneModel::pageText(Page::privacy), L(QStringLiteral("lock.page.privacy"), QStringLiteral("Privacy")),
                                  QStringLiteral("eye.slash"), qint64(count)},
                                 {LockPaneModel::pageText(Page::options), L(QStringLiteral("lock.page.options"), QStringLiteral("Options")),
                                  QStringLiteral("slider.horizontal.3"), std::nullopt}},
                                LockPaneModel::pageText(current), select, m_chrome);
    tabs->setObjectName(QStringLiteral("lockTabs"));
    // The old bar may be the one whose click led here, so it is deleted later and not on the spot.
    // It is hidden at once, as it would otherwise stay visible over the new one until the event
    // loop removes it.
    if (m_tabs) {
        m_top->replaceWidget(m_tabs, tabs);
        m_tabs->hide();
        m_tabs->deleteLater();
    } else {
        m_top->addWidget(tabs, 0, Qt::AlignLeft);
    }
    m_tabs = tabs;
}

// --- Arrange ---------------------------------------------------------------------------

QWidget* LockPane::buildArrange()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* card = new QWidget(page);
    card->setObjectName(QStringLiteral("lockPreviewCard"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(10);

    m_displayRow = new QWidget(card);
    cardColumn->addWidget(m_displayRow);

    // The environment of the live editor: it carries the grid and the chrome. The read-only
    // picture in refreshPreview() gets its own, without these two and with snapshot mode on.
    ViewEnvironment env;
    env.themeStore = m_env.theme;
    env.tickerReference = m_env.ticker;
    env.gridStore = m_env.grid;
    env.services = ApplicationTileServices::forPreviews();
    env.chrome = m_chrome;
    env.colorScheme = m_env.dark ? ColorScheme::dark : ColorScheme::light;
    env.pinnedTime = m_env.pinnedTime;
    auto* frame = new LockPreviewFrame(card);
    m_previewHolder = frame;
    // Made once and kept for the life of the page. When another display is chosen, the editor is
    // hidden and later shown again.
    m_editor = new LockPaneEditor(*m_model, env, frame);
    const QSizeF design = m_model->design();
    // A design without height would make the division meaningless, so 1.6 is used instead. A
    // design of 1600 by 1000 gives the same value.
    frame->setContent(m_editor, design.height() > 0 ? design.width() / design.height() : 1.6);

    m_tools = new QWidget;
    auto* tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(6);
    const LockCapsuleButton::Look look{Qt::white, QColor::fromRgbF(0.16f, 0.16f, 0.16f, 0.82f), QColor(255, 255, 255, 46)};
    // Each name serves as the object name's suffix and as the key in m_toolButtons, and it must
    // match the strings in offeredTools() and runTool(). A tool missing from offeredTools() would
    // have its button hidden at the next refresh.
    const struct {
        const char* name;
        QString title;
        const char* symbol;
        QString help;
    } tableOfTools[] = {
        {"copyDesktop", L(QStringLiteral("lock.mirror.reset"), QStringLiteral("Copy desktop 1:1")), "rectangle.on.rectangle",
         L(QStringLiteral("lock.mirror.help"), QStringLiteral("Put every widget back where it sits on your desktop."))},
        {"arrange", L(QStringLiteral("lock.arrange"), QStringLiteral("Arrange them for me")), "wand.and.stars", {}},
        {"fullscreen", L(QStringLiteral("lock.fullPreview"), QStringLiteral("See it full screen")), "arrow.up.left.and.arrow.down.right", {}},
    };
    for (const auto& t : tableOfTools) {
        const QString name = QString::fromLatin1(t.name);
        auto* button = new LockCapsuleButton(t.title, QString::fromLatin1(t.symbol), look, m_tools);
        button->setObjectName(QStringLiteral("lockTool:") + name);
        if (!t.help.isEmpty())
            button->setToolTip(t.help);
        // The name is captured by value, since the table exists only while this function runs.
        connect(button, &QAbstractButton::clicked, this, [this, name] { runTool(name); });
        tools->addWidget(button);
        m_toolButtons.insert(name, button);
    }
    frame->setTools(m_tools);
    cardColumn->addWidget(frame);

    // This holder and its layout stay; refreshInspector() replaces just the widget inside.
    m_inspector = new QWidget(card);
    m_inspector->setObjectName(QStringLiteral("lockInspector"));
    m_inspectorLayout = new QVBoxLayout(m_inspector);
    m_inspectorLayout->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(m_inspector);
    column->addWidget(card);

    auto* add = new ConfigCard(L(QStringLiteral("lock.gallery.title"), QStringLiteral("Add a widget")), QStringLiteral("plus"),
                               std::nullopt, m_chrome, page);
    add->setObjectName(QStringLiteral("lockAddCard"));
    // The gallery does not add anything by itself. It hands kind and size to the model, and the
    // pane follows through the model's and the grid's signals.
    m_gallery = new LockGallery({}, [this](const QString& kind, WidgetSize size) { m_model->add(kind, size); }, m_chrome);
    add->addContent(m_gallery);
    // Starts empty and hidden; refreshAddNote() shows it when the model has something to say about
    // an attempt to add a widget.
    m_addNote = lockPaneText(QString(), 11.5, QFont::DemiBold, kWarning);
    m_addNote->setObjectName(QStringLiteral("lockAddNote"));
    m_addNote->hide();
    add->addContent(m_addNote);
    column->addWidget(add);
    return page;
}

// Decides both which buttons are visible and which names runTool() accepts. Full screen is offered
// in every case, the other two when the model says they apply.
QStringList LockPane::offeredTools() const
{
    QStringList out;
    if (m_model->offersMirror())
        out << QStringLiteral("copyDesktop");
    if (m_model->offersArrange())
        out << QStringLiteral("arrange");
    out << QStringLiteral("fullscreen");
    return out;
}

QWidget* LockPane::tool(const QString& name) const
{
    return m_toolButtons.value(name);
}

void LockPane::runTool(const QString& tool)
{
    // Visibility is updated in the queued refresh, so a button can still be on the screen for a
    // moment after its tool stopped applying. The check also covers callers that pass a name
    // directly.
    if (!offeredTools().contains(tool))
        return;
    qCInfo(lcLockPane, "lock pane runs %s", qPrintable(tool));
    if (tool == QLatin1String("copyDesktop"))
        m_model->mirrorDesktop();
    else if (tool == QLatin1String("arrange"))
        m_model->arrangeUnplaced();
    else if (tool == QLatin1String("fullscreen"))
        showFullScreen();
}

void LockPane::showFullScreen()
{
    // Without a port there is nothing to show the preview, and the call has no effect. The target
    // screen may be null if the chosen display could not be matched.
    if (LockScreenPreviewPort* port = LockScreenPreviewPort::current())
        port->showFullScreen(m_model->visible(), m_env.theme, m_env.ticker, m_env.grid, qtScreenAt(m_previewScreen));
}

// Labels one entry of the display picker. Index 0 counts as the main display: a screen named "A"
// reads "A (main)" there and just "A" elsewhere. The names come from the list of layout displays,
// so an index beyond its end gives an empty label.
QString LockPane::screenLabel(int index)
{
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays();
    if (index < 0 || index >= displays.size())
        return {};
    const QString name = displays[index].name;
    if (index == 0)
        return L(QStringLiteral("lock.screen.main"), QStringLiteral("%@ (main)")).replace(QStringLiteral("%@"), name);
    return name;
}

// The picker calls this from its own handler, and refreshPreview() replaces the picker, so the
// refresh is queued. An unchanged index returns early and leaves the preview as it is.
void LockPane::setPreviewScreen(int index)
{
    if (m_previewScreen == index)
        return;
    m_previewScreen = index;
    scheduleRefresh();
}

void LockPane::refreshPreview()
{
    const QList<ScreenInfo> screens = ScreenProvider::current().screens();
    // The display row, with two displays or more.
    delete m_displayRow->layout();
    // Deleting the layout removed its items but not the widgets it arranged, so these go
    // separately. The layout has to go first, because a widget that still has one does not accept
    // another.
    for (QWidget* child : m_displayRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->deleteLater();
    if (screens.size() >= 2) {
        auto* row = new QHBoxLayout(m_displayRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(lockPaneText(L(QStringLiteral("lock.previewOn"), QStringLiteral("Preview on")), 11.5, QFont::DemiBold,
                                UI::ink(m_chrome, &Theme::textSecondary), m_displayRow));
        // The options are the indices as text, "0", "1" and so on. The label function and the
        // binding turn them back into numbers.
        QStringList options;
        for (int i = 0; i < screens.size(); ++i)
            options << QString::number(i);
        auto* picker = new SegmentedSelector(
            options, [](const QString& option) { return screenLabel(option.toInt()); },
            Binding<QString>{[this] { return QString::number(m_previewScreen); }, [this](const QString& v) { setPreviewScreen(v.toInt()); }},
            m_chrome, {}, {}, m_displayRow);
        picker->setObjectName(QStringLiteral("lockDisplayPicker"));
        row->addWidget(picker);
        row->addStretch(1);
        m_displayRow->show();
    } else {
        m_displayRow->hide();
    }

    // The editor on the first display, a read-only picture on any other.
    auto* frame = static_cast<LockPreviewFrame*>(m_previewHolder);
    // An index past the end, as after a display was unplugged, counts as the first display. With
    // m_previewScreen at 1 and one screen left, 1 < 1 is false and the editor comes back. The
    // stored index is kept.
    const bool other = m_previewScreen != 0 && m_previewScreen < screens.size();
    const QList<WidgetInstance> visible = m_model->visible();
    // The surface shows the list as it was when it was made, so it is replaced at each refresh and
    // not updated.
    if (m_readOnly) {
        m_readOnly->deleteLater();
        m_readOnly = nullptr;
    }
    LockScreenPreviewPort* port = LockScreenPreviewPort::current();
    // Surfaces are made by the port, so without one the editor is shown for other displays too.
    if (other && port) {
        const QRectF f = screens[m_previewScreen].frame;
        // The surface is configured from the model's design and not from the chosen screen. That
        // screen's frame only sets the proportions of the preview.
        const LockScreenSurfaceConfig config = LockPaneEditor::surfaceConfig(m_model->design());
        ViewEnvironment env;
        env.themeStore = m_env.theme;
        env.tickerReference = m_env.ticker;
        env.services = ApplicationTileServices::forPreviews();
        env.colorScheme = m_env.dark ? ColorScheme::dark : ColorScheme::light;
        env.snapshotMode = true;
        QWidget* surface = port->makeSurface(visible, config, env, m_model->context(), nullptr);
        surface->setObjectName(QStringLiteral("lockReadOnlyPreview"));
        // Prefers the display's model and falls back to its name if the model is empty. The list
        // cannot be empty here, since a valid other index needs at least two screens.
        const QString first = screens.first().model.isEmpty() ? screens.first().name : screens.first().model;
        QLabel* note = lockPaneText(L(QStringLiteral("lock.preview.readOnly"), QStringLiteral("Preview only. Arrange it on %@, the main display."))
                                    .replace(QStringLiteral("%@"), first),
                                11, QFont::DemiBold, Qt::white, surface);
        note->setStyleSheet(QStringLiteral("background: rgba(0,0,0,115); border-radius: 11px; padding: 5px 10px;"));
        note->adjustSize();
        note->move(10, 10);
        // The editor remains a child of the frame, so it has to be hidden or it would stay in view
        // beside the surface.
        m_editor->hide();
        m_readOnly = surface;
        // A display of 2560 by 1440 gives a ratio of about 1.78, so the frame becomes 333 high at
        // a width of 592.
        frame->setContent(surface, f.height() > 0 ? f.width() / f.height() : 1.6);
    } else {
        const QSizeF design = m_model->design();
        frame->setContent(m_editor, design.height() > 0 ? design.width() / design.height() : 1.6);
        m_editor->refresh();
    }

    // Must come before setTools(), which measures the row: a button hidden afterwards would leave
    // the row placed for its former width.
    const QStringList offered = offeredTools();
    for (auto it = m_toolButtons.cbegin(); it != m_toolButtons.cend(); ++it)
        it.value()->setVisible(offered.contains(it.key()));
    frame->setTools(m_tools);

    // A set of kinds, so two widgets of the same kind count once in the gallery.
    QSet<QString> placed;
    for (const WidgetInstance& i : visible)
        placed.insert(i.kind);
    m_gallery->setPlacedKinds(placed);
}

// Fills the inspector while no widget is selected: a hint that depends on whether anything is
// visible, and a badge for the kind of arrangement.
QWidget* LockPane::hintRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("lockHint"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    layout->addWidget(SymbolMark::atPoints(QStringLiteral("cursorarrow.click.2"), m_chrome.textSecondary.toQColor(), 11, row));
    const bool any = !m_model->visible().isEmpty();
    QLabel* text = lockPaneText(any ? L(QStringLiteral("lock.inspector.hint"),
                                    QStringLiteral("Drag a widget to move it, click it to change its size. The shaded areas stay clear for the clock and the password field."))
                                : L(QStringLiteral("lock.inspector.empty"), QStringLiteral("Nothing here yet. Pick a widget below.")),
                            11.5, QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), row, true);
    text->setObjectName(QStringLiteral("lockHintText"));
    layout->addWidget(text, 1);
    // An empty own arrangement means the lock screen follows the desktop, so no separate flag is
    // needed.
    const bool own = !m_model->ownArrangement().isEmpty();
    QLabel* badge = lockPaneText(own ? L(QStringLiteral("lock.mirror.ownShort"), QStringLiteral("Own arrangement"))
                                 : L(QStringLiteral("lock.mirror.short"), QStringLiteral("Follows your desktop")),
                             10.5, QFont::DemiBold, UI::ink(m_chrome, &Theme::textSecondary), row);
    badge->setObjectName(QStringLiteral("lockModeBadge"));
    // A style sheet takes the colour as four numbers, with alpha from 0 to 255. For an opaque text
    // colour, 0.06 becomes 15.
    const QColor fill = lockFaded(m_chrome.textPrimary.toQColor(), 0.06);
    badge->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 9px; padding: 3px 8px;")
                             .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alpha()));
    layout->addWidget(badge, 0, Qt::AlignVCenter);
    return row;
}

// Builds the inspector for the selected widget. Its buttons change the model and nothing in the
// card itself; the card is made again when the model's signals arrive.
QWidget* LockPane::sizeCard(const WidgetInstance& instance)
{
    // A stored widget can be of a kind the registry does not know. The card then shows the raw
    // kind and a plain square, and without a list of sizes there are no size chips, but the widget
    // can still be taken off.
    const WidgetDefinitionPtr d = WidgetRegistry::definition(instance.kind);
    const QString name = d ? d->metadata.displayName : instance.kind;
    const QString symbol = d ? d->metadata.symbol : QStringLiteral("square");
    const QColor tint = BadgePalette::color(instance.kind);
    const QList<WidgetSize> sizes = d ? LockPaneGeometry::sortedSizes(d->metadata.allowedSizes) : QList<WidgetSize>{};
    const WidgetSize current = LockScreenLayout::size(instance, m_model->context());

    // Filled in by lockPanelFrame(), which takes the pointer as its last argument and supplies the
    // layout the rows below are added to.
    QVBoxLayout* column = nullptr;
    QFrame* card = lockPanelFrame(QStringLiteral("lockSizeCard"), m_chrome.surfaceElevated.toQColor(),
                                  lockFaded(m_chrome.accent.toQColor(), 0.45), column);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* badge = new IconBadge({symbol, tint, 26, std::nullopt}, card);
    badge->setObjectName(QStringLiteral("lockSizeBadge"));
    badge->setProperty("qvSymbol", symbol);
    head->addWidget(badge);
    QLabel* title = lockPaneText(name, 13, QFont::DemiBold, UI::ink(m_chrome, &Theme::textPrimary), card);
    title->setObjectName(QStringLiteral("lockSizeTitle"));
    head->addWidget(title);
    head->addStretch(1);
    // The handlers keep a copy of the id. The instance passed in is a reference that need not live
    // as long as the card.
    const QUuid id = instance.id;
    auto* remove = new LockCapsuleButton(L(QStringLiteral("lock.remove"), QStringLiteral("Take off the lock screen")),
                                         QStringLiteral("minus.circle"),
                                         {m_chrome.textSecondary.toQColor(), Qt::transparent, Qt::transparent, 11, {4, 3, 4, 3}}, card);
    remove->setObjectName(QStringLiteral("lockTakeOff"));
    connect(remove, &QAbstractButton::clicked, this, [this, id] { m_model->takeOff(id); });
    head->addWidget(remove);
    QToolButton* close = lockCloseButton(QStringLiteral("lockSizeClose"), card);
    // Clearing the selection is what closes the card: the selection signal queues a refresh, which
    // then finds nothing selected and puts the hint in its place.
    connect(close, &QToolButton::clicked, this, [this] { m_model->select(std::nullopt); });
    head->addWidget(close);
    column->addLayout(head);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (WidgetSize size : sizes) {
        auto* chip = new LockSizeChip(size, size == current, tint, m_chrome, card);
        connect(chip, &QAbstractButton::clicked, this, [this, id, size] { m_model->chooseSize(id, size); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    if (const auto note = LockScreenPolicy::privacyNote(instance.kind)) {
        QLabel* line = lockPaneText(*note, 10.5, QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), card, true);
        line->setObjectName(QStringLiteral("lockSizeNote"));
        column->addWidget(line);
    }
    return card;
}

void LockPane::refreshInspector()
{
    // Refreshes run on their own pass, never inside a handler of this content.
    delete m_inspectorContent;
    const auto selected = m_model->selected();
    // One of the two is always made, so the inspector never stays empty after a refresh.
    QWidget* content = selected ? sizeCard(*selected) : hintRow();
    // Setting the parent hides the widget, so show() comes after it. The measuring is last, when
    // the content is in the layout and visible.
    content->setParent(m_inspector);
    m_inspectorLayout->addWidget(content);
    content->show();
    m_inspectorContent = content;
    remeasure(content, this);
}

void LockPane::refreshAddNote()
{
    // An empty note hides the label, so that it takes no room in the card.
    const QString note = m_model->addNote();
    m_addNote->setText(note);
    m_addNote->setVisible(!note.isEmpty());
}

// --- Privacy ---------------------------------------------------------------------------

QWidget* LockPane::buildPrivacy()
{
    // Makes just the card; refreshPrivacy() fills it during the constructor's first refresh.
    m_privacyCard = new ConfigCard(L(QStringLiteral("lock.privacy.title"), QStringLiteral("What a stranger could read")),
                                   QStringLiteral("eye.slash.fill"), std::nullopt, m_chrome);
    m_privacyCard->setObjectName(QStringLiteral("lockPrivacyCard"));
    return m_privacyCard;
}

void LockPane::refreshPrivacy()
{
    // Deleted at once, which must not happen inside a handler of one of the list's own switches or
    // buttons. Those change the model, and the rebuild reaches this point through the queued
    // refresh.
    delete m_privacyContent;
    m_privacyContent = privacyContent();
    m_privacyCard->addContent(m_privacyContent);
    m_privacyContent->show();
    remeasure(m_privacyContent, this);
}

// Lists the instances in two groups, readable and private, with a switch per row where one can
// have an effect, and three buttons that act on all of them.
QWidget* LockPane::privacyContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("lockPrivacy"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(lockPaneText(L(QStringLiteral("lock.privacy.short"),
                                 QStringLiteral("The time, the weather and the state of your computer say nothing about you and show up. Anything you "
                                                "wrote, copied or planned starts hidden.")),
                               11.5, QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), content, true));
    const QList<WidgetInstance> all = m_model->instances();
    // With nothing placed, the explanation and this line are the whole content; the groups and the
    // buttons for all widgets are left out.
    if (all.isEmpty()) {
        QLabel* empty = lockPaneText(L(QStringLiteral("lock.privacy.empty"), QStringLiteral("Place a few widgets and they will be listed here.")), 11,
                                 QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary, 0.8), content, true);
        empty->setObjectName(QStringLiteral("lockPrivacyEmpty"));
        column->addWidget(empty);
        return content;
    }

    // Builds one group as a tinted heading with a count and a row per widget. It captures by
    // reference, which holds because it is called only while this function runs.
    auto group = [&](const QString& name, const QString& title, const QString& symbol, const QColor& tint, const QList<WidgetInstance>& list) {
        auto* box = new QWidget(content);
        box->setObjectName(name);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->setContentsMargins(0, 2, 0, 2);
        head->setSpacing(5);
        head->addWidget(SymbolMark::atPoints(symbol, tint, 9, box));
        QLabel* t = lockPaneText(title, 10, QFont::Bold, tint, box);
        QFont f = t->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        t->setFont(f);
        t->setObjectName(name + QStringLiteral("Title"));
        head->addWidget(t);
        QLabel* count = lockPaneText(QString::number(list.size()), 9.5, QFont::Bold, lockFaded(tint, 0.9), box);
        count->setObjectName(name + QStringLiteral("Count"));
        const QColor capsule = lockFaded(tint, 0.16);
        count->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 7px; padding: 1px 5px;")
                                 .arg(capsule.red()).arg(capsule.green()).arg(capsule.blue()).arg(capsule.alpha()));
        head->addWidget(count);
        head->addStretch(1);
        rows->addLayout(head);
        for (const WidgetInstance& instance : list) {
            const bool shows = LockScreenPolicy::shows(instance);
            const bool never = LockScreenPolicy::neverShown(instance.kind);
            const auto note = LockScreenPolicy::privacyNote(instance.kind);
            // The note is shown for widgets that are hidden at present; a widget that shows gets a
            // row of one line.
            const bool noted = note && !shows;
            const WidgetDefinitionPtr d = WidgetRegistry::definition(instance.kind);
            auto* row = new QWidget(box);
            row->setObjectName(QStringLiteral("lockPrivacyRow:") + instance.kind);
            // The object name carries the kind, so two widgets of one kind share it. The instance
            // id tells their rows apart.
            row->setProperty("qvInstance", instance.id.toString());
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 3, 0, 3);
            line->setSpacing(10);
            // A note makes the text column higher than one line. Badge and switch then stay level
            // with the name at the top instead of moving to the middle of the block.
            const Qt::Alignment align = noted ? Qt::AlignTop : Qt::AlignVCenter;
            QColor color = BadgePalette::color(instance.kind);
            // A hidden widget gets a paler badge of the same hue: a saturation of 0.8 drops to
            // 0.32. A grey has the hue -1, which fromHsvF() accepts.
            if (!shows) {
                float h, s, v, a;
                color.getHsvF(&h, &s, &v, &a);
                color = QColor::fromHsvF(h, s * 0.4f, v, a);
            }
            line->addWidget(new IconBadge({d ? d->metadata.symbol : QStringLiteral("square"), color, 22, std::nullopt}, row), 0, align);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(1);
            QLabel* n = lockPaneText(d ? d->metadata.displayName : instance.kind, 11.5, QFont::DemiBold, UI::ink(m_chrome, &Theme::textPrimary), row);
            // As high as the badge of 22, so that the name is centred against it when the row is
            // aligned to the top.
            n->setMinimumHeight(22);
            texts->addWidget(n);
            if (noted)
                texts->addWidget(lockPaneText(*note, 10, QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), row, true));
            line->addLayout(texts, 1);
            // A kind that never shows gets no switch: none could turn it on.
            if (never) {
                rows->addWidget(row);
                continue;
            }
            line->addSpacing(8);
            const QUuid id = instance.id;
            LockPaneModel* model = m_model.get();
            // Looks the instance up by id at each read, since a copy taken now would keep its old
            // state after a change. If the widget has been removed in the meantime, the switch
            // reads as off.
            auto* toggle = new SettingsToggle(Binding<bool>{[model, id] {
                                                                for (const WidgetInstance& i : model->instances())
                                                                    if (i.id == id)
                                                                        return LockScreenPolicy::shows(i);
                                                                return false;
                                                            },
                                                            [model, id](const bool& on) { model->setShows(id, on); }},
                                              d ? d->metadata.displayName : instance.kind, std::nullopt, m_chrome, row);
            toggle->setObjectName(QStringLiteral("lockPrivacySwitch:") + instance.kind);
            line->addWidget(toggle, 0, align);
            rows->addWidget(row);
        }
        column->addWidget(box);
    };
    const QList<WidgetInstance> shown = m_model->shown();
    const QList<WidgetInstance> hidden = m_model->hidden();
    // An empty group is left out together with its heading. The readable widgets come first.
    if (!shown.isEmpty())
        group(QStringLiteral("lockPrivacyShown"), L(QStringLiteral("lock.privacy.group.shown"), QStringLiteral("A stranger can read these")),
              QStringLiteral("eye.fill"), kAmber, shown);
    if (!hidden.isEmpty())
        group(QStringLiteral("lockPrivacyHidden"), L(QStringLiteral("lock.privacy.group.hidden"), QStringLiteral("Kept private")),
              QStringLiteral("lock.fill"), kPrivateGreen, hidden);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const QColor primary = m_chrome.textPrimary.toQColor();
    const LockCapsuleButton::Look normal{lockFaded(primary, 0.85), lockFaded(primary, 0.06), Qt::transparent, 10.5, {9, 4, 9, 4}, 6};
    const LockCapsuleButton::Look risky{kWarning, lockFaded(primary, 0.06), lockFaded(kWarning, 0.35), 10.5, {9, 4, 9, 4}, 6};
    // The flag selects the warning colours, here for the one action that makes widgets readable.
    // The connection below copies each action, so the table may end with the function.
    const struct {
        const char* name;
        QString title;
        bool risky;
        std::function<void()> action;
    } table[] = {
        {"reset", L(QStringLiteral("lock.privacy.reset"), QStringLiteral("Safe defaults")), false, [this] { m_model->resetAll(); }},
        {"hideAll", L(QStringLiteral("lock.privacy.hideAll"), QStringLiteral("Hide all")), false, [this] { m_model->setAll(false); }},
        {"showAll", L(QStringLiteral("lock.privacy.showAll"), QStringLiteral("Show all")), true, [this] { m_model->setAll(true); }},
    };
    for (const auto& b : table) {
        auto* button = new LockCapsuleButton(b.title, {}, b.risky ? risky : normal, content);
        button->setObjectName(QStringLiteral("lockPrivacy:") + QString::fromLatin1(b.name));
        connect(button, &QAbstractButton::clicked, this, b.action);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(SymbolMark::atPoints(QStringLiteral("hand.raised.fill"), m_chrome.textSecondary.toQColor(), 10.5, content));
    QLabel* inert = lockPaneText(L(QStringLiteral("lock.privacy.inertShort"), QStringLiteral("Nothing here can be clicked")), 10.5, QFont::Normal,
                             UI::ink(m_chrome, &Theme::textSecondary), content);
    inert->setToolTip(L(QStringLiteral("lock.privacy.inert"),
                        QStringLiteral("Nothing on the lock screen can be clicked. A checkbox, a launcher or a note stays untouchable until "
                                       "the computer is unlocked.")));
    buttons->addWidget(inert);
    column->addLayout(buttons);

    // Counts the visible widgets and not all instances in the list above, so ones that do not show
    // do not bring up the message. At exactly the maximum it stays away.
    if (m_model->visible().size() > LockScreenSurfaceConfig::maxWidgets) {
        QLabel* many = lockPaneText(L(QStringLiteral("lock.privacy.tooMany"), QStringLiteral("Only the first %d fit on a lock screen, the rest stay off it."))
                                    .replace(QStringLiteral("%d"), Localization::locale().toString(LockScreenSurfaceConfig::maxWidgets)),
                                10.5, QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), content, true);
        many->setObjectName(QStringLiteral("lockPrivacyTooMany"));
        column->addWidget(many);
    }
    return content;
}

// --- Options ---------------------------------------------------------------------------

QWidget* LockPane::buildOptions()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* placement = new ConfigCard(L(QStringLiteral("lock.placement"), QStringLiteral("Placement")), QStringLiteral("square.grid.2x2"),
                                     std::nullopt, m_chrome, page);
    Preferences* prefs = &m_model->preferences();
    // Makes a switch for a preference that is on by default: a key that holds no bool reads as
    // true, until the first click stores a value. Both keys used here are among those the
    // constructor listens for, so a flip also refreshes the pane.
    auto preference = [prefs](const QString& key) {
        return Binding<bool>{[prefs, key] { return prefs->holdsBool(key) ? prefs->boolValue(key) : true; },
                             [prefs, key](const bool& on) { prefs->setValue(key, on); }};
    };
    auto* snap = new SettingsToggleRow(
        L(QStringLiteral("lock.snapToGrid"), QStringLiteral("Snap to grid")),
        L(QStringLiteral("lock.snapToGrid.help"),
          QStringLiteral("Widgets snap to a grid of one widget cell. Switch it off to put a widget anywhere the shaded areas leave free; it "
                         "still lines up with the ones next to it.")),
        preference(LockScreenContext::snapKey), true, m_chrome);
    snap->setObjectName(QStringLiteral("lockSnapRow"));
    placement->addContent(snap);
    auto* clear = new SettingsToggleRow(
        L(QStringLiteral("lock.keepClear"), QStringLiteral("Keep the clock and the login clear")),
        L(QStringLiteral("lock.keepClear.help"),
          QStringLiteral("Widgets stay out of the two shaded areas, where the lock screen shows the time and the password field. Switch it "
                         "off to place widgets anywhere on the screen.")),
        preference(LockScreenContext::keepClearKey), false, m_chrome);
    clear->setObjectName(QStringLiteral("lockKeepClearRow"));
    placement->addContent(clear);
    column->addWidget(placement);

    auto* limits = new ConfigCard(L(QStringLiteral("lock.limits.title"), QStringLiteral("What this rests on")), QStringLiteral("info.circle.fill"),
                                  std::nullopt, m_chrome, page);
    limits->setObjectName(QStringLiteral("lockLimitsCard"));
    QLabel* body = lockPaneText(L(QStringLiteral("lock.limits.body"),
                              QStringLiteral("No Linux screen locker lets another program draw over it. This arrangement is what the full-screen "
                                             "preview and the lock-screen pictures show.")),
                            11.5, QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), nullptr, true);
    body->setObjectName(QStringLiteral("lockLimitsBody"));
    limits->addContent(body);
    column->addWidget(limits);
    column->addWidget(buildMotion(page));
    return page;
}

// Compares with ==, which is exact here because whole numbers like 8 and 15 have exact values as
// double. A rate that matches none of the four gets the last text, the one for the full rate.
QString LockPane::motionNoteText(double fps)
{
    if (fps == 0)
        return L(QStringLiteral("lock.motion.note.off"),
                 QStringLiteral("Nothing redraws while the computer is locked. The cheapest setting, and the default."));
    if (fps == 8)
        return L(QStringLiteral("lock.motion.note.calm"),
                 QStringLiteral("Gentle motion at a fraction of the power. Enough for a drifting gradient or a sweeping second hand."));
    if (fps == 15)
        return L(QStringLiteral("lock.motion.note.mid"),
                 QStringLiteral("Visibly smoother, still modest. A reasonable choice on a computer that is plugged in."));
    if (fps == 30)
        return L(QStringLiteral("lock.motion.note.high"),
                 QStringLiteral("Smooth. On battery this is the setting you will notice at the end of a long day."));
    return L(QStringLiteral("lock.motion.note.full"),
             QStringLiteral("Each widget runs at its own full rate, the same as on your desktop. Best kept for a computer on mains power."));
}

// How often the widgets over the locked screen would redraw: still or one
// of four rates, the chosen rate's note, and the plain word that this
// desktop draws nothing there.
QWidget* LockPane::buildMotion(QWidget* page)
{
    auto* card = new ConfigCard(L(QStringLiteral("lock.motion"), QStringLiteral("Motion on the lock screen")),
                                QStringLiteral("speedometer"), std::nullopt, m_chrome, page);
    card->setObjectName(QStringLiteral("lockMotionCard"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    AppSettings* settings = m_env.settings;
    // One chip for each rate the settings offer, so the row follows that list. The rate 0 reads
    // "Still", and 15 reads "15 fps" with the number in the user's locale.
    for (const double fps : AppSettings::lockScreenFPSChoices()) {
        const QString title = fps == 0 ? L(QStringLiteral("lock.motion.off"), QStringLiteral("Still"))
                                       : L(QStringLiteral("lock.motion.fps"), QStringLiteral("%d fps"))
                                             .replace(QStringLiteral("%d"), Localization::locale().toString(int(fps)));
        // Made with a default look; the call to refreshMotion() at the end gives it its colours.
        auto* chip = new LockCapsuleButton(title, {}, {}, content);
        chip->setObjectName(QStringLiteral("lockMotion:%1").arg(int(fps)));
        // The exact rate is kept on the chip, so refreshMotion() can compare numbers and does not
        // have to parse the label.
        chip->setProperty("qvFps", fps);
        // Refreshes directly as well as through the settings' signal, so the chips are right even
        // if no signal comes. Without settings nothing is stored, and "Still" remains selected
        // whichever chip is clicked.
        connect(chip, &QAbstractButton::clicked, this, [this, settings, fps] {
            if (settings)
                settings->setLockScreenFPS(fps);
            refreshMotion();
        });
        chips->addWidget(chip);
        m_motionChips.append(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    m_motionNote = UI::label(QString(), UI::font(10.5), UI::ink(m_chrome, &Theme::textSecondary), content, true);
    m_motionNote->setObjectName(QStringLiteral("lockMotionNote"));
    column->addWidget(m_motionNote);
    auto* unavailable = new QHBoxLayout;
    unavailable->setSpacing(6);
    auto* mark = SymbolMark::atPoints(QStringLiteral("info.circle"), m_chrome.textSecondary.toQColor(), 10.5, content);
    // Updates the symbol's ink when the chrome changes, since it is given a plain colour and
    // refreshMotion() does not reach it.
    UI::followChrome(mark, [mark](const UI::ChromeChangeEvent& change) { mark->setInk(change.to().textSecondary.toQColor()); });
    unavailable->addWidget(mark, 0, Qt::AlignTop);
    QLabel* why = UI::label(L(QStringLiteral("lock.motion.unavailable"),
                              QStringLiteral("Unavailable here: this desktop does not let apps draw on its lock screen, so this "
                                             "choice changes nothing yet.")),
                            UI::font(10.5), UI::ink(m_chrome, &Theme::textSecondary), content, true);
    why->setObjectName(QStringLiteral("lockMotionUnavailable"));
    unavailable->addWidget(why, 1);
    column->addLayout(unavailable);
    card->addContent(content);
    // Keeps the chips in step when the rate is changed from somewhere else.
    if (settings)
        connect(settings, &AppSettings::lockScreenFPSChanged, this, &LockPane::refreshMotion);
    refreshMotion();
    return card;
}

// Restyles the chips and sets the note for the current rate. Nothing is rebuilt, so it can run
// inside a chip's own click handler. Without settings the rate counts as 0.
void LockPane::refreshMotion()
{
    const double fps = m_env.settings ? m_env.settings->lockScreenFPS() : 0;
    for (QAbstractButton* chip : std::as_const(m_motionChips)) {
        const bool selected = chip->property("qvFps").toDouble() == fps;
        LockCapsuleButton::Look look;
        look.text = selected ? QColor(Qt::white) : m_chrome.textSecondary.toQColor();
        look.fill = selected ? m_chrome.accent.toQColor() : lockFaded(m_chrome.textPrimary.toQColor(), 0.06);
        look.border = Qt::transparent;
        look.points = 11;
        look.padding = {10, 5, 10, 5};
        // The list holds its entries as the base class. The cast relies on buildMotion() being the
        // place that fills it, with capsule buttons alone.
        static_cast<LockCapsuleButton*>(chip)->setLook(look);
        // The selection is otherwise visible only by colour, so assistive tools get it as text.
        chip->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    }
    // The chrome callback is set up in the constructor before the note exists, hence the test.
    if (m_motionNote)
        m_motionNote->setText(motionNoteText(fps));
}

// Writes one debug line in which the parts are separated by spaces and each has the form name@x,y
// in screen coordinates, for example "arrange@412,230".
void LockPane::logGeometry()
{
    QStringList parts;
    // isVisible() is also false when a parent is hidden, so tools on a page that is not in front
    // are left out.
    for (auto it = m_toolButtons.cbegin(); it != m_toolButtons.cend(); ++it)
        if (it.value()->isVisible())
            parts << it.key() + QLatin1Char('@') + globalCentre(it.value());
    // False while the read-only picture stands in for the editor. A tile without a known centre is
    // skipped.
    if (m_editor->isVisible())
        for (const WidgetInstance& i : m_editor->instances())
            if (const auto c = m_editor->tileCentre(i.id))
                parts << QStringLiteral("tile:") + i.kind + QLatin1Char('@')
                             + QStringLiteral("%1,%2").arg(m_editor->mapToGlobal(c->toPoint()).x()).arg(m_editor->mapToGlobal(c->toPoint()).y());
    if (m_gallery->isVisible()) {
        for (const WidgetDefinitionPtr& d : m_gallery->entries())
            if (const QString& kind = d->metadata.kind; const auto r = m_gallery->tileRect(kind))
                parts << QStringLiteral("gallery:") + kind + QLatin1Char('@')
                             + QStringLiteral("%1,%2").arg(m_gallery->mapToGlobal(r->center()).x()).arg(m_gallery->mapToGlobal(r->center()).y());
        if (m_gallery->panel()) {
            for (LockSizeChip* chip : m_gallery->panel()->findChildren<LockSizeChip*>())
                parts << QStringLiteral("chip:") + rawValue(chip->size()) + QLatin1Char('@') + globalCentre(chip);
            if (m_gallery->addButton())
                parts << QStringLiteral("add@") + globalCentre(m_gallery->addButton());
        }
    }
    if (m_inspectorContent) {
        if (auto* off = m_inspectorContent->findChild<QWidget*>(QStringLiteral("lockTakeOff")))
            parts << QStringLiteral("takeoff@") + globalCentre(off);
        if (const auto selected = m_model->selected()) {
            // The pointer found is used as a yes or no: a size card with a privacy note adds
            // ":note" after the kind.
            const bool note = m_inspectorContent->findChild<QWidget*>(QStringLiteral("lockSizeNote"));
            parts << QStringLiteral("selected:") + selected->kind + (note ? QStringLiteral(":note") : QString()) + QLatin1Char('@')
                         + globalCentre(m_inspectorContent);
        }
    }
    if (m_tabs)
        for (Page p : LockPaneModel::pages())
            if (QWidget* t = m_tabs->tab(LockPaneModel::pageText(p))) {
                parts << QStringLiteral("tab:") + LockPaneModel::pageText(p) + QLatin1Char('@') + globalCentre(t);
                // The number of readable widgets goes in front of the tab's position, as in
                // "privacyCount:3@412,230".
                if (p == Page::privacy)
                    parts << QStringLiteral("privacyCount:%1@").arg(m_tabCount.value_or(0)) + globalCentre(t);
            }
    if (m_privacyContent && m_privacyContent->isVisible()) {
        for (QWidget* w : m_privacyContent->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            // Takes what follows the first colon, so "lockPrivacySwitch:notes" gives "notes". The
            // colon in both prefixes keeps the switches apart from the buttons for all widgets.
            if (name.startsWith(QLatin1String("lockPrivacySwitch:")))
                parts << QStringLiteral("switch:") + name.section(QLatin1Char(':'), 1) + QLatin1Char('@') + globalCentre(w);
            else if (name.startsWith(QLatin1String("lockPrivacy:")))
                parts << QStringLiteral("button:") + name.section(QLatin1Char(':'), 1) + QLatin1Char('@') + globalCentre(w);
        }
    }
    // Without noquote() the stream would put the text in quotation marks and escape characters in
    // it.
    qCDebug(lcLockPaneGeometry).noquote() << QStringLiteral("lock pane geometry ") + parts.join(QLatin1Char(' '));
}

} // namespace qv
