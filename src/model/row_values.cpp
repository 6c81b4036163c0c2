#include "model/row_values.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace model {

RowValues& RowValues::operator=(const RowValues& other) {
    if (this != &other)
        assign(other.begin(), other.end());
    return *this;
}

RowValues& RowValues::operator=(RowValues&& other) noexcept {
    if (this != &other) {
        if (on_heap())
            free_heap();
        take(other);
    }
    return *this;
}

RowValues& RowValues::operator=(std::initializer_list<int32_t> values) {
    assign(values.begin(), values.end());
    return *this;
}

void RowValues::resize(size_type n, int32_t value) {
    if (n > m_size) {
        reserve(n);
        std::fill(data() + m_size, data() + n, value);
    }
    m_size = static_cast<uint32_t>(n);
}

void RowValues::assign(size_type n, int32_t value) {
    m_size = 0;
    resize(n, value);
}

bool operator==(const RowValues& a, const RowValues& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void RowValues::grow(size_type need) {
    constexpr size_type limit = std::numeric_limits<uint32_t>::max();
    if (need > limit)
        throw std::length_error("RowValues: too many entries");
    const size_type capacity = std::min(limit, std::max(need, 2 * static_cast<size_type>(m_capacity)));
    int32_t* block = std::allocator<int32_t>().allocate(capacity);
    std::copy(begin(), end(), block);
    if (on_heap())
        free_heap();
    m_heap = block;
    m_capacity = static_cast<uint32_t>(capacity);
}

void RowValues::free_heap() {
    std::allocator<int32_t>().deallocate(m_heap, m_capacity);
    m_capacity = kInline;
}

}  // namespace model
