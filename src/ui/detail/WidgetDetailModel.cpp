/*
 * Decides whether the page works on a placed copy or on its draft, and routes reads and edits to
 * the right one. placed() makes that choice anew on each call from the grid's layout and the
 * editing id; instance() builds on it, and setters change a copy of that instance and hand it to
 * write(). Edits to a placed copy go to the grid store, whose layoutChanged is passed on as
 * changed; draft edits stay in members and emit changed directly. Placement goes out through the
 * PlacementPort and returns in takeAnswer().
 */
#include "WidgetDetailModel.h"

#include "look/WidgetTint.h"
#include "model/GridStore.h"
#include "model/RetiredKind.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "settings/Localization.h"

#include <QLineF>
#include <QPointer>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcDetail, "quorvane.ui.detail")

namespace qv {

namespace {

const QString kTileScale = QStringLiteral("tileScale");
const QString kLocked = QStringLiteral("locked");

} // namespace

WidgetDetailModel::WidgetDetailModel(GridStore& grid, QString kind, std::optional<QUuid> focusID, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_kind(std::move(kind))
    , m_draftSize(previewSize(m_kind))
{
    // Any layout change counts, also one made outside this page, since the copies or the edited
    // one may be affected.
    connect(&m_grid, &GridStore::layoutChanged, this, &WidgetDetailModel::changed);
    applyFocus(focusID);
}

WidgetDetailModel::~WidgetDetailModel() = default;

WidgetSize WidgetDetailModel::previewSize(const QString& kind) { return WidgetRegistry::previewSize(kind); }

bool WidgetDetailModel::beyondDragThreshold(const QPointF& from, const QPointF& to)
{
    return QLineF(from, to).length() >= dragThreshold;
}

WidgetDetailModel::StageFit WidgetDetailModel::stageFit(const WidgetInstance& preview, double stageWidth,
                                                         double viewportHeight)
{
    StageFit fit;
    const QSizeF tile = preview.pixelSize();
    fit.width = tile.width();
    fit.height = tile.height();
    // The stage takes what the tile needs, at least 232 and at most half the viewport, itself
    // capped at 470. A 400 by 500 tile needs 563; in a viewport of 800 it gets 400.
    const double needed = std::max(std::ceil(fit.height + mockBarHeight + stageAir), 232.0);
    const double cap = std::max(std::min(std::round(viewportHeight * 0.5), 470.0), 232.0);
    fit.stageHeight = std::min(needed, cap);
    // An empty tile keeps the factor 1 and avoids the divisions below.
    if (fit.width <= 0 || fit.height <= 0)
        return fit;
    const double t = (stageWidth - 48) / fit.width;
    const double u = (fit.stageHeight - mockBarHeight - stageAir) / fit.height;
    // The tighter side wins and a tile is never enlarged. With a stage width of 600 the example
    // above gives 552 / 400 = 1.38 across and 337 / 500 = 0.674 down, so the factor is 0.674.
    fit.factor = std::max(0.1, std::min({1.0, t, u}));
    return fit;
}

WidgetInstance WidgetDetailModel::previewInstance(const WidgetInstance& edited)
{
    // A kind laid out in a fixed frame at its size keeps its free scale, as on the desktop.
    if (WidgetRegistry::traits(edited.kind).fixedFrames.contains(edited.size))
        return edited;
    return edited.withoutFreeScale();
}

bool WidgetDetailModel::knowsKind() const { return WidgetRegistry::definition(m_kind) != nullptr; }

QList<WidgetSize> WidgetDetailModel::sizeOptions() const
{
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(m_kind);
    if (!definition || definition->metadata.allowedSizes.isEmpty())
        return {WidgetSize::small};
    return definition->metadata.allowedSizes;
}

QList<WidgetInstance> WidgetDetailModel::siblings() const
{
    QList<WidgetInstance> result;
    for (const WidgetInstance& i : m_grid.layout().instances) {
        if (i.kind == m_kind)
            result.append(i);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const WidgetInstance& a, const WidgetInstance& b) { return a.order < b.order; });
    return result;
}

std::optional<WidgetInstance> WidgetDetailModel::placed() const
{
    const QList<WidgetInstance> copies = siblings();
    if (copies.isEmpty())
        return std::nullopt;
    if (m_editingID) {
        for (const WidgetInstance& i : copies) {
            if (i.id == *m_editingID)
                return i;
        }
    }
    // No editing id, or one whose copy has gone, falls back to the first copy in order.
    return copies.first();
}

WidgetSize WidgetDetailModel::size() const
{
    const auto p = placed();
    return p ? p->size : m_draftSize;
}

WidgetInstance WidgetDetailModel::instance() const
{
    if (auto p = placed()) {
        if (!p->settings)
            p->settings = WidgetSettings{};
        return *p;
    }
    // The constructor turns a retired kind into its successor.
    return WidgetInstance(m_draftID, m_kind, m_draftSize, 0, 0, -1, -1, std::nullopt, std::nullopt, m_draftSettings);
}

WidgetInstanceBinding WidgetDetailModel::binding()
{
    // The binding may outlive the page, so both functions check that the model still exists: a
    // late read gets an empty instance and a late write is dropped.
    QPointer<WidgetDetailModel> self(this);
    WidgetInstanceBinding b;
    b.services = ApplicationTileServices::forPreviews();
    b.get = [self] { return self ? self->instance() : WidgetInstance(); };
    b.set = [self](const WidgetInstance& written) {
        if (self)
            self->write(written);
    };
    return b;
}

void WidgetDetailModel::write(const WidgetInstance& written)
{
    // Taken before the settings are stored, so that the size comparison at the end is against the
    // old state.
    const WidgetSize before = size();
    if (const auto p = placed()) {
        // A view made for another copy may still write; its id no longer matches and the edit must
        // not land on this one.
        if (written.id != p->id)
            return;
        m_grid.updateInstance(p->id, [&written](WidgetInstance& stored) { stored.settings = written.settings; });
    } else {
        if (written.id != m_draftID)
            return;
        m_draftSettings = written.settings.value_or(WidgetSettings{});
        emit changed();
    }
    // Size goes last and through selectSize(), so its own rules apply to the settings just
    // written, such as the draft losing its free scale.
    if (written.size != before)
        selectSize(written.size);
}

void WidgetDetailModel::setEditingID(const std::optional<QUuid>& id)
{
    if (m_editingID == id)
        return;
    m_editingID = id;
    emit changed();
}

void WidgetDetailModel::applyFocus(const std::optional<QUuid>& focusID)
{
    if (!focusID)
        return;
    // An id that is not among this kind's copies leaves the current choice alone.
    for (const WidgetInstance& i : siblings()) {
        if (i.id == *focusID) {
            setEditingID(i.id);
            return;
        }
    }
}

void WidgetDetailModel::appear()
{
    // The seed is taken once, and only for an untouched draft.
    if (placed() || !m_draftSettings.isEmpty() || !m_stageSeed.isEmpty())
        return;
    m_stageSeed = WidgetRegistry::traits(RetiredKind::current(m_kind)).pageStageSeed;
    if (!m_stageSeed.isEmpty())
        emit changed();
}

WidgetInstance WidgetDetailModel::stageInstance() const
{
    WidgetInstance shown = instance();
    if (!placed() && !m_stageSeed.isEmpty()) {
        WidgetSettings settings = shown.settings.value_or(WidgetSettings{});
        // The scene is one choice: a mode the user picked keeps its own condition.
        if (!settings.contains(QStringLiteral("mode")))
            for (auto it = m_stageSeed.constBegin(); it != m_stageSeed.constEnd(); ++it)
                if (!settings.contains(it.key()))
                    settings.insert(it.key(), it.value());
        shown.settings = settings;
    }
    return previewInstance(shown);
}

void WidgetDetailModel::selectSize(WidgetSize size)
{
    if (const auto p = placed()) {
        m_grid.resizeDesktopWidget(p->id, size);
        return;
    }
    // A draft's free scale does not carry over into or out of extra large: small to medium keeps
    // it, medium to extra large drops it.
    if ((size == WidgetSize::extraLarge) != (m_draftSize == WidgetSize::extraLarge))
        m_draftSettings.remove(kTileScale);
    m_draftSize = size;
    emit changed();
}

void WidgetDetailModel::remove()
{
    const auto p = placed();
    if (!p)
        return;
    // Copied before the grid removes the instance, so placing again starts from the same look and
    // size.
    m_draftSettings = p->settings.value_or(WidgetSettings{});
    m_draftSize = p->size;
    m_grid.remove(p->id);
    const QList<WidgetInstance> rest = siblings();
    // With copies left the page moves on to the first of them; the draft just saved shows only
    // when none is left.
    m_editingID = rest.isEmpty() ? std::nullopt : std::optional<QUuid>(rest.first().id);
    qCInfo(lcDetail, "The %s page removed its copy from the desktop.", qPrintable(m_kind));
    emit changed();
}

bool WidgetDetailModel::canPlace() const { return m_grid.canAdd(m_kind); }

int WidgetDetailModel::count() const { return m_grid.instanceCount(m_kind); }

int WidgetDetailModel::limit() const { return WidgetRegistry::maxInstances(m_kind); }

QString WidgetDetailModel::setting(const QString& key, const QString& fallback) const
{
    return instance().setting(key).value_or(fallback);
}

void WidgetDetailModel::setSetting(const QString& key, const QString& value)
{
    WidgetInstance edited = instance();
    edited.setSetting(key, value);
    write(edited);
}

void WidgetDetailModel::setLocked(bool locked)
{
    WidgetInstance edited = instance();
    WidgetSettings map = edited.settings.value_or(WidgetSettings{});
    if (locked)
        map.insert(kLocked, QStringLiteral("1"));
    else
        map.remove(kLocked);
    // Unlocking a copy that had no other setting stores no map at all instead of an empty one.
    edited.settings = map.isEmpty() && !locked ? std::nullopt : std::optional<WidgetSettings>(map);
    write(edited);
}

double WidgetDetailModel::scaleReading() const { return instance().scale(); }

void WidgetDetailModel::setScale(double scale) { setSetting(kTileScale, scaleText(scale)); }

QString WidgetDetailModel::scaleText(double scale)
{
    // Stored numbers never follow the interface locale.
    const double bounded = std::isfinite(scale) ? std::clamp(scale, WidgetInstance::minScale, WidgetInstance::maxScale) : 1.0;
    // Rounds to steps of 0.05: 1.23 * 20 = 24.6, rounded to 25, gives "1.25". A value that is not
    // finite was already replaced by 1.
    return QString::number(std::round(bounded * 20.0) / 20.0, 'f', 2);
}

QString WidgetDetailModel::tintTitle() const
{
    const auto tint = WidgetTints::fromRaw(setting(QStringLiteral("tint"), QStringLiteral("theme")));
    return WidgetTints::title(tint.value_or(WidgetTint::theme));
}

QString WidgetDetailModel::fontTitle(const QString& font)
{
    if (font == QLatin1String("rounded"))
        return L(QStringLiteral("font.rounded"), QStringLiteral("Rounded"));
    if (font == QLatin1String("default"))
        return L(QStringLiteral("font.system"), QStringLiteral("System"));
    if (font == QLatin1String("mono"))
        return L(QStringLiteral("font.mono"), QStringLiteral("Mono"));
    if (font == QLatin1String("serif"))
        return L(QStringLiteral("font.serif"), QStringLiteral("Serif"));
    return font;
}

QString WidgetDetailModel::appearanceSummary() const
{
    QStringList parts{tintTitle(), fontTitle(setting(QStringLiteral("font"), QStringLiteral("rounded"))),
                      QString::number(std::lround(scaleReading() * 100)) + QStringLiteral(" %")};
    if (isLocked())
        parts.append(L(QStringLiteral("widget.lock.short"), QStringLiteral("Locked")));
    return parts.join(QStringLiteral(" · "));
}

bool WidgetDetailModel::startPlacement(const QPoint& pointer, bool dragging)
{
    PlacementPort* port = PlacementPort::current();
    if (!port || !canPlace())
        return false;
    QPointer<WidgetDetailModel> self(this);
    // The answer may arrive after the page has closed, hence the guarded pointer.
    return port->begin(instance(), pointer, dragging, [self](const PlacementAnswer& answer) {
        if (self)
            self->takeAnswer(answer);
    });
}

void WidgetDetailModel::takeAnswer(const PlacementAnswer& answer)
{
    if (!answer.placed)
        return;
    // The page switches to the new copy and signals before onPlaced runs, so the callback already
    // finds it as the edited one.
    m_editingID = answer.placed->id;
    qCInfo(lcDetail, "The %s page placed a copy on the desktop.", qPrintable(m_kind));
    emit changed();
    if (onPlaced)
        onPlaced(*answer.placed);
}

void WidgetDetailModel::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    emit changed();
}

void WidgetDetailModel::dragMoved(const QPoint& pointer)
{
    // The first move starts the session and later ones are passed to it. If the start is refused,
    // the next move tries again.
    if (!m_dragging) {
        // At the limit a drag is no drag: no hint, no session.
        if (startPlacement(pointer, true))
            setDragging(true);
        return;
    }
    if (PlacementPort* port = PlacementPort::current())
        port->dragMoved(pointer);
}

void WidgetDetailModel::dragEnded(const QPoint& pointer)
{
    if (!m_dragging)
        return;
    // Cleared before the port is told, so an answer given within endDrag() finds the page no
    // longer dragging.
    setDragging(false);
    if (PlacementPort* port = PlacementPort::current())
        port->endDrag(pointer);
}

} // namespace qv
