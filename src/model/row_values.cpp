#include "model/row_values.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace model {

// Two words on 64-bit machines: three entries or a block address and capacity, and the size.
static_assert(sizeof(RowValues) == 16);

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
    const size_type old = size();
    if (n > old) {
        reserve(n);
        std::fill(data() + old, data() + n, value);
    }
    set_size(n);
}

void RowValues::assign(size_type n, int32_t value) {
    set_size(0);
    resize(n, value);
}

bool operator==(const RowValues& a, const RowValues& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void RowValues::grow(size_type need) {
    constexpr size_type limit = kSizeMask;
    if (need > limit)
        throw std::length_error("RowValues: too many entries");
    const size_type capacity = std::min(limit, std::max(need, 2 * this->capacity()));
    int32_t* block = std::allocator<int32_t>().allocate(capacity);
    const size_type n = size();
    std::copy(begin(), end(), block);
    if (on_heap())
        free_heap();
    std::memcpy(m_words, &block, sizeof block);
    m_words[2] = static_cast<int32_t>(static_cast<uint32_t>(capacity));
    m_state = kOnHeap | static_cast<uint32_t>(n);
}

void RowValues::free_heap() {
    std::allocator<int32_t>().deallocate(heap(), heap_capacity());
    m_state &= kSizeMask;
}

}  // namespace model
