// Colours are stored as the platform's RGB values (0x00BBGGRR) in parameter
// blocks and option files; drawing works with 0xAARRGGBB. This is the one place
// that converts between the two.
#pragma once

#include <cstdint>

namespace korvida {

using WinRgb = uint32_t; // 0x00BBGGRR
using Argb = uint32_t;   // 0xAARRGGBB, the same layout as QRgb

inline constexpr WinRgb win_rgb(int r, int g, int b)
{
    return static_cast<WinRgb>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

inline constexpr Argb win_rgb_to_argb(WinRgb c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

inline constexpr WinRgb argb_to_win_rgb(Argb c)
{
    return ((c >> 16) & 0xFFu) | (c & 0xFF00u) | ((c & 0xFFu) << 16);
}

} // namespace korvida
