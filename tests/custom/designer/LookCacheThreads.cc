// The look cache under the thread checker: 8 threads × 1,000 look-ups of
// repeated and fresh wishes, with the phrase search stubbed by a fixed
// answer, so only the cache's own locking runs instrumented.
#include "custom/designer/CustomAIDesigner.h"
#include "custom/builder/CustomAIDressing.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace qv::CustomAIDressing {
std::optional<QString> lookID(const QString& wish)
{
    if (wish.contains(QLatin1String("neon")))
        return QStringLiteral("neon");
    return std::nullopt;
}
} // namespace qv::CustomAIDressing

int main()
{
    using namespace qv::CustomAIDesigner;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 1000; ++i) {
                const bool fresh = i % 3 == 0;
                const QString wish = fresh ? QStringLiteral("wish %1 %2").arg(t).arg(i)
                                           : (i % 2 ? QStringLiteral(" in neon look ") : QStringLiteral("plain"));
                const bool neon = !fresh && i % 2;
                if (namedLook(wish).has_value() != neon)
                    ++wrong;
            }
        });
    for (std::thread& t : threads)
        t.join();
    const int held = lookCacheCount();
    std::printf("look cache: %d wrong answers, %d entries held\n", wrong.load(), held);
    return wrong.load() == 0 && held <= lookCacheLimit ? 0 : 1;
}
