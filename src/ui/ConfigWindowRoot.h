#pragma once

#include "ConfigSection.h"
#include "model/WidgetDefinition.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace qv {
class IconBadge;
}

namespace qv {

// The content of the settings window: names the section shown and, for a
// widget section, hosts that kind's settings view over one placed instance.
// It follows the navigation notices while it exists.
class ConfigWindowRoot : public QWidget {
    Q_OBJECT
public:
    explicit ConfigWindowRoot(std::function<void()> onShowDesktop = {},
                              std::optional<ConfigSection> initialSelection = std::nullopt,
                              QWidget* parent = nullptr);
    ~ConfigWindowRoot() override;

    // Finds the instance a widget section edits (the given one, else the first
    // placed of that kind) and binds to it; nothing when none is placed. The
    // application fills it at start-up: the instances live above this layer.
    struct BoundInstance {
        QUuid id;
        WidgetInstanceBinding binding;
    };
    using InstanceBinder = std::function<std::optional<BoundInstance>(const QString& kind, std::optional<QUuid> id)>;
    static void setInstanceBinder(InstanceBinder binder);

    // The section shown last; the widget section of "clock" at first.
    static ConfigSection lastSelection();
    static void setLastSelection(const ConfigSection& section);

    // Shows a section and remembers it; appearance and layouts are pages of
    // the general section ("quorvane.settings.page").
    void select(const ConfigSection& section, std::optional<QUuid> instanceID = std::nullopt);
    ConfigSection selection() const { return m_selection; }
    std::optional<QUuid> focusedInstance() const { return m_instance; }

signals:
    void selectionChanged();

private:
    static constexpr qreal kTitleBadgeSize = 37;
    void observeNotices();
    void showBadge(const ConfigSection& section);

    std::function<void()> m_onShowDesktop;
    ConfigSection m_selection;
    std::optional<QUuid> m_instance;
    QLabel* m_title = nullptr;
    IconBadge* m_badge = nullptr; // the kind's badge beside a widget section's title
    QWidget* m_pane = nullptr;
};

} // namespace qv
