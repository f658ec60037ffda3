#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/network/NetworkReader.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <optional>
#include <utility>

namespace qv {

// The "network" kind: receive and send rates of all interfaces or one, the
// last minute as a chart, and the local address.
struct NetworkWidget {
    NetworkWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // Receiving and sending, before the theme tints them.
    static QColor downColor() { return QColor::fromRgbF(0.2f, 0.84f, 0.45f); }
    static QColor upColor() { return QColor::fromRgbF(0.3f, 0.62f, 1.0f); }

    // A rate in bytes per second as its number and unit ("4.1", "MB/s"); bytes
    // step by 1,024, bits by 1,000.
    static std::pair<QString, QString> format(double bytesPerSecond, bool bits);
    static QString formatJoined(double bytesPerSecond, bool bits);

    struct Pair {
        double d = 0, u = 0; // bytes per second
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    static constexpr int historyLength = 60;
    // The demo minute: 60 pairs ending near 4.1 MB/s down and 491 KB/s up.
    static const QVector<Pair>& exampleHistory();
    static Pair peaks(const QVector<Pair>& history);

    // What the "interface" setting names: every interface, one by its
    // kernel name, or a text no interface can have (which counts nothing).
    struct Choice {
        enum class Kind { all, one, refused } kind = Kind::all;
        QString name;
        std::optional<QString> readerArgument() const
        {
            return kind == Kind::one ? std::optional<QString>(name) : std::nullopt;
        }
        QString identity() const { return kind == Kind::all ? QStringLiteral("all") : kind == Kind::one ? name : QString(); }
    };
    static Choice interfaceChoice(const std::optional<QString>& stored);

    // Rates from successive samples: two-point differences, the newest 60 pairs.
    struct Rates {
        std::optional<NetSample> last;
        double down = 0, up = 0;
        QVector<Pair> history;

        void reset();
        // One sampling step; true when it added a pair.
        bool take(const NetSample& sample);
    };

    // The chart's geometry in a w × h canvas, shared by drawing, hover and readout.
    static double pointX(int index, int count, double width);
    static double pointY(double value, double top, double height);
    // The pair `ago` steps back under the pointer at x; none with fewer than two pairs.
    static std::optional<int> agoAt(double x, double width, int count);
    // The readout bubble's centre x.
    static double bubbleX(double x, double width);
    // The "_hoverAgo" seed as steps back, none unless a whole number in 0 … count−1.
    static std::optional<int> seededAgo(const std::optional<qint64>& seed, int count);
};

} // namespace qv

class QColor;
class QPainter;
class QRectF;

namespace qv {

struct NetworkStills;

// The Network tile's chart and its readout, drawn into a frame.
struct NetworkChart {
    struct Colors {
        QColor secondary, primary, downTint, upTint, downLine, upLine;
    };
    static void paint(QPainter& painter, const QRectF& frame, const QVector<NetworkWidget::Pair>& series,
                      const Colors& colors, std::optional<int> ago, bool bits);
    // Its two parts, drawn in this order: the dashed grid, then the series and the readout.
    static bool drawsSeries(const QVector<NetworkWidget::Pair>& series) { return series.size() >= 2; }
    static void paintGrid(QPainter& painter, const QRectF& frame, const QColor& secondary);
    // `stills`: a live tile's kept pictures, which lay the newest pair's dots again where they stay.
    static void paintSeries(QPainter& painter, const QRectF& frame, const QVector<NetworkWidget::Pair>& series,
                            const Colors& colors, std::optional<int> ago, bool bits, NetworkStills* stills = nullptr);
    // "↓ 4.1 MB/s", "↑ 491 KB/s", "12 s ago".
    static QStringList readout(const NetworkWidget::Pair& pair, int ago, bool bits);
};

} // namespace qv
