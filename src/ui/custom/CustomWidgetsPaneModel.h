#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/runtime/CustomWidgetHistory.h"
#include "settings/AnimationPace.h"
#include "settings/EnergyMode.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

class CustomWidgetStore;
class GridStore;

// The Custom Widgets page without its views: which section is open, which
// widget is edited or about to be deleted, the problem shown, and every flow
// that writes (always through the custom widget store and the grid store).
class CustomWidgetsPaneModel : public QObject {
    Q_OBJECT
public:
    enum class Page { templates, assistant, parts };
    static std::optional<Page> pageFromRaw(const QString& raw);

    struct Problem {
        QString title;
        QString message;
        bool operator==(const Problem&) const = default;
    };

    struct AddState {
        bool enabled = true;
        qreal opacity = 1;
        QString tooltip;
        bool operator==(const AddState&) const = default;
    };

    struct MenuEntry {
        enum class Action { duplicate, exportFile, restore, removeFromDesktop, remove };
        Action action = Action::duplicate;
        QString title;
        QString symbol;
        bool destructive = false;
        std::optional<CustomWidgetHistory::Version> version;
    };

    // The store and grid may be null (a page with nothing to show); the
    // environment switches are read once, here.
    CustomWidgetsPaneModel(CustomWidgetStore* store, GridStore* grid, bool embedInScroll, QObject* parent = nullptr);

    CustomWidgetStore* store() const { return m_store; }
    GridStore* grid() const { return m_grid; }
    bool embedInScroll() const { return m_embed; }

    QList<CustomWidgetDefinition> widgets() const;
    QList<CustomWidgetHistory::Version> deleted() const;
    int unreadableCount() const;
    // The notice under the hero: the count put in, or empty for none.
    QString unreadableNotice() const;

    // Sections.
    std::optional<Page> openSection() const;
    std::optional<Page> openSectionState() const { return m_section; }
    void toggleSection(Page page);
    bool showsDeleted() const { return m_showsDeleted; }
    void toggleDeleted();

    // The one road for a new widget: cleaned, stored, then opened.
    std::optional<CustomWidgetDefinition> addAndEdit(const CustomWidgetDefinition& definition);
    const std::optional<CustomWidgetDefinition>& editing() const { return m_editing; }
    void edit(const CustomWidgetDefinition& definition);
    // Opens the stored widget asked for (nothing for an id no longer stored)
    // and clears the request.
    void handleEditRequest(std::optional<QUuid>& request);
    void save(const CustomWidgetDefinition& definition);
    void cancelEdit();

    const std::optional<CustomWidgetDefinition>& deleting() const { return m_deleting; }
    void askDelete(const CustomWidgetDefinition& definition);
    // The question, with the whole name; the message, "once" or "%d times" on the desktop.
    QString deleteTitle() const;
    QString deleteMessage() const;
    static QString deleteMessage(int placed);
    void confirmDelete();
    void cancelDelete();

    const std::optional<Problem>& problem() const { return m_problem; }
    void clearProblem();

    // Files: the path comes from the page's chooser.
    void importFrom(const QString& path);
    bool exportTo(const CustomWidgetDefinition& definition, const QString& path);
    static bool hasHeaders(const CustomWidgetDefinition& definition);
    // The save panel's message: the headers note when any source has one, else none.
    static QString exportPanelMessage(const CustomWidgetDefinition& definition);

    // Cards.
    int placedCount(const CustomWidgetDefinition& definition) const;
    static int elementCount(const CustomWidgetDefinition& definition);
    static QString subtitle(const CustomWidgetDefinition& definition, int placed);
    static AddState addRules(int placed, int limit, bool renderable);
    AddState addState(const CustomWidgetDefinition& definition) const;
    void addToDesktop(const CustomWidgetDefinition& definition);
    void removeFromDesktop(const CustomWidgetDefinition& definition);
    QList<CustomWidgetHistory::Version> cardVersions(const QUuid& id) const;
    static QList<MenuEntry> menuFor(const QList<CustomWidgetHistory::Version>& versions, int placed, const QDateTime& now);
    QList<MenuEntry> menu(const CustomWidgetDefinition& definition, const QDateTime& now) const;
    // Runs a menu entry but Export…, which needs the chooser.
    void run(const MenuEntry& entry, const CustomWidgetDefinition& definition);

    // The page's short date: the time on the same local day, else day, month and time.
    static QString when(const QDateTime& date, const QDateTime& now);

    // Previews.
    static QSizeF naturalTileSize(WidgetSize size);
    // The factor a tile of `tile` is drawn at in a box, within [0, 1].
    static qreal fit(const QSizeF& box, const QSizeF& tile);
    static AnimationPace pace(bool animated, bool windowVisible, EnergyMode mode);

signals:
    void widgetsChanged();
    void editingChanged();
    void deletingChanged();
    void problemChanged();
    void sectionChanged();
    void deletedToggled();
    void unreadableChanged();

private:
    void setProblem(const QString& title, const QString& message);

    CustomWidgetStore* m_store;
    GridStore* m_grid;
    bool m_embed;
    std::optional<Page> m_section;
    std::optional<Page> m_forcedSection;
    bool m_showsDeleted = false;
    std::optional<CustomWidgetDefinition> m_editing;
    std::optional<CustomWidgetDefinition> m_deleting;
    std::optional<Problem> m_problem;
};

} // namespace qv
