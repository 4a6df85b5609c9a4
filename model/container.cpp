// The chunked zlib container of the drawing file.
#include "model/container.h"

#include <QFileInfo>
#include <algorithm>
#include <new>
#include <zlib.h>

#include "platform/byte_io.h"

namespace korvida {

// Packs a raw stream into independently compressed chunks and expands such chunks again, with the
// zlib work done in ordered jobs whose results are taken in chunk order. compress_stream is
// compress_stream_to with a sink that appends to a string. For reading, scan must come first: it
// records where the chunks lie, and next_block then hands them out expanded until it returns an
// empty view. The end and a failure look alike there, so the caller asks status or finish which it
// was; expand_container runs that whole sequence.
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
constexpr int kProgressEvery = 101;

} // namespace

ContainerStatus compress_stream_to(std::string_view raw, const ContainerSink& sink, const ContainerProgress& progress)
{
    // Rounds up: 250000 bytes give 3 chunks, the last of 50000. An empty stream gives none, so the
    // sink is not called.
    const size_t chunks = (raw.size() + kChunkRawSize - 1) / kChunkRawSize;
    // Each chunk is packed into its own buffer on a worker; the header and
    // the packed bytes follow in chunk order.
    OrderedJobs<> jobs(chunks, [raw](size_t index, JobResult& result) {
        const size_t from = index * static_cast<size_t>(kChunkRawSize);
        const size_t piece = std::min<size_t>(kChunkRawSize, raw.size() - from);
        try {
            // Leaves 8 bytes in front for the two sizes, so zlib packs straight into its final
            // place.
            result.bytes.resize(8 + static_cast<size_t>(kChunkOutBuffer));
        } catch (const std::bad_alloc&) {
            result.status = Z_MEM_ERROR;
            return;
        }
        // Goes in as the room available and comes back as the packed length, which is why the
        // header can be filled in only afterwards.
        uLongf out_len = kChunkOutBuffer;
        result.status =
            compress2(reinterpret_cast<Bytef*>(result.bytes.data() + 8), &out_len,
                      reinterpret_cast<const Bytef*>(raw.data() + from), static_cast<uLong>(piece), kChunkLevel);
        if (result.status != Z_OK)
            return;
        std::string header;
        put_i32(header, static_cast<int32_t>(out_len));
        put_i32(header, static_cast<int32_t>(piece));
        result.bytes.replace(0, 8, header);
        result.bytes.resize(8 + out_len);
    });
    size_t done = 0;
    int k = 0;
    for (JobResult* r = jobs.take(); r; r = jobs.take()) {
        if (r->status != Z_OK)
            return status_of(r->status);
        if (!sink(r->bytes))
            return ContainerStatus::Ok;
        done = std::min(done + static_cast<size_t>(kChunkRawSize), raw.size());
        // Chunks are counted from 1, so up to 10,000,000 raw bytes (100 chunks) report nothing.
        if (++k >= kProgressEvery && progress) {
            progress(static_cast<int64_t>(done), static_cast<int64_t>(raw.size()));
            k = 0;
        }
    }
    return ContainerStatus::Ok;
}

ContainerStatus compress_stream(std::string_view raw, std::string& out, const ContainerProgress& progress)
{
    return compress_stream_to(
        raw,
        [&out](std::string_view packed) {
            out.append(packed);
            return true;
        },
        progress);
}

// Holds a view, not a copy: the file's bytes must outlive the stream.
ContainerStream::ContainerStream(std::string_view file, ContainerProgress progress)
    : file_(file), progress_(std::move(progress))
{ }

// Members are destroyed in reverse order of declaration, so ahead_ goes before chunks_ and file_,
// which its jobs read.
ContainerStream::~ContainerStream() = default;

