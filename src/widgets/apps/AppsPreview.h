#pragma once

#include "widgets/apps/AppsWidget.h"

#include <QObject>
#include <functional>

namespace qv {

// What preview tiles show: the examples at once and, once the preview apps
// were looked for away from the main thread, the installed ones before the
// examples. Looked for at most once per process; installing or removing
// applications later changes nothing until the next start.
class AppsPreview : public QObject {
    Q_OBJECT
public:
    // Any thread: the preview apps found.
    using Resolve = std::function<QList<AppsEntry>()>;

    AppsPreview();
    static AppsPreview& shared();

    const QList<AppsEntry>& shown() const { return m_shown; }
    // Starts the one look-up (main thread); later calls do nothing. A
    // missing `resolve` looks for nothing.
    void load(Resolve resolve);
    bool started() const { return m_started; }

signals:
    // The found apps replaced the examples.
    void changed();

private:
    QList<AppsEntry> m_shown;
    bool m_started = false;
};

} // namespace qv
