/*
 * Declares a panel that takes its content from a bar model it does not keep alive and holds plain
 * pointers to the child controls that show it. The public side is one update call, `sync`, plus
 * read accessors that hand those controls out. The accessors return what is stored, without a
 * check, and the single-control members start as null.
 */
#pragma once

#include "CustomWidgetPreviewBox.h"
#include "look/Theme.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// Only pointers to these types appear below, so forward declarations are enough here; code that
// calls a member on a returned control must include that control's own header.
class QAbstractButton;
class QLabel;
class QLineEdit;
class QVariantAnimation;

namespace qv {

class CustomAIWishBarModel;
class WishChip;

// The wish bar's result: the live preview with its design variants, the
// title and design score, detail level, refinements, looks, the typed
// change, Add widget, Another version, Start over and the history buttons.
// Built once; `sync` updates it in place from the bar's model.
class CustomAIWishResultPanel : public QWidget {
    Q_OBJECT
public:
    CustomAIWishResultPanel(CustomAIWishBarModel* model, const Theme& chrome, CustomWidgetPreviewBox::Host preview,
                            QWidget* parent = nullptr);
    ~CustomAIWishResultPanel() override;

    void sync();

    CustomWidgetPreviewBox* preview() const { return m_preview; }
    QLabel* titleLabel() const { return m_title; }
    WishChip* scoreBadge() const { return m_score; }
    QWidget* beforeBadge() const { return m_before; }
    QWidget* variantsStrip() const { return m_strip; }
    // Returned by reference: it stays valid only as long as the panel and shows later changes to
    // the member, so copy the list before a loop that could alter it.
    const QList<WishChip*>& detailSegments() const { return m_segments; }
    QWidget* detailSelector() const { return m_selector; }
    const QList<WishChip*>& refinementChips() const { return m_refinements; }
    const QList<QAbstractButton*>& swatches() const { return m_swatches; }
    QLineEdit* changeField() const { return m_changeField; }
    QLabel* changePlaceholder() const { return m_changeHint; }
    WishChip* changeButton() const { return m_change; }
    WishChip* addButton() const { return m_add; }
    WishChip* againButton() const { return m_again; }
    WishChip* startOverButton() const { return m_discard; }
    WishChip* undoButton() const { return m_undo; }
    WishChip* redoButton() const { return m_redo; }
    QWidget* compareControl() const { return m_compare; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncStrip();
    void settle(bool animated);

    // Turns null by itself when the model is destroyed, so test it before use: the panel can
    // outlive the model.
    QPointer<CustomAIWishBarModel> m_model;
    // A copy, so a later change to the caller's theme does not reach the panel.
    Theme m_chrome;
    CustomWidgetPreviewBox::Host m_host;
    CustomWidgetPreviewBox* m_preview = nullptr;
    QWidget* m_before = nullptr;
    QWidget* m_strip = nullptr;
    QString m_stripFrom;
    QList<QAbstractButton*> m_tiles;
    QLabel* m_title = nullptr;
    WishChip* m_score = nullptr;
    QWidget* m_selector = nullptr;
    QList<WishChip*> m_segments;
    QList<WishChip*> m_refinements;
    QList<QAbstractButton*> m_swatches;
    QLineEdit* m_changeField = nullptr;
    QLabel* m_changeHint = nullptr;
    WishChip* m_change = nullptr;
    WishChip* m_add = nullptr;
    WishChip* m_again = nullptr;
    WishChip* m_discard = nullptr;
    WishChip* m_undo = nullptr;
    WishChip* m_redo = nullptr;
    QWidget* m_compare = nullptr;
    QVariantAnimation* m_spring = nullptr;
};

} // namespace qv