bool starts_like_container(std::string_view file)
{
    ByteReader in(file);
    const int32_t packed = in.i32();
    const int32_t size = in.i32();
    if (!in.ok() || packed < 1 || size < 1 || size > kChunkRawSize || !in.can_read(2))
        return false;
    // zlib's header: deflate with a window of at most 32 KB, and a check
    // that makes the two bytes a multiple of 31.
    const auto cmf = static_cast<unsigned char>(file[8]);
    const auto flg = static_cast<unsigned char>(file[9]);
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

ContainerStatus ContainerStream::scan()
{
    // The jobs read chunks_, so they are dropped before the list is cleared.
    ahead_.reset();
    chunks_.clear();
    raw_size_ = 0;
    next_ = 0;
    if (file_.empty())
        return status_ = ContainerStatus::Corrupted;
    // Ends only when a chunk stops exactly at the end of the file; a few stray bytes after the
    // last chunk fail as an incomplete header. A first chunk of 500 packed bytes has data = 8 and
    // end = 508, where the next header starts.
    for (ByteReader in(file_); !in.at_end();) {
        const int32_t packed = in.i32();
        const int32_t size = in.i32();
        if (!in.ok() || packed < 1 || size < 1 || size > kChunkRawSize || !in.can_read(static_cast<size_t>(packed)))
            return status_ = ContainerStatus::Corrupted;
        const size_t data = in.position();
        in.bytes(static_cast<size_t>(packed));
        chunks_.push_back(Chunk {data, in.position(), packed, size});
        raw_size_ += static_cast<size_t>(size);
    }
    return status_ = ContainerStatus::Ok;
}

// Reads file_ and the given chunk and writes to out alone, so several jobs and tail can run it
// side by side.
ContainerStatus ContainerStream::expand(const Chunk& chunk, std::string& out) const
{
    out.resize(static_cast<size_t>(chunk.size));
    uLongf out_len = static_cast<uLongf>(chunk.size);
    const int rc =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &out_len,
                   reinterpret_cast<const Bytef*>(file_.data() + chunk.data), static_cast<uLong>(chunk.packed));
    if (rc != Z_OK)
        return status_of(rc);
    // A chunk that expands to less than it claims would leave zeros in the
    // stream.
    if (out_len != static_cast<uLongf>(chunk.size))
        return ContainerStatus::Corrupted;
    return ContainerStatus::Ok;
}

bool ContainerStream::tail(size_t n, std::string& out) const
{
    out.clear();
    std::string piece;
    // Walks backwards and puts each piece in front. With 250000 raw bytes and n = 120000 it
    // expands the last 50000 and the 100000 before them, then cuts 30000 off the front.
    for (size_t c = chunks_.size(); c-- > 0 && out.size() < n;) {
        if (expand(chunks_[c], piece) != ContainerStatus::Ok)
            return false;
        out.insert(0, piece);
    }
    if (out.size() > n)
        out.erase(0, out.size() - n);
    return true;
}

void ContainerStream::start_expanding()
{
    // Jobs count from 0, and next_ moves on while they run, so the starting chunk is kept apart.
    ahead_first_ = next_;
    ahead_ = std::make_unique<OrderedJobs<>>(chunks_.size() - next_, [this](size_t index, JobResult& result) {
        try {
            result.status = static_cast<int>(expand(chunks_[ahead_first_ + index], result.bytes));
        } catch (const std::bad_alloc&) {
            result.status = static_cast<int>(ContainerStatus::InsufficientMemory);
        }
    });
}

std::string_view ContainerStream::next_block()
{
    if (status_ != ContainerStatus::Ok || next_ >= chunks_.size())
        return {};
    // Jobs start at the first request, so scan and tail alone launch none.
    if (!ahead_)
        start_expanding();
    const Chunk& chunk = chunks_[next_++];
    JobResult* result = ahead_->take();
    status_ = result ? static_cast<ContainerStatus>(result->status) : ContainerStatus::Corrupted;
    if (status_ != ContainerStatus::Ok)
        return {};
    // Progress here counts packed file bytes, whereas packing counts raw bytes.
    if (++since_progress_ >= kProgressEvery && progress_) {
        progress_(static_cast<int64_t>(chunk.end), static_cast<int64_t>(file_.size()));
        since_progress_ = 0;
    }
    // The view borrows the job's result, so use or copy it before asking for the next block. It is
    // not empty on success, since scan refuses a size below 1.
    return result->bytes;
}

ContainerStatus ContainerStream::finish()
{
    while (status_ == ContainerStatus::Ok && next_ < chunks_.size())
        next_block();
    return status_;
}

ContainerStatus expand_container(std::string_view file, std::string& raw, const ContainerProgress& progress)
{
    ContainerStream stream(file, progress);
    if (const ContainerStatus status = stream.scan(); status != ContainerStatus::Ok)
        return status;
    // The expanded bytes are added after whatever raw already holds.
    raw.reserve(raw.size() + stream.raw_size());
    for (std::string_view piece = stream.next_block(); !piece.empty(); piece = stream.next_block())
        raw.append(piece);
    return stream.status();
}

bool path_exists(const QString& path)
{
    // Paths here carry no drive letters; the path is tested as given.
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace korvida
