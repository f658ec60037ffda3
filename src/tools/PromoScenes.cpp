/*
 * Keeps the scene makers in one table created on first use, so static initialisers elsewhere can
 * install safely in any order; installing a scene again replaces its maker.
 */
#include "tools/PromoScenes.h"

#include <QHash>
#include <QWidget>

namespace qv::PromoScenes {

namespace {
QHash<int, Maker>& table()
{
    static QHash<int, Maker> makers;
    return makers;
}
} // namespace

void install(Scene scene, Maker maker)
{
    table().insert(int(scene), std::move(maker));
}

const Maker& maker(Scene scene)
{
    static const Maker none;
    const auto it = table().constFind(int(scene));
    return it == table().constEnd() ? none : *it;
}

bool available(Scene scene)
{
    return bool(maker(scene));
}

} // namespace qv::PromoScenes
