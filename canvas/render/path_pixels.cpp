// A path's pixels, two points at a time. model_to_screen divides by the
// scale and rounds halves to even; the pair below makes the same IEEE
// divisions and lets the processor's conversion do the rounding, which under
// the default rounding mode is the same halves-to-even rounding for every
// value within the 32-bit range. Points outside that range, or a rounding
// mode someone else has changed, take the general conversion.
#include "canvas/render/path_pixels.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/numeric.h"

namespace korvida {

namespace {

// round_to_int32 without the library's floor: the same value for every
// finite number within the 32-bit range; anything else goes the general way.
int32_t round_pixel(double v)
{
    if (!(std::fabs(v) < 2147483647.0))
        return round_to_int32(v);
    auto i = static_cast<int64_t>(v); // towards zero
    if (static_cast<double>(i) > v)
        --i;
    const double diff = v - static_cast<double>(i);
    if (diff > 0.5 || (diff == 0.5 && (i & 1) != 0))
        ++i;
    return static_cast<int32_t>(i);
}

struct Conversion {
    int32_t PathVector::*horizontal;
    int32_t PathVector::*vertical;
    double scale, min_x, min_y, base;

    explicit Conversion(const ViewState& view)
        : horizontal(view.view_plane == 2 ? &PathVector::y : &PathVector::x),
          vertical(view.view_plane == 1 || view.view_plane == 2 ? &PathVector::z : &PathVector::y),
          scale(view.view_scale), min_x(view.view_min_x), min_y(view.view_min_y), base(view.canvas_height)
    { }

    // model_to_screen(project(v)) as written there.
    SurfacePoint pixel(const PathVector& v) const
    {
        return {round_pixel((v.*horizontal - min_x) / scale), round_pixel(base - (v.*vertical - min_y) / scale)};
    }
};

// A point on the pixel of the one before is counted over: written, but the
// next write lands on it.
struct Writer {
    SurfacePoint* out;
    size_t count = 0;
    SurfacePoint prev {INT64_MIN, INT64_MIN};

    void put(SurfacePoint p)
    {
        out[count] = p;
        count += !(p == prev);
        prev = p;
    }
};

} // namespace

PathPixels path_pixels(const ViewState& view, std::span<const PathVector> points, SurfacePoint* out)
{
    const Conversion c(view);
    Writer w {out};
    size_t i = 0;
#if defined(__SSE2__)
    // Rounding control bits 00: round to nearest, halves to even.
    if ((_mm_getcsr() & 0x6000u) == 0) {
        const __m128d scale = _mm_set1_pd(c.scale);
        const __m128d min_x = _mm_set1_pd(c.min_x);
        const __m128d min_y = _mm_set1_pd(c.min_y);
        const __m128d base = _mm_set1_pd(c.base);
        const __m128d limit = _mm_set1_pd(2147483647.0);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
        for (; i + 2 <= points.size(); i += 2) {
            const PathVector& p0 = points[i];
            const PathVector& p1 = points[i + 1];
            const __m128d h = _mm_cvtepi32_pd(_mm_setr_epi32(p0.*c.horizontal, p1.*c.horizontal, 0, 0));
            const __m128d v = _mm_cvtepi32_pd(_mm_setr_epi32(p0.*c.vertical, p1.*c.vertical, 0, 0));
            const __m128d x = _mm_div_pd(_mm_sub_pd(h, min_x), scale);
            const __m128d y = _mm_sub_pd(base, _mm_div_pd(_mm_sub_pd(v, min_y), scale));
            // Not-a-number compares false as well.
            const __m128d in_range = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(x, magnitude), limit),
                                                _mm_cmplt_pd(_mm_and_pd(y, magnitude), limit));
            if (_mm_movemask_pd(in_range) != 3) {
                w.put(c.pixel(p0));
                w.put(c.pixel(p1));
                continue;
            }
            const __m128i xi = _mm_cvtpd_epi32(x);
            const __m128i yi = _mm_cvtpd_epi32(y);
            w.put({_mm_cvtsi128_si32(xi), _mm_cvtsi128_si32(yi)});
            w.put({_mm_cvtsi128_si32(_mm_srli_si128(xi, 4)), _mm_cvtsi128_si32(_mm_srli_si128(yi, 4))});
        }
    }
#endif
    for (; i < points.size(); ++i)
        w.put(c.pixel(points[i]));
    return {w.count, w.prev};
}

} // namespace korvida
