#include "model/item_list.h"

namespace model {

ItemList::Vector& ItemList::edit() {
    if (!m_items)
        m_items = std::make_shared<Vector>();
    else if (m_items.use_count() > 1)
        m_items = std::make_shared<Vector>(*m_items);
    return *m_items;
}

const ItemList::Vector& ItemList::empty_vector() {
    static const Vector empty;
    return empty;
}

}  // namespace model
