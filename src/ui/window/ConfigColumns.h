#pragma once

#include <QtGlobal>

namespace qv {

// How the settings window divides its width: the sidebar's width follows the
// window's, and the sidebar's density follows its own width.
namespace ConfigColumns {

enum class SidebarDensity { narrow, regular, wide };

constexpr qreal detailMinimum = 640;

// 216 below a 980-point window, else the width less 640 within 340 to 372.
constexpr qreal sidebarWidth(qreal windowWidth)
{
    if (windowWidth < 980)
        return 216;
    const qreal rest = windowWidth - detailMinimum;
    return rest < 340 ? 340 : (rest > 372 ? 372 : rest);
}

// Narrow under 300, regular under 355, wide from 355.
constexpr SidebarDensity density(qreal sidebar)
{
    return sidebar < 300 ? SidebarDensity::narrow : (sidebar < 355 ? SidebarDensity::regular : SidebarDensity::wide);
}

} // namespace ConfigColumns
} // namespace qv
