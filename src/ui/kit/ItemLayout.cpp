/*
 * Keeps layout items in the order added and owns them until takeAt gives one up.
 */
#include "ui/kit/ItemLayout.h"

namespace qv {

ItemLayout::ItemLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

ItemLayout::~ItemLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ItemLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* ItemLayout::takeAt(int index)
{
    // Null past the end also stops the destructor's loop.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

} // namespace qv
