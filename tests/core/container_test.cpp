// The chunk container: chunk boundaries, stock zlib expanding every chunk,
// and damaged containers refused.
#include <gtest/gtest.h>

#include <zlib.h>

#include "model/container.h"
#include "platform/byte_io.h"

using namespace korvida;

namespace {

// Produces the same bytes on every run, and a shorter pattern is the beginning of a longer one.
// The unsigned arithmetic wraps modulo 2^32 by definition.
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the value is taken from
        // bit 16 upwards. Modulo 7 leaves the bytes 0 to 6.
        c = static_cast<char>((x >> 16) % 7); // compressible, not trivial
    }
    return s;
}

// One chunk as it lies in the file: two 32-bit sizes, 8 bytes together, followed by the packed
// bytes.
struct Chunk {
    int32_t packed, raw;
    std::string data;
};

// Splits a container without expanding it, so that a test can hand each chunk to zlib itself or
// find the offset of a chunk. It goes by the packed sizes as they stand and is meant for output of
// compress_stream, not for damaged files.
std::vector<Chunk> chunks_of(const std::string& file)
{
    std::vector<Chunk> out;
    ByteReader in(file);
    while (!in.at_end()) {
        Chunk c;
        c.packed = in.i32();
        c.raw = in.i32();
        c.data = std::string(in.bytes(static_cast<size_t>(c.packed)));
        EXPECT_TRUE(in.ok());
        out.push_back(c);
    }
    return out;
}

} // namespace

TEST(Container, ChunksExpandWithStockZlib)
{
    // The sizes sit on the boundary: exactly 100000 bytes make one chunk with no empty one after
    // it, and one byte more opens a second chunk that holds just that byte.
    for (const auto& [size, expected] : std::vector<std::pair<size_t, std::vector<int32_t>>> {
             {100000, {100000}}, {100001, {100000, 1}}, {250000, {100000, 100000, 50000}}}) {
        const std::string raw = pattern(size);
        std::string file;
        ASSERT_EQ(compress_stream(raw, file), ContainerStatus::Ok);
        const auto chunks = chunks_of(file);
        std::vector<int32_t> sizes;
        std::string joined;
        for (const Chunk& c : chunks) {
            sizes.push_back(c.raw);
            std::string out(static_cast<size_t>(c.raw), '\0');
            // uncompress reads the room in the buffer from len and writes back the length it
            // produced. The later comparison with c.raw therefore checks the size claimed in the
            // header.
            uLongf len = static_cast<uLongf>(c.raw);
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                                 reinterpret_cast<const Bytef*>(c.data.data()), static_cast<uLong>(c.data.size())),
                      Z_OK);
            ASSERT_EQ(len, static_cast<uLongf>(c.raw));
            joined += out;
        }
        EXPECT_EQ(sizes, expected) << size;
        EXPECT_EQ(joined, raw);
        // The same file also has to come back through the project's own reader, so writer, zlib
        // and reader agree on the format.
        std::string back;
        EXPECT_EQ(expand_container(file, back), ContainerStatus::Ok);
        EXPECT_EQ(back, raw);
    }
}

// Any conforming zlib stream is read, not only what compress2 at level 7 makes.
TEST(Container, AcceptsOtherCompressionLevels)
{
    const std::string raw = pattern(5000);
    // compressBound gives the largest size the packed data can reach, so compress2 cannot run out
    // of room. Afterwards len holds the true size, and the rest of the buffer must stay out of the
    // file.
    std::string packed(compressBound(raw.size()), '\0');
    uLongf len = packed.size();
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
                        raw.size(), 1),
              Z_OK);
    std::string file;
    // The header is put together by hand in the order the reader expects, packed size before raw
    // size.
    put_i32(file, static_cast<int32_t>(len));
    put_i32(file, static_cast<int32_t>(raw.size()));
    file.append(packed.data(), len);
    std::string back;
    EXPECT_EQ(expand_container(file, back), ContainerStatus::Ok);
    EXPECT_EQ(back, raw);
}

