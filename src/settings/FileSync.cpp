/*
 * Reloads a store when the other process has changed its file, and tells that process of this
 * one's writes. Both directions meet in m_lastWritten, the last modification date seen: a notice
 * whose date matches it is ignored. When inactive, it neither observes nor posts.
 */
#include "FileSync.h"

#include "AppRole.h"

#include <QFileInfo>

namespace qv {

FileSync::FileSync(QString path, ProcessBridge::Channel channel, bool active, std::function<void()> reload,
                   QObject* parent)
    : FileSync(std::move(path), channel, active, std::move(reload), ProcessBridge::shared(), parent)
{
}

FileSync::FileSync(QString path, ProcessBridge::Channel channel, bool active, std::function<void()> reload,
                   ProcessBridge& bridge, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_channel(channel)
    , m_reload(std::move(reload))
    , m_bridge(&bridge)
{
    if (active && AppRoles::current() != AppRole::Single) {
        m_active = true;
        // Taken before observing, so a first notice about an unchanged file causes no reload.
        m_lastWritten = modDate();
        m_bridge->observe(m_channel, this, [this] { handleNotice(); });
    }
}

std::optional<QDateTime> FileSync::modDate() const
{
    QFileInfo info(m_path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.fileTime(QFileDevice::FileModificationTime);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void FileSync::handleNotice()
{
    const auto date = modDate();
    if (!date)
        return;
    if (m_lastWritten && *m_lastWritten == *date)
        return;
    m_lastWritten = date;
    if (m_reload)
        m_reload();
}

void FileSync::didWrite()
{
    if (!m_active)
        return;
    // Recorded before posting, so this process's own notice finds an equal date.
    m_lastWritten = modDate();
    m_bridge->post(m_channel);
}

} // namespace qv
