// A fixed-size zero-filled array whose pages the kernel supplies on first touch, so large
// buffers that are mostly never used cost nothing at start-up.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

template <class T> class ZeroedArray {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ZeroedArray(size_t n) : p_(static_cast<T*>(std::calloc(n, sizeof(T)))) {
        if (!p_) throw std::bad_alloc();
    }
    ~ZeroedArray() { std::free(p_); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    T* data() { return p_; }
    const T* data() const { return p_; }
    T& operator[](size_t i) { return p_[i]; }

private:
    T* p_;
};
