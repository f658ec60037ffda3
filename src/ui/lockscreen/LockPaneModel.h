#pragma once

#include "model/LockScreenContext.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class GridStore;
class Preferences;

// What the Lock Screen pane shows and does, without any view: the page, the
// lists it derives from the arrangement on every read, the selection and every
// action of its cards. All changes go through the grid store, one instance at
// a time; the pane's preferences go to the given preferences.
class LockPaneModel : public QObject {
    Q_OBJECT
public:
    enum class Page { arrange, privacy, options };
    static inline const QString pageKey = QStringLiteral("quorvane.lock.page");

    // Exactly "arrange", "privacy" or "options"; any other text names none.
    static std::optional<Page> pageFromText(const QString& text);
    static QString pageText(Page page);
    static const QList<Page>& pages();
    // In the window the stored page; in a picture the forced one when given.
    // A stored text that names no page reads as arrange.
    static Page resolvePage(bool embedInScroll, std::optional<Page> snapshotPage, const QString& stored);

    // Answers the screens, the placement preferences and the kinds' sizes, read fresh.
    using ContextSource = std::function<LockScreenContext()>;

    LockPaneModel(GridStore& grid, Preferences& preferences, ContextSource context = &LockScreenContext::current,
                  QObject* parent = nullptr);

    GridStore& grid() const { return m_grid; }
    Preferences& preferences() const { return m_preferences; }
    LockScreenContext context() const { return m_context(); }
    // The first screen's size, 1440×900 without one.
    QSizeF design() const;

    // The stored page text resolved; choosing writes it at once.
    Page storedPage() const;
    void choosePage(Page page);

    // --- Lists, in arrangement order -------------------------------------------
    QList<WidgetInstance> instances() const;
    // Shown on the lock screen and with a stored or inherited position.
    QList<WidgetInstance> visible() const;
    // Shown, and missing the key "lockX" or "lockY".
    QList<WidgetInstance> inheriting() const;
    // Shown, and carrying both keys.
    QList<WidgetInstance> ownArrangement() const;
    QList<WidgetInstance> shown() const;
    QList<WidgetInstance> hidden() const;
    int shownCount() const;

    // Tools over the preview.
    bool offersMirror() const; // a desktop instance has its own position
    bool offersArrange() const { return !inheriting().isEmpty(); }

    // --- Selection ---------------------------------------------------------------
    std::optional<QUuid> selection() const { return m_selection; }
    void select(std::optional<QUuid> id);
    // The selected instance when it is still in the arrangement.
    std::optional<WidgetInstance> selected() const;

    // --- Actions -----------------------------------------------------------------
    void writeCentre(const QUuid& id, const QPointF& centre);
    // Desktop instances follow their desktop places again; lock-only ones keep theirs.
    void mirrorDesktop();
    void arrangeUnplaced();
    // Stores the lock size, then moves the tile to the nearest free spot for it.
    void chooseSize(const QUuid& id, WidgetSize size);
    void resettle(const QUuid& id);
    // A lock-only instance goes; any other is hidden and loses its position.
    void takeOff(const QUuid& id);

    enum class AddOutcome { placedNew, placedReused, refused, noRoom, noRoomReused };
    AddOutcome add(const QString& kind, WidgetSize size);
    // Finds a free spot next to the placed tiles, stores and selects it.
    bool place(const WidgetInstance& instance);
    // The add card's note after the last add ("No room left…"), empty otherwise.
    QString addNote() const { return m_addNote; }

    // Privacy.
    void setShows(const QUuid& id, bool shows);
    void resetAll();
    void setAll(bool shows);

    // The lock-screen keys an instance carries are removed by these.
    static void removePosition(WidgetSettings& settings);

signals:
    void selectionChanged();
    void addNoteChanged();

private:
    void setAddNote(const QString& note);

    GridStore& m_grid;
    Preferences& m_preferences;
    ContextSource m_context;
    std::optional<QUuid> m_selection;
    QString m_addNote;
};

} // namespace qv
