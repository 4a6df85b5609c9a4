// Virtual-key codes of the keys the canvas and its tools handle, as the
// window layer hands them on.
#pragma once

namespace korvida::vk {

inline constexpr int kCtrl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kDeleteKey = 46;
inline constexpr int A = 65;
inline constexpr int kAdd = 107;
inline constexpr int kSubtract = 109;
inline constexpr int kOemPlus = 187;
inline constexpr int kOemMinus = 189;

} // namespace korvida::vk
