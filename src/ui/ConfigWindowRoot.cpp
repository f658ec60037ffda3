/*
 * Shows one settings section at a time and swaps the hosted page when the selection changes. Every
 * route, whether the constructor, a direct call or a notice, ends in select(), which records the
 * choice, drops the old page, builds a new one for a widget section and then signals. The last
 * selection and the detail context are statics shared by all instances, so a new window opens
 * where the previous one left off.
 */
#include "ConfigWindowRoot.h"

#include "model/NoticeHub.h"
#include "ui/detail/WidgetDetailModel.h"
#include "settings/Preferences.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcConfigRoot, "quorvane.ui")

namespace qv {

namespace {

ConfigSection& lastSelectionStore()
{
    static ConfigSection section = ConfigSection::widget(QStringLiteral("clock"));
    return section;
}

std::optional<WidgetDetailPane::Context>& detailContextStore()
{
    static std::optional<WidgetDetailPane::Context> context;
    return context;
}

} // namespace

// Read at the next select(); a page already on show keeps the context it was built with.
void ConfigWindowRoot::setDetailContext(std::optional<WidgetDetailPane::Context> context)
{
    detailContextStore() = context;
}

ConfigWindowRoot::ConfigWindowRoot(std::function<void()> onShowDesktop, std::optional<ConfigSection> initialSelection,
                                   QWidget* parent)
    : QWidget(parent)
    , m_onShowDesktop(std::move(onShowDesktop))
{
    setObjectName(QStringLiteral("ConfigWindowRoot"));
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    m_title->setFont(font);
    layout->addWidget(m_title);
    // Needs the layout and the title label from above, as select() uses both. Its signal fires
    // before anyone can have connected, so a creator reads selection() for the first section.
    select(initialSelection.value_or(lastSelection()));
    observeNotices();
    qCInfo(lcConfigRoot, "settings content shows %s%s", m_selection.kind == ConfigSection::Kind::widget ? "the widget " : "",
           qPrintable(m_selection.title()));
}

ConfigWindowRoot::~ConfigWindowRoot() = default;

ConfigSection ConfigWindowRoot::lastSelection() { return lastSelectionStore(); }

void ConfigWindowRoot::setLastSelection(const ConfigSection& section) { lastSelectionStore() = section; }

// Choosing the section already shown is not skipped: its page is torn down and built again.
void ConfigWindowRoot::select(const ConfigSection& section, std::optional<QUuid> instanceID)
{
    using Kind = ConfigSection::Kind;
    ConfigSection shown = section;
    // Only these two kinds write the preference, "look" for appearance and "layouts" for layouts;
    // other sections leave the stored page as it was.
    if (section.kind == Kind::appearance || section.kind == Kind::layouts) {
        Preferences::standard().setValue(QStringLiteral("quorvane.settings.page"),
                                         section.kind == Kind::appearance ? QStringLiteral("look")
                                                                          : QStringLiteral("layouts"));
    }
    m_selection = shown;
    // An id passed with a non-widget section is dropped, so focusedInstance() is empty there.
    m_instance = section.kind == Kind::widget ? instanceID : std::nullopt;
    setLastSelection(shown);
    m_title->setText(shown.title());
    // The call may come from a signal of the old page itself, so deletion waits for the event
    // loop. Hiding it at once takes it off the layout's space until then.
    if (m_pane) {
        m_pane->hide();
        m_pane->deleteLater();
        m_pane = nullptr;
    }
    m_title->setVisible(true);
    if (section.kind == Kind::widget && detailContextStore()) {
        auto* page = new WidgetDetailPane(section.widgetKind, *detailContextStore(), m_onShowDesktop, instanceID, true, this);
        m_pane = page;
        m_title->setVisible(false);
        const auto placed = page->model().placed();
        // The page has the last word on which tile it edits: the requested id gives way to the
        // placed one, or to none. Without a detail context the requested id stays.
        m_instance = placed ? std::optional<QUuid>(placed->id) : std::nullopt;
        if (placed)
            qCInfo(lcConfigRoot, "settings content edits a %s tile", qPrintable(section.widgetKind));
        else
            qCInfo(lcConfigRoot, "settings content shows the %s page", qPrintable(section.widgetKind));
        static_cast<QVBoxLayout*>(layout())->addWidget(m_pane, 1);
    }
    // Sent last, so that listeners find the selection, instance and page already in place.
    emit selectionChanged();
}

void ConfigWindowRoot::observeNotices()
{
    NoticeHub& hub = NoticeHub::shared();
    hub.observe(Notices::selectWidget, this, [this](const Notice& notice) {
        const QVariant kind = notice.userInfo.value(QStringLiteral("kind"));
        // Only a real string counts; a number is not converted, and the notice is ignored.
        if (kind.typeId() != QMetaType::QString)
            return;
        std::optional<QUuid> id;
        const QVariant raw = notice.userInfo.value(QStringLiteral("id"));
        if (raw.typeId() == QMetaType::QString) {
            // Malformed text such as "abc" parses to a null QUuid. The widget section still opens
            // then, just without a particular tile.
            const QUuid parsed(raw.toString());
            if (!parsed.isNull())
                id = parsed;
        }
        select(ConfigSection::widget(kind.toString()), id);
    });
    hub.observe(Notices::selectGlass, this, [this](const Notice&) { select(ConfigSection::of(ConfigSection::Kind::appearance)); });
    hub.observe(Notices::openLockScreen, this, [this](const Notice&) { select(ConfigSection::of(ConfigSection::Kind::lockScreen)); });
    hub.observe(Notices::openCustomWidgets, this, [this](const Notice&) { select(ConfigSection::of(ConfigSection::Kind::custom)); });
    hub.observe(Notices::openPane, this, [this](const Notice& notice) {
        // Text that names no section leaves the current one on show.
        if (const auto section = ConfigSection::fromText(Notices::text(notice.userInfo, QStringLiteral("pane"))))
            select(*section);
    });
}

} // namespace qv
