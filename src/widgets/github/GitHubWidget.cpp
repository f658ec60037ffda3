/*
 * Registers the widget with its view and settings factories and holds the helpers the tile draws
 * with: colors, build state texts and symbols, page URLs and the heat map. The helpers keep no
 * state, so the same input gives the same cells and colors on each layout. For the heat map,
 * paintHeatmap() finds the busiest day, heatCell() sizes the squares and heatLevel() grades each
 * day against that maximum.
 */
#include "widgets/github/GitHubWidget.h"

#include "settings/Localization.h"
#include "widgets/github/GitHubOptions.h"
#include "widgets/github/GitHubSettingsView.h"
#include "widgets/github/GitHubView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& GitHubWidget::definition()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new GitHubView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new GitHubSettingsView(instance, chrome); },
    };
    return definition;
}

QColor GitHubWidget::green() { return QColor::fromRgbF(0.25f, 0.78f, 0.40f); }
QColor GitHubWidget::amber() { return QColor::fromRgbF(0.96f, 0.70f, 0.25f); }
QColor GitHubWidget::red() { return QColor::fromRgbF(0.95f, 0.32f, 0.32f); }
QColor GitHubWidget::purple() { return QColor::fromRgbF(0.62f, 0.45f, 0.95f); }

QString GitHubWidget::label(GitHubRepoStatus::CI ci)
{
    using CI = GitHubRepoStatus::CI;
    switch (ci) {
    case CI::success: return L(QStringLiteral("github.ci.success"), QStringLiteral("Build passing"));
    case CI::failure: return L(QStringLiteral("github.ci.failure"), QStringLiteral("Build failing"));
    case CI::running: return L(QStringLiteral("github.ci.running"), QStringLiteral("Build running"));
    case CI::cancelled: return L(QStringLiteral("github.ci.cancelled"), QStringLiteral("Build cancelled"));
    case CI::none: break;
    }
    return L(QStringLiteral("github.ci.none"), QStringLiteral("No builds"));
}

QString GitHubWidget::ciSymbol(GitHubRepoStatus::CI ci)
{
    using CI = GitHubRepoStatus::CI;
    switch (ci) {
    case CI::success: return QStringLiteral("checkmark.circle.fill");
    case CI::failure: return QStringLiteral("xmark.octagon.fill");
    case CI::running: return QStringLiteral("arrow.triangle.2.circlepath.circle.fill");
    case CI::cancelled: return QStringLiteral("slash.circle.fill");
    case CI::none: break;
    }
    return QStringLiteral("questionmark.circle");
}

QColor GitHubWidget::ciColor(GitHubRepoStatus::CI ci)
{
    using CI = GitHubRepoStatus::CI;
    switch (ci) {
    case CI::success: return green();
    case CI::failure: return red();
    case CI::running: return amber();
    case CI::cancelled:
    case CI::none: break;
    }
    return QColor::fromRgbF(0.56f, 0.56f, 0.58f);
}

std::optional<QString> GitHubWidget::repoName(const WidgetInstance* instance)
{
    // The settings store the text as typed, so it is checked on each read; text that is not a
    // valid name gives nullopt.
    return validRepo(GitHubOptions::repo().stored(instance));
}

QString GitHubWidget::shortName(const QString& name)
{
    // "octo/app" becomes "app". A name without a slash, or with nothing after the last one, is
    // returned whole, so the label does not turn empty.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || slash + 1 >= name.size() ? name : name.mid(slash + 1);
}

QUrl GitHubWidget::page(const QString& path)
{
    QUrl url = GitHubService::webOrigin();
    // DecodedMode takes the path literally: a percent sign or question mark in it stays part of
    // the path and starts no escape or query.
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

int GitHubWidget::heatLevel(int count, int most)
{
    if (count < 1 || most < 1)
        return 0;
    // Rounding up gives even the smallest count a visible level. With a maximum of 10, a count of
    // 1 gives level 1, 5 gives 2, 6 gives 3 and 10 gives 4.
    return std::clamp(int(std::ceil(4.0 * double(count) / double(most))), 1, 4);
}

double GitHubWidget::heatCell(const QSizeF& area, int weeks)
{
    const int n = std::max(weeks, 1);
    // Seven rows have six gaps of 2, hence the 12. For 18 weeks in 200 by 82, the height allows 10
    // and the width (200 - 34) / 18, about 9.2, so 9.2 is used. The floor of 2 wins over fitting
    // the area.
    return std::max(std::min((area.height() - 12.0) / 7.0, (area.width() - 2.0 * (n - 1)) / n), 2.0);
}

void GitHubWidget::paintHeatmap(QPainter& p, const QRectF& area, const QList<QList<int>>& weeks, const QColor& cell, const QColor& empty)
{
    // The maximum comes from the weeks passed in, so shades are relative to the visible span. If
    // it is 0, each cell gets the empty color.
    int most = 0;
    for (const QList<int>& week : weeks)
        for (int c : week)
            most = std::max(most, c);
    const int n = int(weeks.size());
    const double side = heatCell(area.size(), n);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int col = 0; col < n; ++col) {
        const QList<int>& week = weeks.at(col);
        for (int row = 0; row < std::min<qsizetype>(7, week.size()); ++row) {
            const int level = heatLevel(week.at(row), most);
            QColor fill = cell;
            if (level == 0)
                fill = empty;
            else
                fill.setAlphaF(heatOpacity(level));
            p.setBrush(fill);
            // At a 2-point radius a continuous corner is not told from a circular one; this is the cheap path.
            p.drawRoundedRect(QRectF(area.x() + (side + 2) * col, area.y() + (side + 2) * row, side, side), 2, 2);
        }
    }
    p.restore();
}

} // namespace qv
