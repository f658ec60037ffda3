/*
 * Maps a bound number onto a track with a thumb and lets mouse, keys and assistive tools change
 * it. SliderModel does the arithmetic between values and fractions of the range, including steps
 * and unusable bounds. The inputs end in write(), which stores through the binding, repaints and
 * announces the value. The slider keeps no copy of the number, so painting and reporting read the
 * binding afresh. The row class adds a title and, given a format, a text for the value.
 */
#include "ui/kit/SettingsSlider.h"

#include "kit/Drawing.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

double SliderModel::span() const
{
    // Unusable or reversed bounds count as an empty range, so callers need test only for a span of
    // 0 before dividing.
    if (!std::isfinite(lower) || !std::isfinite(upper) || upper < lower)
        return 0;
    return upper - lower;
}

double SliderModel::fraction(double value) const
{
    const double s = span();
    if (s <= 0 || std::isnan(value))
        return 0;
    return std::clamp((value - lower) / s, 0.0, 1.0);
}

std::optional<double> SliderModel::valueAt(double p) const
{
    if (!std::isfinite(lower) || !std::isfinite(upper))
        return std::nullopt;
    const double s = span();
    double raw = lower + (std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0)) * s;
    // Steps count from the lower bound, not from zero, and may overshoot, hence the limit below.
    // For 0 to 10 in steps of 4, fraction 0.5 gives 5 and rounds to 4; fraction 1 rounds 2.5 steps
    // to 3, makes 12 and is cut to 10.
    if (step && std::isfinite(*step) && *step > 0)
        raw = lower + *step * std::round((raw - lower) / *step);
    return std::min(std::max(raw, lower), std::max(upper, lower));
}

std::optional<double> SliderModel::adjusted(double value, int direction) const
{
    const double s = span();
    if (s <= 0)
        return std::nullopt;
    // Without a usable step one move is a twentieth of the range: from 0 to 100, 30 becomes 35.
    // Going through valueAt() keeps the result in range and on a step.
    const double increment = step && std::isfinite(*step) && *step > 0 ? *step : s / 20;
    return valueAt(fraction(value) + direction * increment / s);
}

double SliderModel::accessibleStep() const
{
    const double s = span();
    // A fraction of the range, not a value; the slider multiplies it by the span. The fallback
    // 0.05 matches the twentieth used by adjusted().
    if (step && std::isfinite(*step) && *step > 0 && s > 0)
        return std::min(*step / s, 1.0);
    return 0.05;
}

QString SliderModel::percent(double fraction)
{
    return QString::number(qint64(std::round(fraction * 100))) + QStringLiteral(" %");
}

double SettingsSlider::accessibleValue() const
{
    const double v = value();
    return m_model.span() > 0 && std::isfinite(v) ? std::clamp(v, m_model.lower, m_model.upper) : accessibleMinimum();
}

double SettingsSlider::accessibleStep() const { return m_model.accessibleStep() * m_model.span(); }

QString SettingsSlider::accessibleValueText() const
{
    const double v = accessibleValue();
    return m_format ? m_format(v) : QLocale().toString(v);
}

void SettingsSlider::setAccessibleValue(double v)
{
    if (m_model.span() > 0)
        setFraction((v - m_model.lower) / m_model.span());
}

void SettingsSlider::stepAccessibleValue(int direction) { adjust(direction); }

