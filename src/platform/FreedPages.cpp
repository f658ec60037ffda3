#include "platform/FreedPages.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

#include <utility>

namespace qv::platform::FreedPages {

namespace {
bool s_asked = false;
int s_handedBack = 0;
} // namespace

void handBackSoon()
{
    if (std::exchange(s_asked, true))
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        s_asked = false;
        ::malloc_trim(0);
        ++s_handedBack;
    });
}

int handedBack() { return s_handedBack; }

} // namespace qv::platform::FreedPages
