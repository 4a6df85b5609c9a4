// The drawing file on disk: the raw stream cut into pieces of 100000 bytes,
// each packed with zlib (compress2, level 7) and written as a chunk of
// 32-bit packed size, 32-bit raw size and the zlib stream. Any stock zlib
// expands every chunk.
//
// No temporary file is written: the raw stream is expanded into memory, or
// read chunk by chunk as it is expanded (ContainerStream). Chunks are
// independent zlib streams: they are packed and expanded on all cores at
// once, and the bytes are those of one chunk after the other.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_io.h"
#include "platform/flags.h"
#include "platform/ordered_jobs.h"

#include <memory>

namespace korvida {

inline constexpr int32_t kChunkRawSize = 100000;
inline constexpr int32_t kChunkOutBuffer = 101012;
inline constexpr int kChunkLevel = 7;

enum class ContainerStatus {
    Ok,
    BufferTooSmall,     // zlib -5
    InsufficientMemory, // zlib -4
    Corrupted,          // zlib -3, or chunk sizes that do not fit the file
};

// The message of a failed status ("Buffer too small" ...), shown under the
// title kContainerErrorTitle; empty for Ok.
QString container_message(ContainerStatus status);
inline constexpr const char* kContainerErrorTitle = "Compression Error";

// Progress of a long pack or expand: bytes done of all. Called every 101st
// chunk, so small drawings never call it.
using ContainerProgress = std::function<void(int64_t done, int64_t total)>;

// Packs a raw stream into container bytes appended to out.
ContainerStatus compress_stream(std::string_view raw, std::string& out, const ContainerProgress& progress = {});

// Packs a raw stream into container bytes handed to `sink` piece by piece,
// in order; a sink that returns false stops the packing (its own failure,
// reported as Ok: the caller knows it). Progress as compress_stream gives it.
using ContainerSink = std::function<bool(std::string_view packed)>;
ContainerStatus compress_stream_to(std::string_view raw, const ContainerSink& sink,
                                   const ContainerProgress& progress = {});

// Expands container bytes into the raw stream. A chunk whose sizes do not fit
// what is left of the file, whose raw size is not 1..100000, or that does not
// expand to exactly its raw size is refused before anything is allocated for
// it. raw holds the chunks expanded so far on failure.
ContainerStatus expand_container(std::string_view file, std::string& raw, const ContainerProgress& progress = {});

// Expands a container chunk by chunk for a reader that walks the raw stream
// once from the front: one chunk is held at a time, never the whole stream.
// Failures and progress come as expand_container gives them.
class ContainerStream : public ByteSource {
public:
    ContainerStream(std::string_view file, ContainerProgress progress = {});
    ~ContainerStream() override;
    ContainerStream(const ContainerStream&) = delete;
    ContainerStream& operator=(const ContainerStream&) = delete;

    // Reads the chunk headers; they must tile the file (else Corrupted).
    ContainerStatus scan();
    size_t raw_size() const { return raw_size_; }

    // The last n bytes of the raw stream (all of it when shorter), from the
    // chunks at its end, out of order and without progress. False when one
    // of them does not expand.
    bool tail(size_t n, std::string& out) const;

    // The next chunk in file order, expanded; empty after the last chunk and
    // after a failure.
    std::string_view next_block() override;

    // Expands the chunks not read yet. The result is the first failure in
    // file order, as expanding the whole file reports it.
    ContainerStatus finish();
    ContainerStatus status() const { return status_; }

private:
    struct Chunk {
        size_t data = 0; // offset of the zlib stream in the file
        size_t end = 0;  // offset after it
        int32_t packed = 0;
        int32_t size = 0;
    };
    ContainerStatus expand(const Chunk& chunk, std::string& out) const;
    void start_expanding();

    std::string_view file_;
    ContainerProgress progress_;
    std::vector<Chunk> chunks_;
    size_t raw_size_ = 0;
    size_t next_ = 0;
    int since_progress_ = 0;
    ContainerStatus status_ = ContainerStatus::Ok;
    // The chunks from next_ on, expanded ahead on worker threads.
    std::unique_ptr<OrderedJobs<>> ahead_;
    size_t ahead_first_ = 0;
};

// Whether the file starts as a container does: a first chunk header whose
// packed size is at least 1 and whose raw size is 1..100000, followed by
// the two bytes that open a zlib stream. A container cut short or damaged
// further on still does; text or any other file almost never.
bool starts_like_container(std::string_view file);

// Yes when a file or folder of that name exists.
bool path_exists(const QString& path);

} // namespace korvida