SettingsSlider::SettingsSlider(Binding<double> value, SliderModel model, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_model(model)
    , m_chrome(chrome)
{
    accessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(16);
    UI::followChrome(this, m_chrome);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double SettingsSlider::value() const { return m_value.get ? m_value.get() : m_model.lower; }

void SettingsSlider::write(std::optional<double> v)
{
    // An empty result means the range offers no value, and then nothing is stored or announced.
    if (!v || std::isnan(*v))
        return;
    // Storing comes first, because the repaint and the accessible value both read the binding
    // again. The signal also fires when rounding yields the value already held.
    if (m_value.set)
        m_value.set(*v);
    update();
    accessible::valueChanged(this, accessibleValue());
    emit valueChanged(*v);
}

void SettingsSlider::setFraction(double fraction) { write(m_model.valueAt(fraction)); }

void SettingsSlider::adjust(int direction) { write(m_model.adjusted(value(), direction)); }

// The thumb's radius of 8 is kept free at both ends. The minimum of 1 keeps the mouse handlers
// from dividing by zero in a very narrow slider.
qreal SettingsSlider::usable() const { return std::max<qreal>(width() - 16, 1); }

qreal SettingsSlider::thumbX() const { return usable() * m_model.fraction(value()) + 8; }

void SettingsSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal x = thumbX();
    p.setPen(Qt::NoPen);
    p.setBrush(UI::color(m_chrome.textSecondary, 0.22));
    p.drawPath(kit::continuousRoundedRect(QRectF(0, 6, w, 4), 2));
    p.setBrush(UI::withAlpha(UI::color(m_chrome.accent), isEnabled() ? 1 : 0.5));
    p.drawPath(kit::continuousRoundedRect(QRectF(0, 6, x, 4), 2));
    QPainterPath thumb;
    thumb.addEllipse(QPointF(x, 8), 8, 8);
    UI::shadow(p, thumb, QColor::fromRgbF(0, 0, 0, 0.22f), 1.5, QPointF(0, 1));
    p.setBrush(QColor(Qt::white));
    p.drawPath(thumb);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, hasFocus() ? 0.3f : 0.1f), 0.5));
    // Radius 7.75 with a half-pixel pen puts the ring's outer edge exactly on the thumb's edge at
    // 8.
    p.drawEllipse(QPointF(x, 8), 7.75, 7.75);
}

void SettingsSlider::mousePressEvent(QMouseEvent* event)
{
    // The inverse of thumbX(): in a slider 216 wide, x 58 gives 50 / 200, a fraction of 0.25. A
    // press on the track therefore brings the thumb there at once.
    if (event->button() == Qt::LeftButton)
        setFraction((event->position().x() - 8) / usable());
}

void SettingsSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setFraction((event->position().x() - 8) / usable());
}

void SettingsSlider::keyPressEvent(QKeyEvent* event)
{
    const int mirror = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Left: adjust(-mirror); break;
    case Qt::Key_Right: adjust(mirror); break;
    case Qt::Key_Up: adjust(1); break;
    case Qt::Key_Down: adjust(-1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

namespace {

QWidget* sliderRowControl(SettingsSlider* slider, QLabel* valueLabel)
{
    // Has no parent yet; setSharingControl() gives it to the row.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    slider->setParent(box);
    slider->setMinimumWidth(120);
    row->addWidget(slider, 1);
    if (valueLabel) {
        valueLabel->setParent(box);
        row->addWidget(valueLabel);
    }
    return box;
}

} // namespace

SettingsSliderRow::SettingsSliderRow(const QString& title, const std::optional<QString>& subtitle,
                                     Binding<double> value, SliderModel model, Format format, bool divider,
                                     const Theme& chrome, QWidget* parent)
    : SettingsRow(title, subtitle, divider, nullptr, chrome, parent)
    , m_slider(new SettingsSlider(value, model, chrome))
{
    m_slider->setAccessibleName(title);
    if (format) {
        m_valueLabel = UI::label(format(m_slider->value()), UI::Text::value(), UI::ink(chrome, &Theme::textSecondary));
        // A fixed width keeps the slider from changing length as the text gains or loses digits.
        m_valueLabel->setFixedWidth(52);
        m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(m_slider, &SettingsSlider::valueChanged, m_valueLabel,
                [label = m_valueLabel, format](double v) { label->setText(format(v)); });
    }
    m_slider->setValueFormat(format);
    QWidget* control = sliderRowControl(m_slider, m_valueLabel);
    control->setMinimumWidth(200);
    setSharingControl(control);
}

} // namespace qv
