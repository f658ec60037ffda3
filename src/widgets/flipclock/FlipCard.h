#pragma once

#include "widgets/flipclock/FlipFace.h"

#include <QImage>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QString>
#include <QTransform>
#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace qv {

// One split-flap card's flip state. Its first value shows at rest; a new
// value flips over in 0.38 s, cutting a running flip short.
class FlipCard : public QObject {
    Q_OBJECT
public:
    static constexpr int flipMs = 380;

    explicit FlipCard(QObject* parent = nullptr);

    // Whether a change may animate: not under reduce motion, and not with the
    // pace paused unless transitions are allowed.
    static bool flips(bool reduceMotion, bool pacePaused, bool allowsTransitions)
    {
        return !reduceMotion && (!pacePaused || allowsTransitions);
    }
    void setValue(const QString& value, bool animate);

    QString shown() const { return m_shown; }
    QString previous() const { return m_previous; }
    double progress() const { return m_progress; }
    // The running flip's animation (tests step it), none at rest.
    QVariantAnimation* animation() const { return m_animation; }

    // Draws the card at its progress, or frozen at `pinnedFold` in a flip
    // from the preceding digit.
    void paint(QPainter& p, const QRectF& rect, FlipFace face, const QColor& accent, double scale,
               std::optional<double> pinnedFold) const;
    // The font the digits' outlines are shaped in (at 100 pixels, then scaled).
    static QFont digitFont();
    // A card drawn at any progress between two values.
    static void paintFaces(QPainter& p, const QRectF& rect, double progress, const QString& from, const QString& to,
                           FlipFace face, const QColor& accent, double scale);
    // A frame of the running flip on a picture of its own, blank where the
    // card goes (a turning card on the overlay layer): the same pixels as
    // `paint`, the layer that stays still through the flip drawn once.
    void paintTurning(QPainter& p, const QRectF& rect, FlipFace face, const QColor& accent, double scale) const;
    // The digit before a value (a text that is no number counts as 0).
    static QString precedingDigit(const QString& value);

signals:
    void changed();

private:
    static void paintLayers(QPainter& p, const QRectF& rect, double progress, const QString& from, const QString& to,
                            FlipFace face, const QColor& accent, double scale, bool still, bool flap);
    // The card come to rest after a flip, from the flip's kept still layer
    // and new lower half laid down one to one; false where they cannot be.
    bool paintKeptRest(QPainter& p, const QRectF& rect, FlipFace face, const QColor& accent, double scale) const;
    // The running flip's flap from its kept half, turned; false where it
    // cannot be (the half would be empty).
    bool paintKeptFlap(QPainter& p, const QRectF& rect, const QString& from, FlipFace face, const QColor& accent,
                       double scale) const;
    struct StillKey {
        QString from, to;
        QRectF rect;
        QTransform device;
        QSize size;
        FlipFace face{};
        QRgb accent = 0;
        double scale = 0;
        int hints = 0;
        friend bool operator==(const StillKey&, const StillKey&) = default;
    };

    // The flap's two halves at rest (the old upper, the new lower), at device
    // pixels, each made once a flip and laid down turned every frame.
    struct KeptHalf {
        QImage picture;
        QPoint origin; // its top left in device pixels
    };
    // What a flip from one value to another draws once at one placement: its
    // still layer as its first frame drew it, the flap's halves and the card's
    // outline at device pixels (its alpha: the turned flap is laid row by row
    // under it instead of through a clip path).
    struct Kept {
        StillKey key;
        QImage still;
        KeptHalf halves[2];
        KeptHalf outline;
        qint64 usedAt = 0; // ms on a steady clock
    };
    // The kept pictures of the flip running or last run, if any.
    Kept* keptFlip() const { return m_keptCurrent && !m_kept.empty() ? &m_kept.front() : nullptr; }

    QString m_shown;
    QString m_previous;
    double m_progress = 1;
    QPointer<QVariantAnimation> m_animation;
    // The last flips' pictures, newest first, kept past their flip: a card's
    // changes of value come round again (the minutes' last digit every ten
    // minutes), and a flip shown before lays what it drew then. Those not
    // shown for longer than that are let go. The newest is also the card at
    // rest after its flip (the still layer with the new lower half laid over it).
    mutable std::vector<Kept> m_kept;
    mutable bool m_keptCurrent = false; // the newest belongs to the running or last flip
    static constexpr size_t keptFlips = 12; // ten changes of a digit, and room for a new size
    static constexpr qint64 keptForMs = 12 * 60 * 1000;
};

} // namespace qv
