#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/runtime/CustomWidgetReads.h"
#include "custom/values/CustomValueBag.h"
#include "custom/view/CustomRowsView.h"
#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class CustomStores;
class CustomWidgetRuntime;
class DrawnButtonAreas;
struct CustomTaps;
namespace CustomLists {
struct Memo;
}
class CustomWidgetStore;
class WidgetNotice;
class WidgetWaiting;

// What the editor, the test bench and films hand down.
struct CustomRenderContext {
    std::optional<CustomWidgetDefinition> customWidgetDraft;
    std::optional<CustomValueBag> customLabValues;
    std::optional<int> customFilmRows;
    bool customEditorCanvas = false;
    std::function<void(int row, const QRectF& bounds)> canvasReport;
    // The canvas area of each free row, by the row's drawn index.
    std::function<void(int row, const QRectF& bounds)> canvasAreaReport;
    // Draws what the runtime holds for the widget's sources and asks none of
    // them itself (the editor's preview: an address being typed is never asked).
    bool customHeldSourcesOnly = false;
};

// The tile of one custom widget kind at one size: its rows fitted to the
// tile with the values of the moment, or its deleted, empty, failure or
// loading state. In pictures it draws sample values and fetches nothing.
class CustomWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    // Where the tile finds its widget and live data; the custom store's
    // factory fills it.
    struct Sources {
        std::function<std::optional<CustomWidgetDefinition>(const QString& kind)> definition;
        CustomWidgetRuntime* runtime = nullptr;
        CustomWidgetStore* store = nullptr; // a change of its widgets redraws the tile
        CustomStores* stores = nullptr;     // counters, choices, timers, variables the controls change
    };
    using RenderContext = CustomRenderContext;
    enum class State { gone, empty, failure, loading, rows };

    CustomWidgetView(QString kind, WidgetSize size, const ViewEnvironment& environment, Sources sources,
                     CustomRenderContext context = CustomRenderContext(), QWidget* parent = nullptr);
    ~CustomWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;
    // A new draft or report hook (the editor's preview), laid out at once.
    void setRenderContext(CustomRenderContext context);

    std::optional<CustomWidgetDefinition> definition() const;
    State state() const { return m_state; }
    QString stateMessage() const { return m_message; }
    const QString& kind() const { return m_kind; }

    // The values completed for a still picture: each choice at its first
    // option, each timer running with 754 s or 0.66 of its length left.
    static CustomValueBag pictured(CustomValueBag bag, const CustomWidgetDefinition& definition);
    static QColor accentColor(const CustomWidgetDefinition& definition, const Theme& theme, bool uniformColors);
    // A local picture read safely: a regular file after resolving links, at
    // most 32 MiB, decoded within 256 MiB; none otherwise.
    static std::optional<QImage> readLocalPicture(const QString& path);
    static constexpr qint64 maxPictureBytes = 32LL * 1024 * 1024;

    // Lays the tile out again (a store change, a new size or environment).
    void relayout();
    // A tick or a change of live data: the tile refreshes its sources and is
    // laid out again only when a value it shows changed.
    void refresh();
    // How many times the tile was laid out (tests).
    int layouts() const { return m_layouts; }
    // The titles of the buttons laid out now that do not show whole (cut to
    // fit beside what shares their row), as they read in full.
    QStringList cutButtonLabels() const;

    // Whether what the tile shows may move (a value's glide, a carousel's
    // turn): only at the smooth pace, with reduce motion off, never in a
    // picture. Every motion of a custom tile asks this one gate.
    bool allowsMotion() const;
    // Where the elements' moving values are kept (tests drive its clock).
    kit::Motion& motion() { return m_motion; }

    // The own-click areas over the controls laid out now, by part id.
    QList<QWidget*> clickAreas() const;
    // The areas over the lists that take wheel steps now.
    QList<QWidget*> scrollAreas() const;
    // The first entry a list of this tile was scrolled to (0 when never).
    qsizetype scrolled(const QUuid& element) const { return m_scrolled.value(element, 0); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool picture() const;
    QDateTime now() const;
    void openLink(const CustomWidgetDefinition& definition, const CustomValueBag& values) const;
    std::optional<QImage> localImage(const QString& path);
    // Element work that happens between redraws: carousel turns, a countdown reaching its end.
    void advanceElements(const CustomWidgetDefinition& definition, const QDateTime& at);
    void placeClickAreas();
    void layOut(bool force);
    struct Shown;
    struct Inputs;
    // A running timer's next second, where nothing else shown changed: its
    // time takes the new figures in place, without a layout. False where it
    // cannot (the tile is then laid out).
    // Where the tile then paints otherwise goes into `changed`.
    bool retimeInPlace(const Shown& shown, QRegion& changed);
    // A new reading where nothing moves: the texts it changed take their new
    // strings in place and the figures draw their new values where they lie,
    // without a layout. False where it cannot (the tile is then laid out).
    bool reshowInPlace(const Shown& shown, QRegion& changed);
    // Whether every row and element of the widget shows its values in one
    // of the ways reshowInPlace gives anew (cached by the facts).
    bool showsInPlace(const CustomWidgetDefinition& definition, const std::shared_ptr<const CustomWidgetReads::Facts>& facts);
    // What each timer the tile draws reads now, by its element's id.
    QHash<QUuid, QString> timerClocks(const CustomWidgetReads::Facts& facts) const;
    // What the values shown could have changed with since they were last
    // worked out; none where that cannot be told (a picture, no runtime).
    std::optional<Inputs> inputsNow(const CustomWidgetDefinition& definition, const QDateTime& at) const;
    // What a layout with these values would show, beside the definition.
    std::shared_ptr<const Shown> shownNow(const CustomWidgetDefinition& definition, bool answered,
                                          const std::optional<QString>& error, bool needsFile,
                                          const QDateTime& at) const;

    QString m_kind;
    Sources m_sources;
    RenderContext m_context;
    State m_state = State::gone;
    QString m_message;
    std::optional<CustomWidgetDefinition> m_shown;
    CustomValueBag m_bag;
    QHash<QString, std::optional<QImage>> m_images;
    QSet<QString> m_loading;
    QPointer<WidgetWaiting> m_waiting;
    QPointer<WidgetNotice> m_allow; // "Allow" for a host on this computer's network
    QString m_allowKey;
    bool m_inRelayout = false;
    std::shared_ptr<const Shown> m_shownKey; // what the last layout showed
    std::shared_ptr<const Inputs> m_inputs;  // what its values were worked out from
    int m_layouts = 0;
    QMetaObject::Connection m_tick, m_storeChange, m_runtimeChange;
    std::unique_ptr<DrawnButtonAreas> m_areas;
    std::shared_ptr<CustomTaps> m_taps;
    QHash<QString, bool> m_timerEnded; // by timer name, as last drawn
    QHash<QUuid, QString> m_timerClocks; // what each drawn timer showed, by element id
    bool m_pressedHere = false; // the last press reached the tile itself, not a control
    bool m_scrollRelayoutQueued = false;
    QHash<QUuid, qsizetype> m_scrolled;
    std::shared_ptr<QHash<QString, CustomDrawContext::Built>> m_built; // the elements the last layout built
    std::shared_ptr<const CustomWidgetReads::Facts> m_inPlaceFacts; // what showsInPlace last answered for
    bool m_inPlace = false;
    std::shared_ptr<CustomLists::Memo> m_listMemo; // sorted and filtered lists kept between layouts // a list's first entry as last scrolled, by element id
    QHash<QString, QPointer<QWidget>> m_scrollAreas; // by part id
    // The elements' moving values: a frame repaints only where they stand.
    // A move starting while the tile is laid out (inside a container's
    // layout) repaints the tile: the layout's places are not there yet. The
    // end state is the tile laid out at rest, so that the next layout finds
    // nothing left to repaint.
    kit::Motion m_motion{[this] {
        if (m_inRelayout)
            updatePart(rect());
        else if (!m_motion.isMoving())
            relayout();
        else if (const auto place = kit::placeOfParts(m_motion, m_layout, 4))
            updatePart(*place);
        else
            updatePart(rect());
    }};
};

} // namespace qv
