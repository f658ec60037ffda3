#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/github/GitHubService.h"

#include <QColor>
#include <QSizeF>

class QPainter;
#include <QString>
#include <QUrl>
#include <optional>

namespace qv {

// The "github" kind: the signed-in user's review requests, assigned issues,
// own pull requests, notifications, contribution heat map and the latest
// Actions run of one chosen repository.
struct GitHubWidget {
    GitHubWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static QColor green();
    static QColor amber();
    static QColor red();
    static QColor purple();

    static QString label(GitHubRepoStatus::CI ci);
    static QString ciSymbol(GitHubRepoStatus::CI ci);
    // Before tinting; the system gray for cancelled and none.
    static QColor ciColor(GitHubRepoStatus::CI ci);
    // The checked "owner/name" of a typed text; nothing for anything else.
    static std::optional<QString> validRepo(const std::optional<QString>& text) { return GitHubService::validRepo(text); }
    static std::optional<QString> repoName(const WidgetInstance* instance);
    // The repository's name after its last "/".
    static QString shortName(const QString& name);
    // The page a click opens: the web origin and `path`.
    static QUrl page(const QString& path);

    // A day's heat level: 0 (empty) when c < 1 or m < 1, else ⌈4c/m⌉ within 1...4.
    static int heatLevel(int count, int most);
    static double heatOpacity(int level) { return 0.28 + 0.18 * level; }
    // The side of one day's cell in a grid area of `area` for `weeks` columns (at least 2 points).
    static double heatCell(const QSizeF& area, int weeks);
    // The grid of `weeks` (oldest at the left) in `area`: each day in `cell` at its level's opacity, or `empty`.
    static void paintHeatmap(QPainter& painter, const QRectF& area, const QList<QList<int>>& weeks, const QColor& cell, const QColor& empty);
};

} // namespace qv
