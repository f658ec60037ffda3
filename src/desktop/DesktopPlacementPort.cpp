/*
 * Connects the placement port to the shared DesktopPlacement and turns each outcome into an
 * answer. begin() stores the answer and hands over a callback that adds the tile; the failed and
 * cancelled signals cover the other endings. All of them meet in reply(), which empties m_answer
 * before calling it, so an answer is given at most once.
 */
#include "desktop/DesktopPlacementPort.h"

#include "desktop/DesktopPanel.h"
#include "desktop/DesktopPlacement.h"
#include "model/GridStore.h"
#include "settings/Localization.h"

#include <QMessageBox>
#include <QPointer>
#include <utility>

namespace qv {

namespace {

// Shown without blocking: the call returns at once and the box deletes itself when closed.
void explainFailure(const QString& why, QWidget* source)
{
    auto* box = new QMessageBox(source);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("PlacementFailed"));
    box->setIcon(QMessageBox::Information);
    const QString title = L(QStringLiteral("placement.failedTitle"), QStringLiteral("The widget was not placed"));
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(why);
    box->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);
    box->show();
    box->raise();
    box->activateWindow();
}

// Callers give pointer positions in Qt's coordinates; the placement works in global points with y
// up.
QPointF globalPoints(const QPoint& pointer) { return DesktopPanel::toGlobalPoints(QPointF(pointer)); }

} // namespace

DesktopPlacementPort::DesktopPlacementPort(GridStore& grid, ThemeStore& theme, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_theme(theme)
{
    DesktopPlacement& placement = DesktopPlacement::shared();
    connect(&placement, &DesktopPlacement::failed, this, [this](const QString& why, QWidget* source) {
        // The placement is shared, so a failure may reach a port that is waiting for nothing; it
        // then shows no box.
        if (!m_answer)
            return;
        explainFailure(why, source);
        reply(PlacementAnswer{std::nullopt, why});
    });
    // A cancelled placement answers with neither a tile nor a reason.
    connect(&placement, &DesktopPlacement::cancelled, this, [this] { reply(PlacementAnswer{}); });
}

DesktopPlacementPort::~DesktopPlacementPort()
{
    // Uninstalls only itself, leaving a port installed later in place.
    if (PlacementPort::current() == this)
        PlacementPort::install(nullptr);
    // Dropped before the cancel below, whose signal would otherwise call the answer from a port
    // being destroyed.
    m_answer = {};
    if (isRunning())
        DesktopPlacement::shared().cancel();
}

bool DesktopPlacementPort::begin(const WidgetInstance& instance, const QPoint& pointer, bool dragging, Answer answer)
{
    // Refused before the cancel, so a kind that cannot be added leaves a running placement
    // untouched.
    if (!m_grid.canAdd(instance.kind))
        return false;
    DesktopPlacement& placement = DesktopPlacement::shared();
    placement.cancel(); // the running one answers as cancelled
    // The session places the copy taken now, whatever the page changes meanwhile.
    const WidgetInstance copy = instance;
    // Stored only after the cancel, or the new answer would receive the old placement's
    // cancellation.
    m_answer = std::move(answer);
    // The callback is held by the shared placement, which can outlive this port.
    QPointer<DesktopPlacementPort> self(this);
    const bool started = placement.begin(copy, m_grid, m_theme, globalPoints(pointer), dragging,
                                         [self, copy](const QPointF& topLeft) {
                                             if (!self)
                                                 return;
                                             auto added = self->m_grid.addFree(copy.kind, copy.size,
                                                                               copy.settings.value_or(WidgetSettings{}),
                                                                               topLeft);
                                             // If the store adds nothing, the answer carries no
                                             // tile and an empty reason, just like a cancellation.
                                             if (added)
                                                 self->m_grid.highlight(added->id);
                                             self->reply(PlacementAnswer{added, {}});
                                         });
    // When nothing starts, false is the whole reply and the answer is never called.
    if (!started)
        m_answer = {};
    return started;
}

void DesktopPlacementPort::dragMoved(const QPoint& pointer) { DesktopPlacement::shared().dragMoved(globalPoints(pointer)); }

void DesktopPlacementPort::endDrag(const QPoint& pointer) { DesktopPlacement::shared().endDrag(globalPoints(pointer)); }

void DesktopPlacementPort::cancel() { DesktopPlacement::shared().cancel(); }

bool DesktopPlacementPort::isRunning() const { return DesktopPlacement::shared().isRunning(); }

void DesktopPlacementPort::reply(const PlacementAnswer& answer)
{
    // Taken out first: the answer may start the next placement.
    Answer taken = std::exchange(m_answer, {});
    if (taken)
        taken(answer);
}

} // namespace qv
