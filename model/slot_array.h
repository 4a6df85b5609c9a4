// A growable array of plain records for the vector pool's two tables. It
// behaves like a std::vector of them for every reader (size, indexing,
// iteration, comparison, copy into a std::vector), but grows its storage with
// realloc: a table of many million slots then keeps its pages when it grows
// instead of being copied into fresh memory each time its capacity doubles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace korvida {

template <typename T>
class SlotArray {
    static_assert(std::is_trivially_copyable_v<T>, "slots are moved with realloc and memcpy");

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    SlotArray() = default;
    SlotArray(size_t n, const T& value) { assign(n, value); }
    SlotArray(const SlotArray& other) { copy_from(other.data_, other.size_); }
    SlotArray(SlotArray&& other) noexcept { take(other); }
    ~SlotArray() { std::free(data_); }

    SlotArray& operator=(const SlotArray& other)
    {
        if (this != &other) {
            size_ = 0;
            copy_from(other.data_, other.size_);
        }
        return *this;
    }
    SlotArray& operator=(SlotArray&& other) noexcept
    {
        if (this != &other) {
            std::free(data_);
            data_ = nullptr;
            size_ = capacity_ = 0;
            take(other);
        }
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // n copies of value; the storage is kept, as a std::vector keeps it.
    void assign(size_t n, const T& value)
    {
        size_ = 0;
        resize(n, value);
    }

    // Grows with copies of value or cuts the end off.
    void resize(size_t n, const T& value = T {})
    {
        if (n > capacity_)
            reserve(std::max(n, 2 * capacity_));
        if (n > size_)
            fill(data_ + size_, n - size_, value);
        size_ = n;
    }

    // Grows or cuts to n slots whose new ones the caller fills at once
    // (a table read from a file): they are not written twice.
    void resize_for_overwrite(size_t n)
    {
        if (n > capacity_)
            reserve(n);
        size_ = n;
    }

    void reserve(size_t n)
    {
        if (n <= capacity_)
            return;
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        // Large blocks are remapped by the allocator rather than copied.
        void* grown = std::realloc(data_, n * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = n;
    }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SlotArray& a, const SlotArray& b)
    {
        return equal(a.begin(), a.size(), b.data(), b.size());
    }
    friend bool operator==(const SlotArray& a, const std::vector<T>& b)
    {
        return equal(a.begin(), a.size(), b.data(), b.size());
    }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;

    static bool equal(const T* a, size_t na, const T* b, size_t nb) { return na == nb && std::equal(a, a + na, b); }

    static void fill(T* at, size_t n, const T& value)
    {
        static const T zero {};
        if (std::memcmp(&value, &zero, sizeof(T)) == 0)
            std::memset(static_cast<void*>(at), 0, n * sizeof(T));
        else
            std::fill(at, at + n, value);
    }

    void copy_from(const T* from, size_t n)
    {
        reserve(n);
        if (n > 0)
            std::memcpy(static_cast<void*>(data_), from, n * sizeof(T));
        size_ = n;
    }

    void take(SlotArray& other)
    {
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
};

} // namespace korvida
