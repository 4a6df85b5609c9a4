// DIN/ISO import: the units, the label pre-pass, the main pass over the
// program's lines with its subprogram calls, and the entries.
#include "formats/diniso_reader.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <thread>
#include <utility>

#include "formats/diniso_internal.h"
#include "formats/diniso_pipeline.h"
#include "formats/text_look.h"
#include "platform/cores.h"
#include "platform/large_tables.h"
#include "platform/numeric.h"
#include "platform/ordered_jobs.h"
#include "state/options.h"

namespace korvida {

DinIsoUnits DinIsoUnits::from_options(const OptionValues& options)
{
    return DinIsoUnits {options.scale_mode, options.scale_factor, options.speed_mode, options.speed_factor};
}

double DinIsoUnits::length_factor() const
{
    switch (scale_mode) {
    case 0:
    case 2:
        return 1016.0; // inch; the program's G21 switches to mm
    case 3:
        return scale_factor * 40.0;
    default:
        return 40.0;
    }
}

double DinIsoUnits::feed_factor() const
{
    switch (speed_mode) {
    case 0:
        return 16.9333333333333; // inch per minute
    case 1:
        return 4.0 / 6.0; // mm per minute
    case 2:
        return 40.0; // mm per second
    case 3:
        return speed_factor * 40.0;
    default:
        return 0.0;
    }
}

namespace diniso {
namespace {

constexpr int32_t kTableLast = 100; // label table and return stack: entries 0..100

enum class Motion { None, Rapid, Linear, ArcCw, ArcCcw };

struct Label {
    int32_t number = 0;
    size_t start = 0;
};

// The reading of one program: modal state, labels, the return stack and the
// read position; the path goes to the builder.
class Program {
public:
    Program(std::string_view text, const DinIsoUnits& units, PathBuilder& path, const DinIsoLimits& limits,
            UserPort& port)
        : text_(text), total_(text.size()), units_(units), builder_(path), path_(&path), limits_(limits), port_(port),
          scale_(units.length_factor()), feed_factor_(units.feed_factor())
    { }

    void label_prepass();
    void main_pass();

    // A program read in pieces of whole lines (`total` bytes in all): the
    // lines of every piece are carried out in order until the program ends,
    // and its label lines are found as the pre-pass finds them, to the
    // file's end. The pieces come as they would lie in the whole text.
    void set_total(size_t total) { total_ = total; }
    bool any_callable_label() const;
    void start_pieces();
    // False as soon as a label that can be called turns up: the pieces are
    // no way to read such a program.
    bool run_piece(std::string_view piece, size_t offset);
    // The same for the lines of a piece read ahead: the batch of lines that
    // start the piece at `offset` (first) or follow the batch before.
    bool run_piece_lines(const LineBatch& batch, size_t offset, bool first);
    void finish_pieces();

    bool too_deep = false;
    bool too_long = false;
    bool too_many_labels = false;
    // Lines of binary data passed over (binary_line), each counted once,
    // however often a subprogram runs it.
    int64_t binary_lines = 0;
    // The first G20 (20) or G21 (21) whose unit the options' forced one
    // overruled; 0 while none did.
    int overruled_unit_word = 0;

private:
    // Returns false when the program ends with this line.
    bool run_line(const LineBlock& line);
    void unit_words(const LineBlock& line);
    void move_block(const LineBlock& line, Motion motion);
    void call(double label);
    void progress();
    void label_found(double number, size_t start);

    std::string_view text_;
    size_t offset_ = 0; // of text_ in the program, when read in pieces
    size_t total_ = 0;
    DinIsoUnits units_;
    PathBuilder& builder_;
    PathSink* path_; // the builder, or the pipeline to it
    DinIsoLimits limits_;
    UserPort& port_;

    // The lines of a program that calls no subprogram, read ahead.
    void main_pass_in_order();
    // With find_labels, the batches' label lines go into the table, also
    // after the program's end; false once a label can be called.
    bool run_in_order(bool find_labels);
    // The lines of one batch; false where find_labels meets a label that
    // can be called.
    bool run_batch(const LineBatch& batch, bool find_labels);
    bool ended_ = false; // by M2, M30 or a limit
    std::unique_ptr<PipelinedPath> pieces_pipeline_;
    PipelinedPath* pipeline_ = nullptr; // where path_ is one

    std::string line_;
    std::vector<Word> line_words_;
    LineBlock block_; // of the line being carried out, where it is read here
    size_t read_pos_ = 0;
    int64_t lines_run_ = 0;
    int32_t progress_counter_ = 0;

