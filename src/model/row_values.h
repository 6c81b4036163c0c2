#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace model {

// One int32 per size row: the per-size lists of graded points and elements.
// A piece holds thousands of these lists and nearly all of them are short (a
// placed copy keeps one row, a style a few sizes), so up to kInline entries
// live inside the object and only a longer list takes a heap block. The calls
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

    static constexpr size_type kInline = 4;

    RowValues() noexcept {}
    RowValues(size_type n, int32_t value) { assign(n, value); }
    RowValues(std::initializer_list<int32_t> values) { assign(values.begin(), values.end()); }
    RowValues(const std::vector<int32_t>& values) { assign(values.data(), values.data() + values.size()); }
    RowValues(const RowValues& other) {
        if (other.on_heap()) {
            assign(other.begin(), other.end());
        } else {
            for (size_type i = 0; i < kInline; ++i)
                m_local[i] = other.m_local[i];
            m_size = other.m_size;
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

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_type capacity() const { return m_capacity; }

    int32_t* data() { return on_heap() ? m_heap : m_local; }
    const int32_t* data() const { return on_heap() ? m_heap : m_local; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Unchecked, like std::vector.
    int32_t& operator[](size_type i) { return data()[i]; }
    const int32_t& operator[](size_type i) const { return data()[i]; }
    int32_t& front() { return data()[0]; }
    const int32_t& front() const { return data()[0]; }
    int32_t& back() { return data()[m_size - 1]; }
    const int32_t& back() const { return data()[m_size - 1]; }

    void push_back(int32_t value) {
        if (m_size == m_capacity)
            grow(m_size + 1);
        data()[m_size++] = value;
    }
    void clear() { m_size = 0; }
    void reserve(size_type n) {
        if (n > m_capacity)
            grow(n);
    }
    // New entries take `value`; shrinking keeps the storage.
    void resize(size_type n, int32_t value = 0);
    void assign(size_type n, int32_t value);
    void assign(const int32_t* first, const int32_t* last) {
        const auto n = static_cast<size_type>(last - first);
        m_size = 0;
        if (n > m_capacity)
            grow(n);
        int32_t* to = data();
        for (size_type i = 0; i < n; ++i)
            to[i] = first[i];
        m_size = static_cast<uint32_t>(n);
    }

    friend bool operator==(const RowValues& a, const RowValues& b);

private:
    bool on_heap() const { return m_capacity > kInline; }
    // Room for at least `need` entries, keeping the present ones.
    void grow(size_type need);
    // Gives the heap block back and makes the storage inline again; the
    // entries are lost, the size is the caller's to set.
    void free_heap();
    void take(RowValues& other) noexcept {
        if (other.on_heap()) {
            m_heap = other.m_heap;
            m_capacity = other.m_capacity;
            other.m_capacity = kInline;
        } else {
            for (size_type i = 0; i < kInline; ++i)
                m_local[i] = other.m_local[i];
        }
        m_size = other.m_size;
        other.m_size = 0;
    }

    union {
        int32_t m_local[kInline] = {};
        int32_t* m_heap;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = kInline;
};

}  // namespace model
