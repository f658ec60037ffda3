#pragma once

#include "look/Theme.h"

#include <QUrl>
#include <QWidget>
#include <optional>

namespace qv {

// The maker's tip page: the build's address (QV_TIP_URL) when its scheme is
// exactly "https"; none otherwise, and none by default.
namespace SupportLinks {
std::optional<QUrl> tipPage(const QString& address);
std::optional<QUrl> koFi();
} // namespace SupportLinks

// The About pane's invitation to leave a voluntary tip; it only opens the
// page in the browser and sends nothing. Shown only when isAvailable.
class TipCard : public QWidget {
    Q_OBJECT
public:
    static bool isAvailable();
    explicit TipCard(const Theme& chrome, QWidget* parent = nullptr);
};

} // namespace qv
