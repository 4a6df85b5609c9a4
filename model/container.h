// The drawing file on disk: the raw stream cut into pieces of 100000 bytes,
// each packed with zlib (compress2, level 7) and written as a chunk of
// 32-bit packed size, 32-bit raw size and the zlib stream. Any stock zlib
// expands every chunk.
//
// The raw stream stays in memory; no temporary file is written.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/flags.h"

namespace korvida {

inline constexpr int32_t CHUNK_RAW_SIZE = 100000;
inline constexpr int32_t CHUNK_OUT_BUFFER = 101012;
inline constexpr int CHUNK_LEVEL = 7;

enum class ContainerStatus {
    Ok,
    BufferTooSmall,     // zlib -5
    InsufficientMemory, // zlib -4
    Corrupted,          // zlib -3, or chunk sizes that do not fit the file
};

// The message of a failed status ("Buffer too small" ...), shown under the
// title CONTAINER_ERROR_TITLE; empty for Ok.
QString container_message(ContainerStatus status);
inline constexpr const char* CONTAINER_ERROR_TITLE = "Compression Error";

// Progress of a long pack or expand: bytes done of all. Called every 101st
// chunk, so small drawings never call it.
using ContainerProgress = std::function<void(int64_t done, int64_t total)>;

// Packs a raw stream into container bytes appended to out.
ContainerStatus compress_stream(std::string_view raw, std::string& out, const ContainerProgress& progress = {});

// Expands container bytes into the raw stream. A chunk whose sizes do not fit
// what is left of the file, whose raw size is not 1..100000, or that does not
// expand to exactly its raw size is refused before anything is allocated for
// it. raw holds the chunks expanded so far on failure.
ContainerStatus expand_container(std::string_view file, std::string& raw, const ContainerProgress& progress = {});

// Yes when a file or folder of that name exists.
Flag16 path_exists(const QString& path);

} // namespace korvida
