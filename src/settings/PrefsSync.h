#pragma once

#include <QObject>
#include <functional>

namespace qv {

// Tells the other process when preferences changed here, and re-reads them
// when it changed them there.
class PrefsSync : public QObject {
    Q_OBJECT
public:
    static PrefsSync& shared();

    // Runs `reload` on the main thread after the other process changed
    // preferences, for as long as `context` lives.
    void addReloader(QObject* context, std::function<void()> reload);

    void start();
    bool applyingRemote() const { return m_applyingRemote; }

private:
    PrefsSync() = default;
    bool m_applyingRemote = false;
};

} // namespace qv
