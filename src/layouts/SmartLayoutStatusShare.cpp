/*
 * Carries the coordinator's status between processes through a small JSON file. On the writing
 * side, following a coordinator publishes its status at once and again on each change: the file is
 * written, FileSync is told, and then the local copy is updated. On the reading side, FileSync
 * triggers a reload that replaces the local copy. Both paths emit statusChanged() only when that
 * copy differs.
 */
#include "layouts/SmartLayoutStatusShare.h"

#include "layouts/LayoutJson.h"
#include "layouts/LayoutsLog.h"
#include "settings/AppPaths.h"
#include "settings/FileSync.h"
#include "settings/ProcessBridge.h"

namespace qv {

namespace {

using StatusKind = SmartLayoutCoordinator::Status::Kind;

// These words are the file format and must stay equal to the ones sharedStatusOf() tests for. Idle
// leaves the switch and shares the final return.
const char* sharedKindName(StatusKind kind)
{
    switch (kind) {
    case StatusKind::manualPause: return "paused";
    case StatusKind::applied: return "applied";
    case StatusKind::idle: break;
    }
    return "idle";
}

// Only the keys that belong to the kind are written, and sharedStatusOf() demands the same ones
// back: "until" for a pause, "rule" and "profile" for an applied rule.
LayoutJson::Json sharedStatusJson(const SmartLayoutCoordinator::Status& status)
{
    LayoutJson::Json doc = LayoutJson::Json::object();
    doc["kind"] = sharedKindName(status.kind);
    if (status.kind == StatusKind::manualPause)
        doc["until"] = LayoutJson::dateJson(status.until);
    if (status.kind == StatusKind::applied) {
        doc["rule"] = status.ruleName.toStdString();
        doc["profile"] = status.profileName.toStdString();
    }
    doc["version"] = 1;
    return doc;
}

std::optional<SmartLayoutCoordinator::Status> sharedStatusOf(const LayoutJson::Json& doc, QString* why)
{
    if (!doc.is_object()) {
        if (why)
            *why = QStringLiteral("not an object");
        return std::nullopt;
    }
    // Reasons are gathered locally, so `why` may be null and is written only on failure.
    QString reason;
    const std::optional<QString> kind = LayoutJson::text(doc, "kind", &reason);
    std::optional<SmartLayoutCoordinator::Status> out;
    // An empty optional equals none of the words, so a missing kind passes through every branch
    // and `out` stays empty.
    if (kind == QLatin1String("idle")) {
        out = SmartLayoutCoordinator::Status{};
    } else if (kind == QLatin1String("paused")) {
        if (const std::optional<QDateTime> until = LayoutJson::date(doc, "until", &reason))
            out = SmartLayoutCoordinator::Status::paused(*until);
    } else if (kind == QLatin1String("applied")) {
        const std::optional<QString> rule = LayoutJson::text(doc, "rule", &reason);
        const std::optional<QString> profile = rule ? LayoutJson::text(doc, "profile", &reason) : std::nullopt;
        if (rule && profile)
            out = SmartLayoutCoordinator::Status::appliedRule(*rule, *profile);
    } else if (kind) {
        reason = QStringLiteral("unknown kind \"%1\"").arg(*kind);
    }
    if (!out && why)
        *why = reason;
    return out;
}

} // namespace

QString SmartLayoutStatusShare::defaultPath()
{
    return AppPaths::appSupportDir() + QStringLiteral("/smart-layout-status.json");
}

QByteArray SmartLayoutStatusShare::encoded(const Status& status)
{
    // Sorted keys make the bytes independent of the order in which the document was built.
    return QByteArray::fromStdString(LayoutJson::sortedKeys(sharedStatusJson(status)).dump());
}

std::optional<SmartLayoutCoordinator::Status> SmartLayoutStatusShare::decoded(const QByteArray& json, QString* why)
{
    // The last argument turns parse exceptions off, so malformed input comes back as a discarded
    // value, tested next.
    const LayoutJson::Json doc = LayoutJson::Json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (doc.is_discarded()) {
        if (why)
            *why = QStringLiteral("not JSON");
        return std::nullopt;
    }
    return sharedStatusOf(doc, why);
}

SmartLayoutStatusShare::SmartLayoutStatusShare(QObject* parent)
    : QObject(parent)
    , m_path(defaultPath())
{
    init(nullptr);
}

SmartLayoutStatusShare::SmartLayoutStatusShare(QString path, ProcessBridge& bridge, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    init(&bridge);
}

SmartLayoutStatusShare::~SmartLayoutStatusShare() = default;

void SmartLayoutStatusShare::init(ProcessBridge* bridge)
{
    // The rules' channel: the state of the rules travels with them.
    auto reloadNow = [this] { reload(); };
    // Both constructors come through here, so m_sync is set before publish() can use it, which it
    // does without a test.
    if (bridge)
        m_sync = std::make_unique<FileSync>(m_path, ProcessBridge::Channel::rules, true, reloadNow, *bridge);
    else
        m_sync = std::make_unique<FileSync>(m_path, ProcessBridge::Channel::rules, true, reloadNow);
    // This runs inside the constructor, before anyone can connect to statusChanged(). A user must
    // read status() once and not wait for the signal.
    reload();
}

void SmartLayoutStatusShare::follow(SmartLayoutCoordinator& coordinator)
{
    // Publishing first replaces whatever an earlier run left in the file, without waiting for a
    // change.
    publish(coordinator.status());
    connect(&coordinator, &SmartLayoutCoordinator::statusChanged, this,
            [this, c = &coordinator] { publish(c->status()); });
}

void SmartLayoutStatusShare::publish(const Status& status)
{
    QString why;
    // A failed write returns before the local copy changes, so status() keeps its earlier value
    // and no signal is sent.
    if (!LayoutJson::write(m_path, sharedStatusJson(status), -1, &why)) {
        qCWarning(lcSmartLayouts, "Failed to share the smart layout status: %s", qPrintable(why));
        return;
    }
    m_sync->didWrite();
    if (m_status != status) {
        m_status = status;
        emit statusChanged();
    }
}

void SmartLayoutStatusShare::reload()
{
    const LayoutJson::Loaded loaded = LayoutJson::load(m_path);
    // Starts as idle, so a file that has gone missing or bad replaces an earlier applied or paused
    // status and does not leave it standing.
    Status status;
    if (loaded.status == LayoutJson::Loaded::Status::Parsed) {
        QString why;
        if (const std::optional<Status> read = sharedStatusOf(loaded.json, &why))
            status = *read;
        else
            qCWarning(lcSmartLayouts, "The shared smart layout status is unreadable: %s", qPrintable(why));
    }
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

} // namespace qv
