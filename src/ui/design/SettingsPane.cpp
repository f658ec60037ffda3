/*
 * Stacks a header, a divider and one settings page at a time. A tab click only tells the model;
 * the model's pageChanged signal then leads to showPage(), which marks the tab and swaps in a new
 * page and scroll area. In the live window, logPlaces() writes the screen positions of the main
 * controls after the pane appears, the page or banner changes, or a row on the More page comes or
 * goes.
 */
#include "SettingsPane.h"

#include "CustomAIBanner.h"

#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/PaneTabBar.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include "MoreSettingsView.h"
#include "ui/notices/BoxfairRating.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSettingsPane, "quorvane.ui")

namespace qv {

namespace {

// The factory lives in a function-local static, so it is ready at first use whatever the start-up
// order, and all panes share it. Returning a reference lets the setter replace it in place.
SettingsPane::RatingPromptFactory& ratingPromptSlot()
{
    // The rating card draws itself only while a rating is due.
    static SettingsPane::RatingPromptFactory factory = [](const Theme& chrome) { return new BoxfairRatingPrompt(chrome); };
    return factory;
}

} // namespace

// The constructor asks for the factory once, so a change reaches only panes built afterwards. An
// empty function is allowed and is tested before the call.
void SettingsPane::setRatingPromptFactory(RatingPromptFactory factory) { ratingPromptSlot() = std::move(factory); }

// Without a settings store the model works on Preferences::standard(). The closing showPage() call
// builds the first page directly, without waiting for a change signal.
SettingsPane::SettingsPane(const GeneralEnvironment& environment, const Theme& chrome, bool embedInScroll,
                           std::optional<SettingsPage> snapshotPage, QWidget* parent)
    : QWidget(parent)
    , m_env(environment)
    , m_chrome(chrome)
    , m_embedInScroll(embedInScroll)
    , m_model(new SettingsPaneModel(environment.settings ? environment.settings->preferences() : Preferences::standard(),
                                    embedInScroll, snapshotPage, this))
{
    setObjectName(QStringLiteral("settingsPane"));
    UI::applyChrome(this, chrome);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 24, 24, 16);
    headerColumn->setSpacing(12);
    headerColumn->addWidget(new PaneHeader(L(QStringLiteral("sidebar.settings"), QStringLiteral("Settings & Design")),
                                           std::nullopt, std::nullopt, std::nullopt, chrome));
    // Hidden parts of the header take no room and no spacing.
    if (ratingPromptSlot())
        if (QWidget* rating = ratingPromptSlot()(chrome)) {
            // Reached only if a factory is set and returned a widget; a null result leaves the
            // slot empty.
            rating->setObjectName(QStringLiteral("ratingPrompt"));
            headerColumn->addWidget(rating);
        }
    m_banner = new CustomAIBanner(m_model->preferences(), chrome, header);
    headerColumn->addWidget(m_banner);
    QList<PaneTabBar::Tab> tabs;
    for (const SettingsPaneModel::Tab& t : SettingsPaneModel::tabs())
        tabs.append({t.id, t.title, t.symbol, std::nullopt});
    // The bar is created with an empty selection; showPage() marks the right tab at the end of the
    // constructor.
    m_tabs = new PaneTabBar(tabs, QString(), [this](const QString& id) { m_model->select(id); }, chrome);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    headerColumn->addWidget(m_tabs, 0, Qt::AlignLeft);
    // At most the page width, centred like the page below.
    header->setMaximumWidth(PageWidth::maximum);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column->addWidget(header, 0, Qt::AlignHCenter);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    UI::styleWithChrome(divider, chrome, [](const Theme& c) {
        return QStringLiteral("background: %1; border: none;").arg(c.separator.toQColor().name(QColor::HexArgb));
    });
    // A page made later (another tab) comes in the chrome shown then.
    UI::followChrome(this, m_chrome);
    m_column->addWidget(divider);

    connect(m_model, &SettingsPaneModel::pageChanged, this, &SettingsPane::showPage);
    connect(m_model, &SettingsPaneModel::bannerChanged, this, [this] {
        // A hidden pane can skip this, because showEvent() logs once it appears.
        if (isVisible())
            logPlaces();
    });
    showPage();
}

void SettingsPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    logPlaces();
}

