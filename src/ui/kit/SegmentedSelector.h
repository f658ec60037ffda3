#pragma once

#include "look/Theme.h"
#include "ui/kit/Binding.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QVariantAnimation;

namespace qv {

struct SegmentedStyle {
    bool fills = false;
    bool prominent = false;
    bool compact = false; // narrower padding, regular look only
};

// One value out of a short list: a rounded track with a segment per option
// and a pill behind the selected one that slides to a new choice. Options
// are texts (the stored values); the control writes only its binding, and
// only when another option is chosen.
class SegmentedSelector : public QWidget {
    Q_OBJECT
public:
    using Label = std::function<QString(const QString&)>;

    using Style = SegmentedStyle;
    // Set true on a selector that chooses a value of a shared service rather
    // than an option of the instance being edited.
    static constexpr const char* sharedChoiceProperty = "qvSharedChoice";

    SegmentedSelector(QStringList options, Label label, Binding<QString> selection, const Theme& theme,
                      Style style = {}, Label optionDescription = {}, QWidget* parent = nullptr);

    // Re-reads the binding; the pill moves as after a click.
    void refresh();
    // The bound value when it is one of the options, else empty.
    QString selectedValue() const;
    QAbstractButton* button(const QString& value) const;
    const QStringList& options() const { return m_options; }
    // The natural width is kept only in the regular, non-filling look with
    // fewer than six options; otherwise the selector takes the width offered.
    bool keepsIdealWidth() const;
    // The pill as drawn now; empty when no option is selected.
    QRectF pillRect() const { return m_pill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class SegmentButton;
    qreal inset() const;
    qreal padX() const;
    qreal padY() const;
    QFont titleFont(bool selected) const;
    qreal naturalWidth(int index) const;
    void place();
    void movePill(bool animate);
    void choose(int index);

    QStringList m_options;
    Label m_label;
    Binding<QString> m_selection;
    Theme m_theme;
    Style m_style;
    QList<QAbstractButton*> m_buttons;
    QRectF m_pill;
    QVariantAnimation* m_motion = nullptr;
};

// The kit's segmented control: the selector in its regular look, not
// compact, without descriptions, in the window's chrome.
class SettingsSegmented : public SegmentedSelector {
    Q_OBJECT
public:
    SettingsSegmented(QStringList options, Label label, Binding<QString> selection, const Theme& chrome,
                      bool fills = false, QWidget* parent = nullptr);
};

} // namespace qv
