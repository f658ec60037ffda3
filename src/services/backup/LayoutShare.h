#pragma once

#include "model/GridLayout.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "platform/ScreenProvider.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <variant>

namespace qv {

class GridStore;
class ThemeStore;

// The modal questions and panels of sharing, replaced by fakes in tests.
class BoardDialogs {
public:
    enum class Answer { add, replace, cancel };
    virtual ~BoardDialogs() = default;
    // A path to save to, or none when cancelled.
    virtual std::optional<QString> chooseSavePath(const QString& proposedName, const QString& message) = 0;
    // A board file to open, or none when cancelled.
    virtual std::optional<QString> chooseOpenPath(const QString& message) = 0;
    // Add, replace or cancel; the buttons in that order.
    virtual Answer ask(const QString& message, const QString& informative, const QStringList& buttons) = 0;
    virtual void warn(const QString& message, const QString& informative) = 0;
    virtual void inform(const QString& message, const QString& informative) = 0;
};

// Boards: a shareable description of the desktop's widgets, their sizes,
// relative places, settings without personal content, and the look.
namespace LayoutShare {

enum class ShareError { unreadable, wrongFormat, newer, empty };
QString description(ShareError error);

struct Board {
    struct Item {
        QString kind;
        WidgetSize size = WidgetSize::small;
        double dx = 0;
        double dy = 0;
        std::optional<WidgetSettings> settings;
        friend bool operator==(const Item&, const Item&) = default;
    };
    struct Look {
        std::optional<QString> palette;
        std::optional<QString> glassStyle;
        std::optional<double> glassStrength;
        friend bool operator==(const Look&, const Look&) = default;
    };

    int format = 1;
    QString app;
    QString appVersion;
    QString name;
    QDateTime createdAt;
    double width = 0;
    double height = 0;
    QList<Item> items;
    std::optional<Look> look;
    friend bool operator==(const Board&, const Board&) = default;
};

struct ImportResult {
    int placed = 0;
    int unavailable = 0;
    int refused = 0;
    friend bool operator==(const ImportResult&, const ImportResult&) = default;
};

inline constexpr int currentFormat = 1;
inline constexpr int maxItems = 40;
inline constexpr qsizetype maxBytes = 999'999;
inline constexpr qsizetype maxValueCharacters = 600;
// Offsets beyond this are no desktop a board could come from.
inline constexpr double maxOffset = 100'000;
inline constexpr double cellPitch = 108;
inline const QString appName = QStringLiteral("Quorvane");
inline const QString fileExtension = QStringLiteral("qvnboard");
// The open and save panels' name filters.
inline const QString nameFilters = QStringLiteral("Quorvane boards (*.qvnboard);;JSON (*.json)");

const QSet<QString>& personalKeys();
// The maker's web page; a build setting, empty when the build sets none.
QString website();

// Board from the front stack members of `grid` with a definition; empty when none.
std::variant<Board, ShareError> makeBoard(const QString& name, const GridStore& grid, const ThemeStore& theme,
                                          const std::optional<ScreenInfo>& screen = std::nullopt);
std::variant<Board, ShareError> makeBoard(const QString& name, const GridLayout& layout, const ThemeStore& theme,
                                          const std::optional<ScreenInfo>& screen = std::nullopt);
std::optional<WidgetSettings> sanitize(const QString& kind, const std::optional<WidgetSettings>& settings);

// Pretty, key-sorted JSON; none when the board holds a number JSON cannot carry.
std::optional<QByteArray> encode(const Board& board);
std::variant<Board, ShareError> decode(const QByteArray& bytes);
// Reads at most one byte past the cap, so a huge file is never loaded.
std::variant<Board, ShareError> read(const QString& path);
// Atomic: a failed write leaves no partial file.
bool write(const Board& board, const QString& path, QString* error = nullptr);

QString proposedFileName(const Board& board);
std::optional<QString> saveInteractively(const Board& board, BoardDialogs& dialogs);
QString caption(const QString& name);

ImportResult importBoard(const Board& board, GridStore& grid, ThemeStore& theme, bool replacing, bool applyLook,
                         const std::optional<ScreenInfo>& screen = std::nullopt);
QString summary(const ImportResult& result);
void offer(const QString& path, GridStore& grid, ThemeStore& theme, BoardDialogs& dialogs);
void openInteractively(GridStore& grid, ThemeStore& theme, BoardDialogs& dialogs);

} // namespace LayoutShare
} // namespace qv
