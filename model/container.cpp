// The chunked zlib container of the drawing file.
#include "model/container.h"

#include <QFileInfo>
#include <zlib.h>

#include "platform/byte_io.h"

namespace korvida {

QString container_message(ContainerStatus status)
{
    switch (status) {
    case ContainerStatus::Ok:
        return {};
    case ContainerStatus::BufferTooSmall:
        return QStringLiteral("Buffer too small");
    case ContainerStatus::InsufficientMemory:
        return QStringLiteral("Insufficient memory");
    case ContainerStatus::Corrupted:
        break;
    }
    return QStringLiteral("Input file corrupted");
}

namespace {

ContainerStatus status_of(int rc)
{
    switch (rc) {
    case Z_OK:
        return ContainerStatus::Ok;
    case Z_BUF_ERROR:
        return ContainerStatus::BufferTooSmall;
    case Z_MEM_ERROR:
        return ContainerStatus::InsufficientMemory;
    default:
        return ContainerStatus::Corrupted;
    }
}

// Every 101st chunk reports progress.
constexpr int PROGRESS_EVERY = 101;

} // namespace

ContainerStatus compress_stream(std::string_view raw, std::string& out, const ContainerProgress& progress)
{
    std::string buffer(static_cast<size_t>(CHUNK_OUT_BUFFER), '\0');
    size_t done = 0;
    int k = 0;
    while (done < raw.size()) {
        const size_t piece = std::min<size_t>(CHUNK_RAW_SIZE, raw.size() - done);
        uLongf out_len = CHUNK_OUT_BUFFER;
        const int rc = compress2(reinterpret_cast<Bytef*>(buffer.data()), &out_len,
                                 reinterpret_cast<const Bytef*>(raw.data() + done), static_cast<uLong>(piece),
                                 CHUNK_LEVEL);
        if (rc != Z_OK)
            return status_of(rc);
        put_i32(out, static_cast<int32_t>(out_len));
        put_i32(out, static_cast<int32_t>(piece));
        out.append(buffer.data(), out_len);
        done += piece;
        if (++k >= PROGRESS_EVERY && progress) {
            progress(static_cast<int64_t>(done), static_cast<int64_t>(raw.size()));
            k = 0;
        }
    }
    return ContainerStatus::Ok;
}

ContainerStatus expand_container(std::string_view file, std::string& raw, const ContainerProgress& progress)
{
    if (file.empty())
        return ContainerStatus::Corrupted;
    // The chunk headers first: they must tile the file, and their raw sizes
    // tell how much to reserve.
    size_t total = 0;
    for (ByteReader scan(file); !scan.at_end();) {
        const int32_t packed = scan.i32();
        const int32_t size = scan.i32();
        if (!scan.ok() || packed < 1 || size < 1 || size > CHUNK_RAW_SIZE || !scan.can_read(static_cast<size_t>(packed)))
            return ContainerStatus::Corrupted;
        scan.bytes(static_cast<size_t>(packed));
        total += static_cast<size_t>(size);
    }
    raw.reserve(raw.size() + total);
    ByteReader in(file);
    int k = 0;
    while (!in.at_end()) {
        const int32_t packed = in.i32();
        const int32_t size = in.i32();
        if (!in.ok() || packed < 1 || size < 1 || size > CHUNK_RAW_SIZE || !in.can_read(static_cast<size_t>(packed)))
            return ContainerStatus::Corrupted;
        const std::string_view data = in.bytes(static_cast<size_t>(packed));
        const size_t start = raw.size();
        raw.resize(start + static_cast<size_t>(size));
        uLongf out_len = static_cast<uLongf>(size);
        const int rc = uncompress(reinterpret_cast<Bytef*>(raw.data() + start), &out_len,
                                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(packed));
        if (rc != Z_OK)
            return status_of(rc);
        // A chunk that expands to less than it claims would leave zeros in
        // the stream.
        if (out_len != static_cast<uLongf>(size))
            return ContainerStatus::Corrupted;
        if (++k >= PROGRESS_EVERY && progress) {
            progress(static_cast<int64_t>(in.position()), static_cast<int64_t>(file.size()));
            k = 0;
        }
    }
    return ContainerStatus::Ok;
}

Flag16 path_exists(const QString& path)
{
    // Paths here carry no drive letters; the path is tested as given.
    return Flag16::from(!path.isEmpty() && QFileInfo::exists(path));
}

} // namespace korvida
