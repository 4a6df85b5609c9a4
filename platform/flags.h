// The two flag conventions of the program's data: 16-bit flags with -1 for yes
// and 0 for no, and flag bytes inside drawing records with 255 for yes and 0
// for no. They are distinct types so that one can never be assigned to the other.
#pragma once

#include <cstdint>

namespace korvida {

// 16-bit flag: -1 = yes, 0 = no. The raw value is kept as read from a file so
// that a resave writes the same bytes; any non-zero value counts as yes.
struct Flag16 {
    int16_t raw = 0;

    static constexpr Flag16 yes() { return Flag16 {-1}; }
    static constexpr Flag16 no() { return Flag16 {0}; }
    static constexpr Flag16 from(bool b) { return b ? yes() : no(); }

    constexpr bool is_set() const { return raw != 0; }
    constexpr explicit operator bool() const { return is_set(); }
    friend constexpr bool operator==(Flag16 a, Flag16 b) { return a.raw == b.raw; }
};
static_assert(sizeof(Flag16) == 2);

// Flag byte: 255 = yes, 0 = no; any non-zero value counts as yes.
struct ByteFlag {
    uint8_t raw = 0;

    static constexpr ByteFlag yes() { return ByteFlag {255}; }
    static constexpr ByteFlag no() { return ByteFlag {0}; }
    static constexpr ByteFlag from(bool b) { return b ? yes() : no(); }

    constexpr bool is_set() const { return raw != 0; }
    constexpr explicit operator bool() const { return is_set(); }
    friend constexpr bool operator==(ByteFlag a, ByteFlag b) { return a.raw == b.raw; }
};
static_assert(sizeof(ByteFlag) == 1);

} // namespace korvida