    double scale_;
    double feed_factor_;
    double feed_ = 0.0;
    bool incremental_ = false;
    bool incremental_centres_ = true;
    int plane_ = 0;
    Motion last_motion_ = Motion::None;

    std::array<Label, kTableLast + 1> labels_ {};
    int32_t label_fill_ = 0;
    std::array<size_t, kTableLast + 1> stack_ {};
    int32_t depth_ = 0;
    // Where the binary lines counted end, when lines can run more than once.
    std::set<size_t> binary_line_ends_;
};

void Program::progress()
{
    if (++progress_counter_ <= 1000)
        return;
    progress_counter_ = 0;
    const double share = total_ == 0 ? 0.0 : 100.0 * double(offset_ + read_pos_) / double(total_);
    port_.progress(static_cast<int>(share), 100);
}

// Whether the first G of a line, as label_line reads it, has the code "98"
// as written; read in the text itself.
bool first_g_is_98(const char* from, const char* to)
{
    const auto* g = static_cast<const char*>(std::memchr(from, 'G', static_cast<size_t>(to - from)));
    if (!g)
        return false;
    constexpr std::string_view kCode = "98";
    size_t matched = 0;
    for (const char* p = g + 1; p < to; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 34 || c > 125)
            continue; // not kept in the line
        if (!((c >= '0' && c <= '9') || c == '.'))
            break;
        if (matched == kCode.size() || c != static_cast<unsigned char>(kCode[matched]))
            return false;
        ++matched;
    }
    return matched == kCode.size();
}

// Label lines "G98 L<n>" start a subprogram body (the line after them);
// "G98 L0" ends it. The first G of a line decides, its code compared as
// written.
void Program::label_prepass()
{
    read_pos_ = 0;
    while (read_pos_ < text_.size()) {
        // Most lines are no label line: that is seen in place, without
        // reading the line.
        const char* from = text_.data() + read_pos_;
        const size_t rest = text_.size() - read_pos_;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', rest));
        if (!first_g_is_98(from, lf ? lf : from + rest)) {
            read_pos_ = lf ? read_pos_ + static_cast<size_t>(lf - from) + 1 : text_.size();
            progress();
            continue;
        }
        const size_t start = read_pos_;
        read_pos_ = read_diniso_line(text_, read_pos_, line_);
        progress();
        double number = 0.0;
        if (!binary_line(text_.substr(start, read_pos_ - start)) && label_line(line_, number))
            label_found(number, read_pos_);
    }
}

// A label line whose body starts at `start`.
void Program::label_found(double number, size_t start)
{
    if (number != 0.0) {
        // A second label line before an end line takes the same entry.
        // The table is full after 101 subprograms; the rest can't be
        // called, which the user is told.
        if (label_fill_ <= kTableLast)
            labels_[static_cast<size_t>(label_fill_)] = Label {round_to_int32(number), start};
        else
            too_many_labels = true;
    } else if (label_fill_ <= kTableLast) {
        ++label_fill_;
    }
}

bool Program::any_callable_label() const
{
    return std::any_of(labels_.begin(), labels_.end(), [](const Label& l) { return l.number != 0; });
}

void Program::main_pass()
{
    read_pos_ = 0;
    if (!any_callable_label()) {
        main_pass_in_order();
        return;
    }
    while (read_pos_ < text_.size()) {
        if (lines_run_ >= limits_.max_lines || path_->full()) {
            too_long = true;
            return;
        }
        const size_t start = read_pos_;
        read_pos_ = read_diniso_line(text_, read_pos_, line_);
        ++lines_run_;
        progress();
        if (binary_line(text_.substr(start, read_pos_ - start))) {
            if (binary_line_ends_.insert(read_pos_).second)
                ++binary_lines;
            continue;
        }
        split_words(line_, line_words_);
        reduce_line(line_words_, block_);
        if (block_.any_word && !run_line(block_))
            return;
    }
}

// Without a label to call, the lines are carried out in text order, one
// after the other: stretches of them are read and split into words on
// worker threads ahead of the line being carried out, each line exactly as
// main_pass reads it.
void Program::main_pass_in_order()
{
    // Large programs only: a small one is read before the threads would
    // have started.
    if (text_.size() < limits_.threads_from_bytes) {
        run_in_order(false);
        return;
    }
    PipelinedPath pipeline(builder_);
    path_ = &pipeline;
    pipeline_ = &pipeline;
    run_in_order(false);
    path_ = &builder_;
    pipeline_ = nullptr;
    pipeline.finish();
}

void Program::start_pieces()
{
    read_pos_ = 0;
    pieces_pipeline_ = std::make_unique<PipelinedPath>(builder_);
    path_ = pieces_pipeline_.get();
    pipeline_ = pieces_pipeline_.get();
}

bool Program::run_piece(std::string_view piece, size_t offset)
{
    text_ = piece;
    offset_ = offset;
    read_pos_ = 0;
    return run_in_order(true);
}

bool Program::run_piece_lines(const LineBatch& batch, size_t offset, bool first)
{
    offset_ = offset;
    if (first)
        read_pos_ = 0;
    return run_batch(batch, true);
}

void Program::finish_pieces()
{
    path_ = &builder_;
    pipeline_ = nullptr;
    if (pieces_pipeline_)
        pieces_pipeline_->finish();
    pieces_pipeline_.reset();
}

// Workers that read the lines ahead: one on up to three cores, two on
// four to eleven, a quarter of the cores beyond. Reading the lines takes
// far less than carrying them out and storing the objects; more readers
// only take cores from the workers that store them (eight cores: four
// readers rather than two made the import a twentieth to a tenth slower).
unsigned line_readers()
{
    const unsigned cores = usable_cores();
    return std::max({1u, std::min(2u, cores / 2), cores / 4});
}

bool Program::run_in_order(bool find_labels)
{
    const std::vector<size_t> bounds = line_batch_bounds(text_, limits_.batch_bytes);
    const unsigned threads = text_.size() < limits_.threads_from_bytes ? 1 // on this thread
                                                                       : line_readers();
    OrderedJobs<LineBatch> batches(
        bounds.size() - 1,
        [&](size_t k, LineBatch& batch) {
            try {
                read_line_batch(text_, bounds[k], bounds[k + 1], batch);
                batch.read = true;
            } catch (const std::bad_alloc&) {
                batch.read = false; // read here below, as without workers
            }
        },
        threads);
    size_t k = 0;
    for (LineBatch* batch = batches.take(); batch; batch = batches.take(), ++k) {
        if (!batch->read)
            read_line_batch(text_, bounds[k], bounds[k + 1], *batch);
        if (!run_batch(*batch, find_labels))
            return false;
        if (ended_ && !find_labels)
            break;
    }
    return true;
}

bool Program::run_batch(const LineBatch& batch, bool find_labels)
{
    if (find_labels && !batch.label_lines.empty()) {
        for (const LineBatch::LabelLine& label : batch.label_lines)
            label_found(label.number, batch.lines[label.line].end);
        if (any_callable_label())
            return false;
    }
    for (size_t n = 0; n < batch.lines.size() && !ended_; ++n) {
        const LineBlock& line = batch.lines[n];
        if (lines_run_ >= limits_.max_lines || path_->full()) {
            too_long = true;
            ended_ = true;
            break;
        }
        read_pos_ = line.end;
        ++lines_run_;
        progress();
        binary_lines += line.binary ? 1 : 0;
        ended_ = line.any_word && !run_line(line);
    }
    if (pipeline_ && total_ > 0)
        pipeline_->note_share_read(double(offset_ + read_pos_) / double(total_));
    return true;
}

// G20 / G21 set the unit only while the options leave it to the program; a
// forced inch or mm unit that the program contradicts is kept, and noted.
void Program::unit_words(const LineBlock& line)
{
    if (units_.scale_mode == 2) {
        if (line.unit >= 0)
            scale_ = line.unit == 1 ? 40.0 : 1016.0;
        return;
    }
    if (overruled_unit_word != 0)
        return;
    if (units_.scale_mode == 0 && line.mm_word)
        overruled_unit_word = 21;
    else if (units_.scale_mode == 1 && line.inch_word)
        overruled_unit_word = 20;
}

// Every word of a line counts, as a control reads a block: the tool, the
// feed, the modal G words and the end words wherever they stand, then the
// move of the line with all its coordinates. A "G98" line: "G98 L0"
// returns to the line after the call; a label line reached in program
// order does nothing. A return while no call is active (the program ran
// into a body) is passed over.
bool Program::run_line(const LineBlock& line)
{
    unit_words(line);
    if (line.incremental >= 0)
        incremental_ = line.incremental == 1;
    if (line.incremental_centres >= 0)
        incremental_centres_ = line.incremental_centres == 1;
    if (line.plane >= 0)
        plane_ = line.plane;
    if (line.has_feed) {
        feed_ = line.feed * feed_factor_;
        path_->feed_changed();
    }
    if (line.end_line) {
        if (line.has_label && line.label == 0.0 && depth_ > 0)
            read_pos_ = stack_[static_cast<size_t>(--depth_)];
        return true;
    }
    if (line.has_tool)
        path_->select_tool(line.tool);
    if (line.motion >= 0)
        last_motion_ = static_cast<Motion>(line.motion + 1);
    if ((line.motion >= 0 || (line.given & LineBlock::kCoordinates) != 0) && last_motion_ != Motion::None)
        move_block(line, last_motion_);
    if (line.may_call && line.has_label)
        call(line.label);
    return !line.ends && !too_deep;
}

void Program::move_block(const LineBlock& line, Motion motion)
{
    const Vec3& here = path_->position();
    // The axes in separate values, made a Vec3 once at the end: the path
    // reads the target as a whole right after, which a store per axis
    // would hold up.
    const double here_x = here[0], here_y = here[1], here_z = here[2];
    const uint8_t given = line.given;
    const auto& v = line.axes;
    const double tx = (given & LineBlock::kX) ? scale_ * v[0] + (incremental_ ? here_x : 0.0) : here_x;
    const double ty = (given & LineBlock::kY) ? scale_ * v[1] + (incremental_ ? here_y : 0.0) : here_y;
    const double tz = (given & LineBlock::kZ) ? scale_ * v[2] + (incremental_ ? here_z : 0.0) : here_z;
    const bool moved_axes = (given & LineBlock::kCoordinates) != 0;
    const Vec3 target {tx, ty, tz};
    switch (motion) {
    case Motion::Rapid:
        if (moved_axes && target != here)
            path_->rapid_move(target);
        break;
    case Motion::Linear:
        if (moved_axes)
            path_->linear_move(target, feed_);
        break;
    case Motion::ArcCw:
    case Motion::ArcCcw: {
        // Centre words not given: no offset on that axis.
        const double cx = (given & LineBlock::kI) ? scale_ * v[3] + (incremental_centres_ ? here_x : 0.0) : here_x;
        const double cy = (given & LineBlock::kJ) ? scale_ * v[4] + (incremental_centres_ ? here_y : 0.0) : here_y;
        const double cz = (given & LineBlock::kK) ? scale_ * v[5] + (incremental_centres_ ? here_z : 0.0) : here_z;
        const bool has_centre = (given & (LineBlock::kI | LineBlock::kJ | LineBlock::kK)) != 0;
        const double radius = (given & LineBlock::kR) ? scale_ * v[6] : 0.0;
        if (given != 0)
            path_->arc_move(motion == Motion::ArcCw, target, Vec3 {cx, cy, cz}, has_centre, radius, plane_, feed_);
        break;
    }
    case Motion::None:
        break;
    }
}

// Every label entry with this number is called, in table order, so the last
// one runs first and its return leads into the one before.
void Program::call(double label)
{
    for (int32_t e = 0; e <= std::min(label_fill_, kTableLast); ++e) {
        const Label& entry = labels_[static_cast<size_t>(e)];
        if (entry.number == 0 || double(entry.number) != label)
            continue;
        if (depth_ > kTableLast) {
            too_deep = true;
            return;
        }
        stack_[static_cast<size_t>(depth_++)] = read_pos_;
        read_pos_ = entry.start;
    }
}

} // namespace
} // namespace diniso

