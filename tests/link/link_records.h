// Data records for the link tests: a 13-byte motion record and the 8-byte
// short form, X leading, all axes positive.
#pragma once

#include "controller/link_bytes.h"

namespace korvida::test {

inline LinkMessage motion_record(uint16_t n, uint16_t y_ratio = 0, uint16_t reload = 100)
{
    std::string r;
    r.push_back(static_cast<char>(1 | 16 | 32));
    r += word_to_bytes(65535);
    r += word_to_bytes(y_ratio);
    r += word_to_bytes(0);
    r += word_to_bytes(n);
    r += word_to_bytes(0);
    r += word_to_bytes(reload);
    return LinkMessage {0, r};
}

inline LinkMessage short_record(uint8_t n, uint8_t y_high = 0, uint16_t reload = 100)
{
    std::string r;
    r.push_back(static_cast<char>(1 | 16 | 32 | 128));
    r.push_back(static_cast<char>(255));
    r.push_back(static_cast<char>(y_high));
    r.push_back(0);
    r.push_back(static_cast<char>(n));
    r.push_back(0);
    r += word_to_bytes(reload);
    return LinkMessage {0, r};
}

} // namespace korvida::test
