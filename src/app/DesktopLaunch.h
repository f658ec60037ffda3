#pragma once

#include <QStringList>
#include <memory>

namespace qv {

class AppSettings;

// What the application starts for the desktop in the single and agent roles:
// the arrangement, the look, the clock and the controller that puts one
// panel per widget on the desktop. Lives as long as the application runs.
class DesktopLaunch {
public:
    DesktopLaunch(AppSettings& settings, const QStringList& arguments);
    ~DesktopLaunch();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qv
