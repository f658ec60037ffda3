/*
 * Prints look values in failed assertions; GoogleTest finds these overloads by argument-dependent
 * lookup, so they must stay in the namespace of their types.
 */
#pragma once

#include "look/Theme.h"
#include "look/ThemeColor.h"

#include <ostream>

namespace qv {

// Readable failure messages for the look's value types.
inline void PrintTo(const ThemeColor& c, std::ostream* os)
{
    *os << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.opacity << ")";
}

inline void PrintTo(const Theme& t, std::ostream* os)
{
    *os << "Theme " << t.id.toStdString() << " accent ";
    PrintTo(t.accent, os);
    *os << " surface ";
    PrintTo(t.surface, os);
    // The secondary accent is optional and is dereferenced only when set.
    if (t.secondaryAccent) {
        *os << " secondary ";
        PrintTo(*t.secondaryAccent, os);
    }
}

} // namespace qv
