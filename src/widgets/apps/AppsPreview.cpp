/*
 * Shows built-in examples until one background look-up has found something to put before them.
 */
#include "widgets/apps/AppsPreview.h"

#include "platform/OffMainThread.h"

namespace qv {

AppsPreview::AppsPreview()
    : m_shown(AppsWidget::examples())
{
}

AppsPreview& AppsPreview::shared()
{
    // Never deleted, so no destructor runs at exit while the look-up may be pending.
    static auto* preview = new AppsPreview();
    return *preview;
}

void AppsPreview::load(Resolve resolve)
{
    if (m_started || !resolve)
        return;
    m_started = true;
    platform::runOffMainThread(this, std::move(resolve), [](AppsPreview& self, QList<AppsEntry> found) {
        // An empty result keeps the examples and signals nothing.
        if (found.isEmpty())
            return;
        self.m_shown = AppsWidget::filled(found, AppsWidget::examples());
        emit self.changed();
    });
}

} // namespace qv
