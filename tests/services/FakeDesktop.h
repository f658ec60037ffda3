#pragma once

#include "services/shortcuts/DesktopVisibility.h"

namespace qv::test {

// The desktop's shown state without any panels.
class FakeDesktop : public DesktopVisibility {
public:
    bool isVisible() const override { return m_visible; }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }

private:
    bool m_visible = false;
};

} // namespace qv::test