namespace {

const QString MESSAGE_TITLE = QStringLiteral("DinIso-Datei laden");

QString file_name(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

void tell(UserPort& port, const QString& text)
{
    port.message_box(text, MESSAGE_TITLE, QStringLiteral("OK"), QString());
}

// Whether a line of cleaned program text (comments blanked, upper case)
// is a program's: words of a letter and a number, blanks, signs and marks,
// no letter right after a letter and no byte from 128 up. A line of a
// letter or of base64 has letters side by side; a program line has them
// only in the few words of a dialect's own ("IF", "GOTO", "CALL").
bool program_line(std::string_view line)
{
    bool after_letter = false;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        const bool letter = c >= 'A' && c <= 'Z';
        if ((letter && after_letter) || c >= 0x80)
            return false;
        after_letter = letter;
    }
    return true;
}

// The look at the whole lines among the program's first bytes (those the
// text look judged), comments left out: text of another kind, most of whose
// lines are no program lines, is refused with the reason; empty for a file
// the reader goes on with.
QString program_look_refusal(const QString& path)
{
    QFile file(path);
    std::string start(kTextLookBytes, '\0');
    const qint64 n = file.open(QIODevice::ReadOnly) ? file.read(start.data(), static_cast<qint64>(start.size())) : -1;
    start.resize(n < 0 ? 0 : static_cast<size_t>(n));
    if (!file.atEnd()) // only whole lines
        start.resize(start.find_last_of('\n') == std::string::npos ? start.size() : start.find_last_of('\n'));
    diniso::clean_text(start);
    int64_t lines = 0, program_lines = 0;
    for (size_t from = 0; from < start.size();) {
        const size_t lf = std::min(start.find('\n', from), start.size());
        const std::string_view line(start.data() + from, lf - from);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            ++lines;
            program_lines += program_line(line) ? 1 : 0;
        }
        from = lf + 1;
    }
    if (2 * program_lines >= lines)
        return {};
    return QStringLiteral("Die Datei \"%1\" ist keine DinIso-Datei: die meisten ihrer Zeilen sind keine Zeilen "
                          "eines DIN/ISO-Programms.\nDie geöffnete Zeichnung bleibt unverändert.")
        .arg(file_name(path));
}

