// The program's drawing file (.fdt, "Fräsdaten"): parameter subset, vector
// pool, objects, drawing order, undo counters and ring, shape tables, saved
// selections and a 20-byte trailer ("krvdav" and the version digit), packed
// into the chunk container.
//
// Saving never destroys the previous file: the container goes to a temporary
// file in the target's folder that replaces the target only when everything
// was written. Loading checks the whole file (sizes, counts, lengths, pool
// links, the model's invariants, the undo ring's bounds) before it replaces
// the open drawing; a file that fails is refused and the drawing stays.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/model_hooks.h"
#include "document/undo.h"
#include "model/drawing.h"
#include "model/selection_records.h"
#include "model/vector_pool.h"
#include "params/machine_state.h"
#include "params/param_block.h"
#include "params/param_hooks.h"
#include "params/param_texts.h"

namespace korvida {

class UserPort;
struct DocumentState;
struct ToolLayers;

inline constexpr int32_t kDrawingFileVersion = 1;
inline constexpr size_t kTrailerSize = 20;
inline constexpr std::string_view kTrailerMarker = "krvdav";

// The messages of a refused file.
inline constexpr const char* kWrongVersionText = "Kann Datei nicht lesen - falsche Programmversion!";
inline constexpr const char* kOpenTitle = "Datei öffenen";
inline constexpr const char* kSaveFailedText = "Die Datei konnte nicht gespeichert werden:";
inline constexpr const char* kSaveTitle = "Datei speichern";
inline constexpr const char* kNoDrawingFileTitle = "Datei laden";

// The refusal of a file that is empty or does not start like a drawing file
// at all (a text, a file of another program), with the file's name: what
// Open and `korvida-tool import` say of such a file.
QString not_a_drawing_file_text(const QString& path, bool empty);

// The tables a drawing file is made of and what loading it touches.
struct DrawingTargets {
    DrawingModel& model;
    VectorPool& pool;
    UndoRing& undo;
    SelectionTree& selections;
    ParamStore& params;
    MachineState& machine;
    ToolLayers& tool_layers;
    DocumentState& document;
};

// A drawing file as read and checked, before it replaces anything.
struct DrawingFileContent {
    int32_t version = kDrawingFileVersion;
    ParamBlock params;
    VectorPool pool;
    DrawingModel model;
    UndoRing undo;         // as in the file; version 0 gets a new ring
    UndoRing dropped_undo; // version 0: the ring read and dropped (for the dump)
    SelectionTree selections;
    size_t section_start[9] = {}; // offsets of the sections 1..8 and the trailer (dump)
};

// The raw stream of the tables as they are.
std::string write_drawing_stream(const DrawingTargets& src);

// The trailer's version: 1 or another number from a "krvdav" trailer, 0
// without one, -1 when the trailer's version is not a number.
int32_t stream_version(std::string_view raw);

enum class StreamStatus { Ok, WrongVersion, Corrupted };

// Parses and checks a raw stream. `why` gets a short English reason for a
// refused stream (the tool and the tests show it; the user sees the German
// message).
StreamStatus read_drawing_stream(std::string_view raw, DrawingFileContent& content, std::string* why = nullptr);

// Save: the stream is packed and written safely; on success
// document_modified is cleared. A failure shows its message through the port
// and leaves document_modified as it was. The save dialog and closing the
// 3-D view before it are the caller's.
bool save_drawing_file(const QString& path, const DrawingTargets& src, UserPort& user);

// Open: expands and checks the file, then replaces the tables, the undo ring,
// the saved selections and the drawing's parameters, and brings the document
// up (tool layers, undo and redo buttons, document_open, diniso_document,
// what follows a loaded drawing, Change::Document). A refused file shows its message and changes nothing: an empty
// file or one that is no drawing file at all is told with its name (not_a_drawing_file_text), a damaged one by
// the container's or the stream's message. A file that cannot be read at all fails without a message (Open tests
// for it).
bool load_drawing_file(const QString& path, const DrawingTargets& dst, UserPort& user, const ModelHooks& hooks,
                       ParamFollowUp* param_follow_up);

} // namespace korvida
