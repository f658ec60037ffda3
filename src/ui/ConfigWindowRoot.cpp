#include "ConfigWindowRoot.h"

#include "model/NoticeHub.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "ui/kit/UIStyle.h"

#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"

#include <QHBoxLayout>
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

ConfigWindowRoot::InstanceBinder& binderStore()
{
    static ConfigWindowRoot::InstanceBinder binder;
    return binder;
}

} // namespace

void ConfigWindowRoot::setInstanceBinder(InstanceBinder binder) { binderStore() = std::move(binder); }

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
    m_badge = new IconBadge({}, this);
    m_badge->setObjectName(QStringLiteral("sectionBadge"));
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    header->addWidget(m_badge);
    header->addWidget(m_title);
    header->addStretch(1);
    layout->addLayout(header);
    select(initialSelection.value_or(lastSelection()));
    observeNotices();
    qCInfo(lcConfigRoot, "settings content shows %s%s", m_selection.kind == ConfigSection::Kind::widget ? "the widget " : "",
           qPrintable(m_selection.title()));
}

ConfigWindowRoot::~ConfigWindowRoot() = default;

ConfigSection ConfigWindowRoot::lastSelection() { return lastSelectionStore(); }

void ConfigWindowRoot::setLastSelection(const ConfigSection& section) { lastSelectionStore() = section; }

void ConfigWindowRoot::select(const ConfigSection& section, std::optional<QUuid> instanceID)
{
    using Kind = ConfigSection::Kind;
    ConfigSection shown = section;
    if (section.kind == Kind::appearance || section.kind == Kind::layouts) {
        Preferences::standard().setValue(QStringLiteral("quorvane.settings.page"),
                                         section.kind == Kind::appearance ? QStringLiteral("look")
                                                                          : QStringLiteral("layouts"));
    }
    m_selection = shown;
    m_instance = section.kind == Kind::widget ? instanceID : std::nullopt;
    setLastSelection(shown);
    m_title->setText(shown.title());
    showBadge(shown);
    if (m_pane) {
        m_pane->hide();
        m_pane->deleteLater();
        m_pane = nullptr;
    }
    if (section.kind == Kind::widget && binderStore()) {
        const WidgetDefinitionPtr definition = WidgetRegistry::definition(section.widgetKind);
        if (definition && definition->makeSettingsView) {
            if (const auto bound = binderStore()(section.widgetKind, instanceID)) {
                m_instance = bound->id;
                m_pane = definition->makeSettingsView(bound->binding);
            }
        }
        if (m_pane) {
            qCInfo(lcConfigRoot, "settings content edits a %s tile", qPrintable(section.widgetKind));
            m_pane->setParent(this);
            // Native controls inside (fields, lists) take the chrome's colours too.
            UI::applyChrome(m_pane, Theme::appChrome());
            static_cast<QVBoxLayout*>(layout())->addWidget(m_pane, 1);
        }
    }
    emit selectionChanged();
}

void ConfigWindowRoot::showBadge(const ConfigSection& section)
{
    if (section.kind != ConfigSection::Kind::widget) {
        m_badge->hide();
        return;
    }
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(section.widgetKind);
    const QString symbol = definition ? definition->metadata.symbol : QString();
    m_badge->setSpec({symbol, BadgePalette::color(section.widgetKind), kTitleBadgeSize, section.widgetKind});
    m_badge->show();
}

void ConfigWindowRoot::observeNotices()
{
    NoticeHub& hub = NoticeHub::shared();
    hub.observe(Notices::selectWidget, this, [this](const Notice& notice) {
        const QVariant kind = notice.userInfo.value(QStringLiteral("kind"));
        if (kind.typeId() != QMetaType::QString)
            return;
        std::optional<QUuid> id;
        const QVariant raw = notice.userInfo.value(QStringLiteral("id"));
        if (raw.typeId() == QMetaType::QString) {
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
        if (const auto section = ConfigSection::fromText(Notices::text(notice.userInfo, QStringLiteral("pane"))))
            select(*section);
    });
}

} // namespace qv