// The end of a reading: the path's last object, the new drawing in place
// and what the user is told.
DinIsoReport finish_din_iso(diniso::PathBuilder& path, const diniso::Program& program, const QString& name,
                            ImportTarget& target, UserPort& port);

} // namespace

DinIsoReport import_din_iso_text(std::string& text, const QString& name, const DinIsoUnits& units, ImportTarget& target,
                                 UserPort& port, const DinIsoLimits& limits)
{
    diniso::clean_text(text, text.size() < limits.threads_from_bytes ? 1 : usable_cores());
    diniso::PathBuilder path(limits, target.environment.segment_length());
    if (text.size() >= limits.threads_from_bytes)
        path.reserve_for_program(text.size());
    diniso::Program program(text, units, path, limits, port);
    port.progress(0, 100);
    program.label_prepass();
    program.main_pass();
    port.progress(0, 0);
    return finish_din_iso(path, program, name, target, port);
}

namespace {

DinIsoReport finish_din_iso(diniso::PathBuilder& path, const diniso::Program& program, const QString& name,
                            ImportTarget& target, UserPort& port)
{
    path.end_program();

    const bool any = path.imported.object_count() > 0;
    if (any)
        lock_file_unit(target);
    finish_import(std::move(path.imported), target, ZeroPointStart::XYZero, std::nullopt, true);
    if (any)
        target.machine.zero_point[2] = 0.0;
    target.state.import_pos = 0;
    target.state.import_tool = 0;

    DinIsoReport report {path.skipped_moves, program.too_deep, program.too_long, program.too_many_labels,
                         program.overruled_unit_word};
    report.binary_lines = program.binary_lines;
    const QString shown = file_name(name);
    if (report.overruled_unit_word != 0 && any) {
        const bool mm = report.overruled_unit_word == 21;
        tell(port,
             QStringLiteral("Die Datei \"%1\" legt mit G%2 %3 als Einheit fest, die Optionen schreiben aber "
                            "%4 vor. Die Datei wurde in %5 gelesen. Mit \"legt Programm fest (G20, G21)\" "
                            "auf der Seite \"DIN-ISO\" der Optionen gilt die Einheit des Programms.")
                 .arg(shown)
                 .arg(report.overruled_unit_word)
                 .arg(mm ? QStringLiteral("Millimeter") : QStringLiteral("Zoll"))
                 .arg(mm ? QStringLiteral("Zoll") : QStringLiteral("Millimeter"))
                 .arg(mm ? QStringLiteral("Zoll") : QStringLiteral("Millimetern")));
    }
    if (report.too_many_labels)
        tell(port,
             QStringLiteral("Die Datei \"%1\" enthält mehr als %2 Unterprogramme. Aufrufe der übrigen wurden "
                            "übergangen.")
                 .arg(shown)
                 .arg(diniso::kTableLast + 1));
    if (report.too_deep)
        tell(port,
             QStringLiteral("Die Unterprogramme der Datei \"%1\" sind tiefer als 100 Ebenen verschachtelt. "
                            "Die Datei wurde nur bis dorthin gelesen.")
                 .arg(shown));
    if (report.too_long)
        tell(port,
             QStringLiteral("Die Datei \"%1\" ergibt zu viele Bahnpunkte. Die Datei wurde nur bis dorthin "
                            "gelesen.")
                 .arg(shown));
    if (report.binary_lines > 0)
        tell(port,
             QStringLiteral("%1 Zeile(n) der Datei \"%2\" ließen sich nicht lesen: sie enthalten Binärdaten statt "
                            "Programmtext. Sie wurden übersprungen.")
                 .arg(report.binary_lines)
                 .arg(shown));
    if (report.skipped_moves > 0)
        tell(port,
             QStringLiteral("%1 Bewegung(en) der Datei \"%2\" außerhalb des Zeichenbereichs wurden "
                            "übersprungen.")
                 .arg(report.skipped_moves)
                 .arg(shown));
    return report;
}

// A program file read in pieces of whole lines, cleaned as the whole text
// would be: a piece ends after the last line end that cleaning left (a line
// end inside a comment is none), and what follows it starts the next piece.
// The next piece is read and cleaned on a thread of its own while the one
// handed out is carried out, into a second buffer.
class ProgramPieces {
public:
    ProgramPieces(QFile& file, const DinIsoLimits& limits)
        : file_(file), piece_bytes_(std::max<size_t>(limits.piece_bytes, 1)),
          threads_from_bytes_(limits.threads_from_bytes)
    { }
    ~ProgramPieces()
    {
        if (ahead_.joinable())
            ahead_.join();
    }
    ProgramPieces(const ProgramPieces&) = delete;
    ProgramPieces& operator=(const ProgramPieces&) = delete;

