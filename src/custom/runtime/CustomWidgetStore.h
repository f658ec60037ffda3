#pragma once

#include "CustomWidgetHistory.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "model/CustomWidgetProvider.h"
#include "model/WidgetDefinition.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace qv {

class CustomWidgetRuntime;
class FileSync;

// The user's custom widgets, kept in "custom-widgets.json" in the data folder
// with their earlier versions and a bin in "custom-widgets.history.json". It
// is the registry's provider of the kinds "custom.<UUID>". Main thread only.
//
// The tile of a custom kind is made by the view factory installed with
// `setViewFactory`: the custom view area installs it once at start-up, before
// the first registry entry is made (beside registerBuiltInWidgetViews). Without
// one a custom kind has an empty tile factory and the host draws its missing
// view. A tile finds this store in `TileServices::customWidgets` and the live
// runtime in `TileServices::customRuntime` (live tiles and live captures only:
// a still picture, which has none, fetches nothing).
class CustomWidgetStore : public QObject, public CustomWidgetProvider {
    Q_OBJECT
public:
    static constexpr qint64 schema = 6;
    // Imports and the widget file are refused above these sizes.
    static constexpr qint64 maxImportBytes = 4 * 1024 * 1024;
    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

    enum class SaveResult { saved, failed, readOnly };

    struct ImportError {
        enum class Kind { invalid, unreadable };
        Kind kind = Kind::unreadable;
        std::optional<CustomWidgetIssue> issue; // with invalid
        bool operator==(const ImportError&) const = default;
    };

    struct Options {
        // Empty: "custom-widgets.json" in the data folder, followed across processes.
        QString filePath;
        // Only reads: no side file, no moving aside, no saves (captures).
        bool readOnly = false;
        std::function<QDateTime()> clock;
    };

    explicit CustomWidgetStore(Options options, QObject* parent = nullptr);
    CustomWidgetStore() : CustomWidgetStore(Options{}) {}
    ~CustomWidgetStore() override;

    static QString standardFile();

    const QList<CustomWidgetDefinition>& widgets() const { return m_widgets; }
    std::optional<CustomWidgetDefinition> definition(const QUuid& id) const;
    std::optional<CustomWidgetDefinition> definitionForKind(const QString& kind) const;
    // The widget whose name is `name` (exact first, then ignoring case).
    std::optional<CustomWidgetDefinition> definitionNamed(const QString& name) const;

    // CustomWidgetProvider
    std::shared_ptr<const WidgetDefinition> widgetDefinition(const QString& kind) override;
    bool isHealthy() const override { return m_healthy; }
    TileViewFactory missingView(const QString& kind) const override;

    int unreadableCount() const override { return m_unreadable; }
    // True while the file is of a newer format than this program writes.
    bool isReadOnly() const { return m_readOnly; }
    QString filePath() const { return m_file; }
    QString historyPath() const;
    const CustomWidgetHistory& history() const { return m_history; }

    CustomWidgetDefinition add(const CustomWidgetDefinition& definition, SaveResult* result = nullptr);
    SaveResult update(const CustomWidgetDefinition& definition);
    SaveResult remove(const QUuid& id);
    std::optional<CustomWidgetDefinition> duplicate(const QUuid& id);
    std::variant<CustomWidgetDefinition, ImportError> importWidget(const QString& path);
    QList<CustomWidgetHistory::Version> versions(const QUuid& id) const;
    std::optional<CustomWidgetDefinition> restore(const CustomWidgetHistory::Version& version);
    std::optional<CustomWidgetDefinition> restoreDeleted(const CustomWidgetHistory::Version& version);

    // Reads the file again (another process wrote it, a whole setup was imported).
    void reload();

    // The runtime told when a widget is removed, so its histories go too.
    void setRuntime(CustomWidgetRuntime* runtime) { m_runtime = runtime; }
    // Makes the tile view of a custom kind; see the class comment.
    using ViewFactory = std::function<TileViewFactory(const QString& kind)>;
    static void setViewFactory(ViewFactory factory);

    static QString nextCopyName(const QString& name, const QStringList& taken);

signals:
    void widgetsChanged();
    void historyChanged();
    // The number of widgets the file holds that could not be read changed.
    void unreadableChanged();

private:
    void load();
    SaveResult save();
    void saveHistory();
    std::shared_ptr<const WidgetDefinition> makeWidgetDefinition(const CustomWidgetDefinition& definition) const;
    QDateTime now() const;

    Options m_options;
    QString m_file;
    QList<CustomWidgetDefinition> m_widgets;
    CustomWidgetHistory m_history;
    QHash<QString, std::shared_ptr<const WidgetDefinition>> m_cache;
    bool m_healthy = true;
    bool m_readOnly = false;
    int m_unreadable = 0;
    CustomWidgetRuntime* m_runtime = nullptr;
    std::unique_ptr<FileSync> m_sync;
};

} // namespace qv
