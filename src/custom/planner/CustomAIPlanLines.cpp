/*
 * Converts looks to their names and back, and hashes addresses and shapes so that both can be keys
 * in Qt hash containers.
 */
#include "CustomAIPlanLines.h"

#include <QHash>

namespace qv::CustomAIPlan {

QString rawValue(Look look)
{
    switch (look) {
    case Look::plain: return QStringLiteral("plain");
    case Look::ring: return QStringLiteral("ring");
    case Look::bar: return QStringLiteral("bar");
    case Look::line: return QStringLiteral("line");
    case Look::dial: return QStringLiteral("dial");
    }
    // Reached only by a value outside the enum, since each named look returns above.
    return QStringLiteral("plain");
}

std::optional<Look> lookFromRaw(const QString& raw)
{
    // A new look has to join this list as well as the switch, or its name could be written but not
    // read back.
    for (Look look : {Look::plain, Look::ring, Look::bar, Look::line, Look::dial}) {
        if (rawValue(look) == raw)
            return look;
    }
    return std::nullopt;
}

size_t qHash(const Address& address, size_t seed)
{
    return qHashMulti(seed, address.url, address.refresh, address.rss);
}

size_t qHash(const Shape& shape, size_t seed)
{
    // The case and its main text: enough to spread, equality settles the rest.
    const size_t index = shape.index();
    // The last branch serves Picture. Two Numbers with the same path but different digits get the
    // same hash, which is allowed, because equality then tells them apart.
    const QString key = std::visit(
        [](const auto& s) -> QString {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Shapes::Text>) return s.text;
            else if constexpr (std::is_same_v<S, Shapes::Number>) return s.path;
            else if constexpr (std::is_same_v<S, Shapes::Reading>) return s.token;
            else if constexpr (std::is_same_v<S, Shapes::Button>) return s.title;
            else if constexpr (std::is_same_v<S, Shapes::Curve>) return s.path;
            else if constexpr (std::is_same_v<S, Shapes::List>) return s.path;
            else if constexpr (std::is_same_v<S, Shapes::Counter>) return s.name;
            else if constexpr (std::is_same_v<S, Shapes::Checklist>) return s.name;
            else if constexpr (std::is_same_v<S, Shapes::Timer>) return s.name;
            else return s.address;
        },
        shape);
    // The index keeps cases apart: a Number and a Curve on one path feed different input to the
    // hash.
    return qHashMulti(seed, index, key);
}

} // namespace qv::CustomAIPlan