    // The next piece and where it starts in the program; false at the end
    // of the file or on a read error (failed() tells which). The piece
    // handed out before is no longer needed.
    bool next(std::string_view& piece, size_t& offset)
    {
        if (ahead_.joinable()) {
            ahead_.join();
            if (error_)
                std::rethrow_exception(std::exchange(error_, nullptr));
        } else if (!started_) {
            started_ = true;
            // Both buffers' pages faulted in on every core first: a fresh
            // page costs more to clear than to read the text into, and the
            // second buffer is otherwise first written while the first
            // pieces are carried out, on one thread. Room for a carried
            // line beyond the one prepare() asks for: it keeps these.
            for (std::string* buffer : {&buffer_, &prepared_}) {
                buffer->reserve(piece_bytes_ + 2 * kCarriedBytes);
                fault_in_pages(buffer->data(), buffer->capacity(), usable_cores());
            }
            ready_ = prepare();
        }
        if (!ready_)
            return false;
        std::swap(buffer_, prepared_);
        std::swap(buffer_bytes_, prepared_bytes_);
        handed_ = prepared_piece_;
        piece = std::string_view(buffer_.data(), handed_);
        offset = prepared_offset_;
        ahead_ = std::thread([this] {
            try {
                ready_ = prepare();
            } catch (...) {
                error_ = std::current_exception();
            }
        });
        return true;
    }
    bool failed() const { return failed_; }

private:
    // The piece after the one handed out, from the rest of its buffer on,
    // into prepared_; false at the end of the file or on a read error.
    bool prepare()
    {
        // The buffers keep their size (written over, not cleared again);
        // only their first bytes are the text.
        const size_t carried = buffer_bytes_ - handed_;
        if (prepared_.size() < carried)
            prepared_.resize(carried);
        std::copy_n(buffer_.data() + handed_, carried, prepared_.data());
        prepared_bytes_ = carried;
        offset_ += handed_;
        cleaned_ -= handed_;
        for (;;) {
            if (!at_end_) {
                // Whole raw lines are cleaned once they are in.
                const size_t had = prepared_bytes_;
                if (prepared_.size() < had + read_bytes_) {
                    // Room for the usual carried line too, so that the two
                    // buffers are taken once each instead of growing to
                    // twice a piece.
                    prepared_.reserve(had + piece_bytes_ + kCarriedBytes);
                    prepared_.resize(had + read_bytes_);
                }
                const qint64 n = file_.read(prepared_.data() + had, static_cast<qint64>(read_bytes_));
                if (n < 0) {
                    failed_ = true;
                    return false;
                }
                prepared_bytes_ = had + static_cast<size_t>(n);
                at_end_ = n == 0;
            }
            size_t raw_end = prepared_bytes_;
            if (!at_end_) {
                const size_t lf = std::string_view(prepared_.data(), prepared_bytes_).rfind('\n');
                raw_end = lf == std::string::npos || lf < cleaned_ ? cleaned_ : lf + 1;
            }
            if (raw_end > cleaned_) {
                // The new whole lines, from where cleaning stopped.
                const size_t n = raw_end - cleaned_;
                in_comment_ = diniso::clean_text(prepared_.data() + cleaned_, n,
                                                 n < threads_from_bytes_ ? 1 : usable_cores(), in_comment_);
                cleaned_ = raw_end;
            }
            size_t end = cleaned_;
            if (!at_end_) {
                const size_t lf = std::string_view(prepared_.data(), cleaned_).rfind('\n');
                end = lf == std::string::npos ? 0 : lf + 1;
            }
            if (end > 0 || (at_end_ && prepared_bytes_ == 0)) {
                if (end == 0)
                    return false; // nothing left
                prepared_piece_ = end;
                prepared_offset_ = offset_;
                read_bytes_ = std::min(piece_bytes_, 2 * read_bytes_);
                return true;
            }
            // No line ends yet: a line (or a comment) longer than a piece.
            read_bytes_ = std::min(piece_bytes_, 2 * read_bytes_);
        }
    }

