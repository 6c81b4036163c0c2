#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/graded_item.h"

namespace model {

// The graded points of one piece element. Copies share one list until one of
// them is changed: undo keeps a clone of every piece a step touches, and a
// full history of nesting steps on a large marker otherwise holds hundreds of
// megabytes of identical points.
//
// Every non-const access may copy the list first, so a reference taken from a
// non-const list stays valid only until the list is copied into another list
// and then changed again; take references from a const list to read.
class ItemList {
public:
    using value_type = CGradedItem;
    using size_type = std::size_t;
    using Vector = std::vector<CGradedItem>;
    using iterator = Vector::iterator;
    using const_iterator = Vector::const_iterator;

    ItemList() = default;
    ItemList(Vector items) : m_items(items.empty() ? nullptr : std::make_shared<Vector>(std::move(items))) {}
    ItemList(std::initializer_list<CGradedItem> items) : ItemList(Vector(items)) {}

    const Vector& view() const { return m_items ? *m_items : empty_vector(); }
    operator const Vector&() const { return view(); }
    // The list this object alone owns, copied first when it is shared.
    Vector& edit();
    // True when another list holds the same storage (tests and benchmarks).
    bool shares_with(const ItemList& other) const { return m_items && m_items == other.m_items; }

    size_type size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return size() == 0; }
    const CGradedItem& operator[](size_type i) const { return (*m_items)[i]; }
    const CGradedItem& at(size_type i) const { return view().at(i); }
    const CGradedItem& front() const { return m_items->front(); }
    const CGradedItem& back() const { return m_items->back(); }
    const_iterator begin() const { return view().begin(); }
    const_iterator end() const { return view().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    CGradedItem& operator[](size_type i) { return edit()[i]; }
    CGradedItem& at(size_type i) { return edit().at(i); }
    CGradedItem& front() { return edit().front(); }
    CGradedItem& back() { return edit().back(); }
    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }

    void push_back(const CGradedItem& item) { edit().push_back(item); }
    void push_back(CGradedItem&& item) { edit().push_back(std::move(item)); }
    template <class... Args>
    CGradedItem& emplace_back(Args&&... args) {
        return edit().emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { edit().pop_back(); }
    void reserve(size_type n) { edit().reserve(n); }
    void resize(size_type n) { edit().resize(n); }
    void resize(size_type n, const CGradedItem& item) { edit().resize(n, item); }
    void clear() { m_items.reset(); }
    // Iterators come from the non-const begin(), which has already made the
    // list this object's own, so edit() below copies nothing more.
    template <class... Args>
    iterator insert(const_iterator pos, Args&&... args) {
        return edit().insert(pos, std::forward<Args>(args)...);
    }
    iterator erase(const_iterator pos) { return edit().erase(pos); }
    iterator erase(const_iterator first, const_iterator last) { return edit().erase(first, last); }

    friend bool operator==(const ItemList& a, const ItemList& b) {
        return a.m_items == b.m_items || a.view() == b.view();
    }

private:
    static const Vector& empty_vector();

    std::shared_ptr<Vector> m_items;
};

}  // namespace model
