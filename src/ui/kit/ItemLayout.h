#pragma once

#include <QLayout>
#include <QList>

namespace qv {

// A layout that keeps its items in a list; subclasses only arrange them.
class ItemLayout : public QLayout {
    Q_OBJECT
public:
    explicit ItemLayout(QWidget* parent = nullptr);
    ~ItemLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    bool hasHeightForWidth() const override { return true; }

protected:
    QList<QLayoutItem*> m_items;
};

} // namespace qv