    // Room for the start of a line carried from one piece into the next.
    static constexpr size_t kCarriedBytes = 64 * 1024;

    QFile& file_;
    size_t piece_bytes_;
    // Read for the next piece: a sixteenth of a piece for the first, twice
    // as much for each one after, up to a whole piece. Nothing else runs
    // while the first piece is read and cleaned; the ones after are
    // prepared while the one before is carried out, which takes longer.
    size_t read_bytes_ = std::max<size_t>(piece_bytes_ / 16, 1);
    size_t threads_from_bytes_;
    // The piece handed out (handed_ bytes) and what follows it in the file,
    // as far as it was read.
    std::string buffer_;
    size_t buffer_bytes_ = 0; // of the text in buffer_
    size_t handed_ = 0;
    // The next piece (prepared_piece_ bytes at prepared_offset_ in the
    // program), with what follows it: cleaned_ bytes cleaned, then raw ones.
    std::string prepared_;
    size_t prepared_bytes_ = 0;
    size_t prepared_piece_ = 0;
    size_t prepared_offset_ = 0;
    size_t cleaned_ = 0;
    size_t offset_ = 0; // of prepared_ in the program
    bool in_comment_ = false;
    bool at_end_ = false;
    bool failed_ = false;
    // The thread that prepares the next piece, and what it found.
    std::thread ahead_;
    bool started_ = false;
    bool ready_ = false;
    std::exception_ptr error_;
};

// The line batches of a program's pieces, read on workers that go on from
// one piece into the next while the lines before are carried out: taken
// piece by piece, each piece's first batch would be waited for, and the
// readers would be started anew for every piece. A thread of its own takes
// the pieces and cuts them into batches; a piece's buffer is given back
// (the next piece but one is prepared into it) only once every batch of it
// has been read, as the batches keep no text.
class PieceLines {
public:
    struct Batch {
        std::string_view piece;
        size_t begin = 0;
        size_t end = 0;
        size_t offset = 0;  // of the piece in the program
        bool first = false; // the piece's first batch
        diniso::LineBatch lines;
        std::exception_ptr failure;
    };

