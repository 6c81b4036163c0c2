#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace model {

// One int32 per size row: the per-size lists of graded points and elements.
// A piece holds thousands of these lists and nearly all of them are short (a
// placed copy keeps one row, a style a few sizes), so up to kInline entries
// live inside the object and only a longer list takes a heap block. The
// object is two words: a placed copy's outline is a few hundred of them, and
// opening a large marker copies and frees them by the million. The calls
// are those of std::vector<int32_t> that the model uses; a std::vector
// converts implicitly, so tests and callers can compare against one.
class RowValues {
public:
    using value_type = int32_t;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = int32_t&;
    using const_reference = const int32_t&;
    using pointer = int32_t*;
    using const_pointer = const int32_t*;
    using iterator = int32_t*;
    using const_iterator = const int32_t*;

    static constexpr size_type kInline = 3;

    RowValues() noexcept {}
    RowValues(size_type n, int32_t value) { assign(n, value); }
    RowValues(std::initializer_list<int32_t> values) { assign(values.begin(), values.end()); }
    RowValues(const std::vector<int32_t>& values) { assign(values.data(), values.data() + values.size()); }
    RowValues(const RowValues& other) {
        if (other.on_heap()) {
            assign(other.begin(), other.end());
        } else {
            for (size_type i = 0; i < kInline; ++i)
                m_words[i] = other.m_words[i];
            m_state = other.m_state;
        }
    }
    RowValues(RowValues&& other) noexcept { take(other); }
    RowValues& operator=(const RowValues& other);
    RowValues& operator=(RowValues&& other) noexcept;
    RowValues& operator=(std::initializer_list<int32_t> values);
    ~RowValues() {
        if (on_heap())
            free_heap();
    }

    size_type size() const { return m_state & kSizeMask; }
    bool empty() const { return size() == 0; }
    size_type capacity() const { return on_heap() ? heap_capacity() : kInline; }

    int32_t* data() { return on_heap() ? heap() : m_words; }
    const int32_t* data() const { return on_heap() ? heap() : m_words; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Unchecked, like std::vector.
    int32_t& operator[](size_type i) { return data()[i]; }
    const int32_t& operator[](size_type i) const { return data()[i]; }
    int32_t& front() { return data()[0]; }
    const int32_t& front() const { return data()[0]; }
    int32_t& back() { return data()[size() - 1]; }
    const int32_t& back() const { return data()[size() - 1]; }

    void push_back(int32_t value) {
        const size_type n = size();
        if (n == capacity())
            grow(n + 1);
        data()[n] = value;
        ++m_state;
    }
    void clear() { set_size(0); }
    void reserve(size_type n) {
        if (n > capacity())
            grow(n);
    }
    // New entries take `value`; shrinking keeps the storage.
    void resize(size_type n, int32_t value = 0);
    void assign(size_type n, int32_t value);
    void assign(const int32_t* first, const int32_t* last) {
        const auto n = static_cast<size_type>(last - first);
        set_size(0);
        if (n > capacity())
            grow(n);
        int32_t* to = data();
        for (size_type i = 0; i < n; ++i)
            to[i] = first[i];
        set_size(n);
    }

    friend bool operator==(const RowValues& a, const RowValues& b);

private:
    // m_state: the size, and kOnHeap when the entries are in a heap block.
    // The block's address then fills words 0-1 and its capacity word 2.
    static constexpr uint32_t kOnHeap = 0x80000000u;
    static constexpr uint32_t kSizeMask = kOnHeap - 1;

    bool on_heap() const { return (m_state & kOnHeap) != 0; }
    int32_t* heap() const {
        int32_t* block;
        std::memcpy(&block, m_words, sizeof block);
        return block;
    }
    size_type heap_capacity() const { return static_cast<uint32_t>(m_words[2]); }
    void set_size(size_type n) { m_state = (m_state & kOnHeap) | static_cast<uint32_t>(n); }
    // Room for at least `need` entries, keeping the present ones.
    void grow(size_type need);
    // Gives the heap block back and makes the storage inline again; the
    // entries are lost, the size is the caller's to set.
    void free_heap();
    void take(RowValues& other) noexcept {
        for (size_type i = 0; i < kInline; ++i)
            m_words[i] = other.m_words[i];
        m_state = other.m_state;
        other.m_state = 0;
    }

    alignas(int32_t*) int32_t m_words[kInline] = {};
    uint32_t m_state = 0;
};

}  // namespace model
