// Virtual-key codes of the keys the canvas and its tools handle, as the
// window layer hands them on.
#pragma once

namespace korvida::vk {

inline constexpr int CTRL = 17;
inline constexpr int ESCAPE = 27;
inline constexpr int SPACE = 32;
inline constexpr int DELETE_KEY = 46;
inline constexpr int A = 65;
inline constexpr int ADD = 107;
inline constexpr int SUBTRACT = 109;
inline constexpr int OEM_PLUS = 187;
inline constexpr int OEM_MINUS = 189;

} // namespace korvida::vk
