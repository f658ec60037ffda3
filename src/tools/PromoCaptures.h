#pragma once

#include "CaptureResult.h"

#include <QString>
#include <optional>

namespace qv::PromoCaptures {

// The variant an advertising layout draws: 0–7, any other number 0 (wide).
int adVariant(qint64 asked);
// The variant a promotional screenshot draws: 0–5, any other number 0 (diagonal).
int shotVariant(qint64 asked);
// Whether a store screenshot of that kind exists ("live", "grid", "themes", "stacks").
bool isStoreKind(const QString& kind);

inline const QString notAvailable = QStringLiteral("not available in this build");

CaptureResult renderAd(const QString& path, qint64 variant, const std::optional<QString>& themeID, double scale = 2);
// `boxfair` adds the liquid side: the painted wallpaper under a gradient,
// 1600 × 1000 points at the scale, with a second store set in the liquid style.
CaptureResult renderShot(const QString& path, qint64 variant, const std::optional<QString>& themeID, bool rich,
                         bool boxfair, double scale = 2);
CaptureResult renderStoreShot(const QString& path, const QString& kind, const QString& lang, double scale);
CaptureResult renderLockShot(const QString& path, const QString& lang, double scale);

} // namespace qv::PromoCaptures