    PieceLines(ProgramPieces& pieces, size_t batch_bytes, unsigned readers)
        : pieces_(pieces), batch_bytes_(batch_bytes),
          // Enough batches read ahead that the readers go on through the
          // turn from one piece to the next without the lines' side
          // waiting, few enough that their blocks take little memory.
          stream_(
              [this](Batch& batch) {
                  try {
                      try {
                          diniso::read_line_batch(batch.piece, batch.begin, batch.end, batch.lines);
                      } catch (const std::bad_alloc&) {
                          // Once more from empty buffers, as the lines' side
                          // reads a batch that failed on a worker: the piece's
                          // text is given back before the batch is taken.
                          batch.lines = {};
                          diniso::read_line_batch(batch.piece, batch.begin, batch.end, batch.lines);
                      }
                      batch.failure = nullptr;
                  } catch (...) {
                      batch.failure = std::current_exception();
                  }
                  read_.fetch_add(1, std::memory_order_release);
                  read_.notify_all();
              },
              4 * size_t {readers}, readers),
          feeder_([this] { feed(); })
    { }
    ~PieceLines()
    {
        // Taken to the end: the feeding thread stops at its next batch, and
        // waits for no room meanwhile.
        stopping_.store(true, std::memory_order_relaxed);
        while (stream_.pop(taken_)) { }
        feeder_.join();
    }
    PieceLines(const PieceLines&) = delete;
    PieceLines& operator=(const PieceLines&) = delete;

