/*
 * Serves the desktop clipboard through Qt and counts its changes. Reads go straight to the
 * clipboard's current contents, so nothing is cached here, while the count is fed by Qt's change
 * notices and by writeText, which share a flag that keeps one write from counting twice. Without a
 * QGuiApplication, reads come back empty and writes do nothing.
 */
#include "platform/PasteboardSource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv::platform {

namespace {

QClipboard* clipboard() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr; }

const QMimeData* contents()
{
    QClipboard* c = clipboard();
    return c ? c->mimeData(QClipboard::Clipboard) : nullptr;
}

} // namespace

SystemPasteboard::SystemPasteboard(QObject* parent)
    : QObject(parent)
{
    if (QClipboard* c = clipboard())
        connect(c, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                changed();
        });
}

void SystemPasteboard::changed()
{
    // Our own write, announced while we set it or later by the window system.
    if (m_ownWrite && clipboard() && clipboard()->ownsClipboard())
        return;
    m_ownWrite = false;
    ++m_count;
}

QStringList SystemPasteboard::types() const
{
    const QMimeData* m = contents();
    return m ? m->formats() : QStringList();
}

QByteArray SystemPasteboard::data(const QString& type) const
{
    const QMimeData* m = contents();
    return m ? m->data(type) : QByteArray();
}

std::optional<QString> SystemPasteboard::text() const
{
    const QMimeData* m = contents();
    if (!m || !m->hasText())
        return std::nullopt;
    return m->text();
}

void SystemPasteboard::writeText(const QString& text)
{
    QClipboard* c = clipboard();
    if (!c)
        return;
    // Raised before setMimeData because the notice can arrive inside that call; changed() then
    // skips it and the increment below counts the write once.
    m_ownWrite = true;
    auto* mime = new QMimeData;
    mime->setText(text);
    c->setMimeData(mime, QClipboard::Clipboard);
    ++m_count;
}

} // namespace qv::platform
