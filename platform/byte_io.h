// Little-endian reading and writing of the program's binary files. The reader
// never reads past its data: every get reports failure instead, and the file
// code refuses the file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korvida {

// Appends little-endian values to a byte string.
inline void put_u8(std::string& out, uint8_t v)
{
    out.push_back(static_cast<char>(v));
}
inline void put_i16(std::string& out, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}
inline void put_i32(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
    out.append(b, 4);
}
inline void put_u32(std::string& out, uint32_t v)
{
    put_i32(out, static_cast<int32_t>(v));
}
inline void put_f32(std::string& out, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put_u32(out, u);
}
inline void put_f64(std::string& out, double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    out.append(b, 8);
}
inline void put_bytes(std::string& out, std::string_view bytes)
{
    out.append(bytes);
}

// Where a streaming ByteReader gets the next piece of its data from. An
// empty piece means the data ends early (the source's own failure).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::string_view next_block() = 0;
};

// Reads little-endian values from a byte range, or from a stream of pieces of
// known total size that is read once, front to back. After a failed read ok()
// is false and every further read fails too; values read then are 0.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data), total_(data.size()) { }
    // Streaming: `total` bytes come from the source in pieces.
    ByteReader(ByteSource& source, size_t total) : source_(&source), total_(total) { }

    bool ok() const { return ok_; }
    size_t position() const { return base_ + pos_; }
    size_t remaining() const { return ok_ ? total_ - position() : 0; }
    bool at_end() const { return position() == total_; }
    void fail() { ok_ = false; }

    bool can_read(size_t n) const { return ok_ && n <= total_ - position(); }

    uint8_t u8()
    {
        uint8_t v = 0;
        raw(&v, 1);
        return v;
    }
    int16_t i16()
    {
        unsigned char b[2] = {0, 0};
        raw(b, 2);
        return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint32_t u32()
    {
        unsigned char b[4] = {0, 0, 0, 0};
        raw(b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
    }
    float f32()
    {
        const uint32_t u = u32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    double f64()
    {
        unsigned char b[8] = {};
        raw(b, 8);
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i)
            u = (u << 8) | b[i];
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    // The next n bytes. From a stream, a run that crosses pieces is gathered
    // in a buffer of the reader: the view lasts until the next bytes() call.
    std::string_view bytes(size_t n)
    {
        if (ok_ && n <= data_.size() - pos_) {
            std::string_view v = data_.substr(pos_, n);
            pos_ += n;
            return v;
        }
        if (!can_read(n)) {
            ok_ = false;
            return {};
        }
        gathered_.resize(n);
        raw(gathered_.data(), n);
        return ok_ ? std::string_view(gathered_) : std::string_view();
    }
    // Copies the next n bytes (a run of records laid out as in memory).
    void copy_to(void* dst, size_t n) { raw(dst, n); }

    // The bytes readable in place from the current piece; when it is used
    // up, the next piece of a stream is fetched first. 0 at the end and after
    // a failure. in_place_data() points at them; skip_in_place consumes.
    size_t in_place_size()
    {
        if (ok_ && pos_ == data_.size() && source_ && position() < total_)
            next_piece();
        return ok_ ? data_.size() - pos_ : 0;
    }
    const unsigned char* in_place_data() const { return reinterpret_cast<const unsigned char*>(data_.data()) + pos_; }

    // The next n bytes in place when they lie in the current piece (a record
    // read without a copy); empty otherwise, and nothing is consumed.
    const unsigned char* peek_in_place(size_t n) const
    {
        if (!ok_ || n > data_.size() - pos_)
            return nullptr;
        return reinterpret_cast<const unsigned char*>(data_.data()) + pos_;
    }
    void skip_in_place(size_t n) { pos_ += n; } // after peek_in_place(n)

private:
    void raw(void* dst, size_t n)
    {
        if (ok_ && n <= data_.size() - pos_) {
            std::memcpy(dst, data_.data() + pos_, n);
            pos_ += n;
            return;
        }
        raw_across(static_cast<unsigned char*>(dst), n);
    }

    // The following piece of a stream; false (and the reader failed) when
    // the source ends early.
    bool next_piece()
    {
        base_ += data_.size();
        // Only `total` bytes are read, even where the source has more.
        data_ = source_->next_block().substr(0, total_ - base_);
        pos_ = 0;
        if (data_.empty()) {
            ok_ = false;
            return false;
        }
        return true;
    }

    // A read that runs past the current piece: the rest of it, then the
    // following pieces.
    void raw_across(unsigned char* dst, size_t n)
    {
        if (!can_read(n) || !source_) {
            ok_ = false;
            return;
        }
        unsigned char* const start = dst;
        const size_t wanted = n;
        while (n > 0) {
            if (pos_ == data_.size() && !next_piece()) {
                std::memset(start, 0, wanted); // a failed read gives 0
                return;
            }
            const size_t take = std::min(n, data_.size() - pos_);
            std::memcpy(dst, data_.data() + pos_, take);
            pos_ += take;
            dst += take;
            n -= take;
        }
    }

    std::string_view data_;
    size_t pos_ = 0;
    ByteSource* source_ = nullptr;
    size_t base_ = 0; // position of data_'s first byte in the whole
    size_t total_ = 0;
    std::string gathered_;
    bool ok_ = true;
};

} // namespace korvida