void SettingsPane::logPlaces()
{
    if (!m_embedInScroll)
        return;
    // The wait gives layouts time to settle before positions are read. The pane may be hidden
    // meanwhile, so visibility is tested again, and the controls are looked up inside the callback
    // so that a page swapped during the wait is not used. Each call starts its own timer, so two
    // quick calls log twice.
    QTimer::singleShot(300, this, [self = QPointer<SettingsPane>(this)] {
        if (!self || !self->isVisible())
            return;
        QList<std::pair<QString, QWidget*>> controls;
        for (const SettingsPage p : SettingsPages::all())
            controls.append({QStringLiteral("tab_") + SettingsPages::raw(p), self->m_tabs->tab(SettingsPages::raw(p))});
        controls.append({QStringLiteral("bannerTitle"), self->m_banner->findChild<QWidget*>(QStringLiteral("bannerTitle"))});
        controls.append({QStringLiteral("bannerClose"), self->m_banner->closeButton()});
        // The cast gives null for any other page, which leaves only the tabs and the banner in the
        // list.
        if (auto* more = qobject_cast<MoreSettingsView*>(self->m_view.data())) {
            for (const QString& o : MoreSettings::frameOptions())
                controls.append({QStringLiteral("frame_") + o, more->frame()->button(o)});
            for (const QString& o : MoreSettings::colourOptions())
                controls.append({QStringLiteral("frameColour_") + o, more->frameColour()->button(o)});
            if (auto* links = more->findChild<SettingsToggleRow*>(QStringLiteral("allowLinks")))
                controls.append({QStringLiteral("allowLinks"), links->toggle()});
            if (auto* agent = more->findChild<SettingsToggleRow*>(QStringLiteral("agentMode")))
                controls.append({QStringLiteral("agentMode"), agent->toggle()});
            controls.append({QStringLiteral("agentRestartNow"), more->findChild<QWidget*>(QStringLiteral("agentRestartNow"))});
        }
        for (const auto& [name, control] : controls) {
            // Lookups above may put null in the list, for example when the restart button does not
            // exist, so null is filtered here together with controls not on screen.
            if (!control || !control->isVisible())
                continue;
            // A 40 by 20 control whose top left corner is at 100, 200 on screen has its integer
            // centre at 19, 9 and is logged at 119 209.
            const QPoint centre = control->mapToGlobal(control->rect().center());
            qCInfo(lcSettingsPane, "design control %s at %d %d", qPrintable(name), centre.x(), centre.y());
        }
    });
}

void SettingsPane::select(SettingsPage page) { m_model->select(page); }

// Null when the shown page is not a GeneralPane, so callers must check.
GeneralPane* SettingsPane::half() const { return qobject_cast<GeneralPane*>(m_view.data()); }

void SettingsPane::showPage()
{
    const SettingsPage page = m_model->page();
    // Set before the early return, so the tab mark is put right even when the page stays the same.
    m_tabs->setSelected(SettingsPages::raw(page));
    // m_page starts as Look, so testing m_scroll too is what lets the first call build the Look
    // page.
    if (m_scroll && page == m_page)
        return;
    m_page = page;
    // A fresh page and scroll area, so the new page starts at its top.
    if (m_scroll) {
        m_column->removeWidget(m_scroll);
        m_scroll->hide(); // its views leave the screen now, before the new page shows
        // Deletion waits for the event loop, so a handler of the old page that is still running
        // can finish.
        m_scroll->deleteLater();
    }
    // The live flag is passed on as the context's lazy member.
    QWidget* view = makeSettingsPage(page, {m_env, m_chrome, m_embedInScroll});
    auto* padded = new QWidget;
    auto* padding = new QVBoxLayout(padded);
    padding->setContentsMargins(24, 24, 24, 24);
    padding->addWidget(view);
    // m_view is a QPointer, so it turns null by itself if the page is destroyed.
    m_view = view;
    if (auto* more = qobject_cast<MoreSettingsView*>(view))
        connect(more, &MoreSettingsView::placesChanged, this, &SettingsPane::logPlaces);
    m_scroll = new PaneScroll(m_embedInScroll, padded, this);
    m_column->addWidget(m_scroll, 1);
    // During construction the pane is not visible yet, and showEvent() does the logging later.
    if (isVisible())
        logPlaces();
}

} // namespace qv
