#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

// One application entry of a launcher: where it is, its name, its icon and
// the tint taken from the icon.
struct AppShortcut {
    QString path;
    QString name;
    QImage icon;
    QColor tint;
};

// The example applications that pictures and previews show in place of the
// user's own: "read", "draft", "plan", "sound" and "sketch", in this order,
// each with the path "example:" and its id, its name from "apps.example.<id>"
// and a drawn icon.
namespace LauncherExamples {

const QList<AppShortcut>& shortcuts();
// The entry whose path is `path`; none for any other.
std::optional<AppShortcut> byPath(const QString& path);

} // namespace LauncherExamples
} // namespace qv