TEST(Container, DamagedContainersAreRefused)
{
    std::string good;
    // 150000 bytes give two chunks, 100000 and 50000, so the first one is full and is not the
    // last.
    ASSERT_EQ(compress_stream(pattern(150000), good), ContainerStatus::Ok);
    const auto first = chunks_of(good)[0];

    std::string flipped = good;
    // The 8 skips the header. An XOR with a value other than 0 changes the byte whatever it was.
    flipped[8 + 20] = static_cast<char>(flipped[8 + 20] ^ 0x55); // inside the first deflate stream
    std::string short_claim = good;
    // The raw size starts at offset 4 with its lowest byte first. 100000 is 0x186A0, so turning A0
    // into A1 claims 100001.
    short_claim[4] = static_cast<char>(0xA1); // raw size 100001: beyond a chunk
    std::string huge_packed = good;
    // Offset 3 is the highest byte of the packed size. With 0x7F the size stays positive but is at
    // least 2130706432, so it tests the comparison with the file's length and not a check for
    // negative sizes.
    huge_packed[3] = 0x7F; // packed size far beyond the file
    std::string larger_claim;
    put_i32(larger_claim, first.packed);
    // The packed data is intact and expands to 100000 bytes; just the claim is one too small.
    put_i32(larger_claim, 99999); // expands past its claimed size
    larger_claim += first.data;
    std::string smaller_claim;
    std::string small;
    ASSERT_EQ(compress_stream(pattern(100), small), ContainerStatus::Ok);
    smaller_claim = small;
    // 100 fits into the lowest byte, so this single byte changes the claim from 100 to 101.
    smaller_claim[4] = 101; // claims one byte more than it expands to

    // A file of no bytes is an error too, not a container with zero chunks. The 6-byte cut ends
    // within the 8-byte header.
    const std::vector<std::pair<std::string, std::string>> cases {
        {"empty", ""},
        {"cut inside the header", good.substr(0, 6)},
        {"cut inside the last chunk", good.substr(0, good.size() - 10)},
        {"flipped deflate byte", flipped},
        {"raw size above a chunk", short_claim},
        {"packed size beyond the file", huge_packed},
        {"expands past its size", larger_claim},
        {"expands short of its size", smaller_claim},
    };
    for (const auto& [name, file] : cases) {
        std::string raw;
        const ContainerStatus s = expand_container(file, raw);
        EXPECT_NE(s, ContainerStatus::Ok) << name;
        EXPECT_FALSE(container_message(s).isEmpty()) << name;
    }
    std::string raw;
    // The loop accepts any failure. These two cases pin the exact status, because broken data and
    // a wrong claim must stay distinguishable.
    EXPECT_EQ(expand_container(flipped, raw), ContainerStatus::Corrupted);
    EXPECT_EQ(container_message(ContainerStatus::Corrupted), QStringLiteral("Input file corrupted"));
    raw.clear();
    EXPECT_EQ(expand_container(larger_claim, raw), ContainerStatus::BufferTooSmall);
}

// Reading the raw stream while it is expanded: values that straddle chunks
// read as from the whole stream, the trailer comes from the end, and a
// damaged chunk ends the reading with the status expanding would give.
TEST(Container, StreamReadsAcrossChunks)
{
    // The chunks hold 100000, 100000 and 50003 bytes, so the boundaries lie at 100000 and 200000.
    const std::string raw = pattern(250003);
    std::string file;
    ASSERT_EQ(compress_stream(raw, file), ContainerStatus::Ok);
    ContainerStream stream(file);
    ASSERT_EQ(stream.scan(), ContainerStatus::Ok);
    EXPECT_EQ(stream.raw_size(), raw.size());
    std::string tail;
    ASSERT_TRUE(stream.tail(20, tail));
    EXPECT_EQ(tail, raw.substr(raw.size() - 20));

    ByteReader whole(raw);
    // This reader's end is set 3 bytes before the stream's, at 250000, so running past its limit
    // is not the same as running out of data.
    ByteReader in(stream, raw.size() - 3);
    whole.bytes(99998);
    in.bytes(99998);
    EXPECT_EQ(in.i32(), whole.i32());                 // bytes 99998..100001
    // Starts at 100002 and ends at 200002. The request is longer than a chunk and crosses the
    // boundary at 200000, so no single expanded chunk can hold it.
    EXPECT_EQ(in.bytes(100001), whole.bytes(100001)); // gathered over a boundary
    EXPECT_EQ(in.f64(), whole.f64());
    EXPECT_EQ(in.position(), whole.position());
    EXPECT_EQ(in.remaining(), raw.size() - 3 - in.position());
    // Leaves 2 bytes, fewer than the 4 that the next i32 needs.
    in.bytes(in.remaining() - 2);
    EXPECT_EQ(in.i32(), 0); // past the end it reads: fails and gives 0
    EXPECT_FALSE(in.ok());
    // The reader's failure is its own: the container itself is intact, and finish() still reports
    // Ok.
    EXPECT_EQ(stream.finish(), ContainerStatus::Ok);

    std::string damaged = file;
    const auto chunks = chunks_of(file);
    // Offset of the second chunk's packed data: the first header, the first data, then the second
    // header.
    const size_t second = 8 + chunks[0].data.size() + 8;
    damaged[second + 20] = static_cast<char>(damaged[second + 20] ^ 0x55);
    std::string expanded;
    // The expected status comes from expanding the same bytes, so the test ties both ways of
    // reading together without naming a particular error.
    const ContainerStatus expected = expand_container(damaged, expanded);
    ASSERT_NE(expected, ContainerStatus::Ok);
    ContainerStream broken(damaged);
    // Scanning passes although the data is damaged; the flipped byte shows up when the chunk is
    // expanded.
    ASSERT_EQ(broken.scan(), ContainerStatus::Ok);
    ByteReader reader(broken, raw.size());
    // 150000 bytes reach past the intact first chunk into the damaged second one.
    reader.bytes(150000);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(broken.status(), expected);
    EXPECT_EQ(broken.finish(), expected);
}