    // The next batch in program order, read; null after the last. A read
    // error of the file or a failure on the way is thrown here.
    const Batch* take()
    {
        if (stream_.pop(taken_)) {
            if (taken_.failure)
                std::rethrow_exception(taken_.failure);
            return &taken_;
        }
        if (error_)
            std::rethrow_exception(error_);
        return nullptr;
    }

private:
    void feed()
    {
        try {
            Batch batch;
            size_t pushed = 0;
            std::string_view piece;
            size_t offset = 0;
            while (!stopping_.load(std::memory_order_relaxed) && pieces_.next(piece, offset)) {
                const std::vector<size_t> bounds = diniso::line_batch_bounds(piece, batch_bytes_);
                for (size_t k = 0; k + 1 < bounds.size() && !stopping_.load(std::memory_order_relaxed); ++k) {
                    batch.piece = piece;
                    batch.begin = bounds[k];
                    batch.end = bounds[k + 1];
                    batch.offset = offset;
                    batch.first = k == 0;
                    stream_.push(batch);
                    ++pushed;
                }
                // Every batch of the piece read before its buffer goes back.
                for (size_t read = read_.load(std::memory_order_acquire); read < pushed;
                     read = read_.load(std::memory_order_acquire))
                    read_.wait(read, std::memory_order_acquire);
            }
        } catch (...) {
            error_ = std::current_exception();
        }
        stream_.close();
    }

    ProgramPieces& pieces_;
    size_t batch_bytes_;
    std::atomic<size_t> read_ {0}; // batches read by the workers
    std::atomic<bool> stopping_ {false};
    OrderedStream<Batch> stream_;
    Batch taken_;
    std::exception_ptr error_; // of the feeding thread, read after the stream closed
    std::thread feeder_;
};

// A large program that calls no subprogram is read in pieces instead of
// being held whole: each piece is carried out, its label lines found on the
// way. False, with nothing changed, when the file is no such program (a
// label that can be called turns up, even after the program's end, or the
// file cannot be read); the whole text is read then.
bool import_din_iso_in_pieces(const QString& file_path, const DinIsoUnits& units, ImportTarget& target, UserPort& port,
                              const DinIsoLimits& limits)
{
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() < 0 ||
        static_cast<uint64_t>(file.size()) < limits.pieces_from_bytes)
        return false;
    diniso::PathBuilder path(limits, target.environment.segment_length());
    path.reserve_for_program(static_cast<uint64_t>(file.size()));
    diniso::Program program({}, units, path, limits, port);
    program.set_total(static_cast<size_t>(file.size()));
    port.progress(0, 100);
    ProgramPieces pieces(file, limits);
    std::string_view piece;
    size_t offset = 0;
    program.start_pieces();
    if (const unsigned readers = diniso::line_readers(); readers > 1) {
        PieceLines lines(pieces, limits.batch_bytes, readers);
        while (const PieceLines::Batch* batch = lines.take()) {
            if (!program.run_piece_lines(batch->lines, batch->offset, batch->first))
                return false;
        }
    } else {
        while (pieces.next(piece, offset)) {
            if (!program.run_piece(piece, offset))
                return false;
        }
    }
    if (pieces.failed())
        return false;
    program.finish_pieces();
    port.progress(0, 0);
    finish_din_iso(path, program, file_path, target, port);
    return true;
}

} // namespace

int import_din_iso(const QString& path, const DinIsoUnits& units, ImportTarget& target, UserPort& port,
                   const DinIsoLimits& limits)
{
    // A look at the program's start, before anything is read or changed.
    if (const QString why = text_file_refusal(path, QStringLiteral("DinIso-Datei")); !why.isEmpty()) {
        tell(port, why);
        return -1;
    }
    if (const QString why = program_look_refusal(path); !why.isEmpty()) {
        tell(port, why);
        return -1;
    }
    grow_heap_in_large_steps();
    DinIsoReaderState& state = target.state.diniso;
    if (import_din_iso_in_pieces(path, units, target, port, limits)) {
        state.diniso_text.Empty(); // not held: read in pieces
        return 0;
    }
    // A file that cannot be read leaves the text empty: an empty document.
    if (!state.diniso_text.Load(path, 1))
        state.diniso_text.Empty();
    std::string text = state.diniso_text.TakeItemData();
    import_din_iso_text(text, path, units, target, port, limits);
    state.diniso_text.SetItemData(std::move(text));
    return 0;
}

} // namespace korvida
