#pragma once
// The workpiece: its settings record, the held STL model, clamping in the library by type, the
// setup file's "Part" section, the automatic workpiece, the apply steps of the workpiece and
// reclamp dialogs, and the workpiece module of the project file. The dialogs themselves belong
// to the shell; it closes them before it calls ResetWorkpiece or ReadWorkpieceModule.

#include <iosfwd>
#include <optional>
#include <string>

#include "app/stl.h"
#include "nc/program.h"
#include "records/workpiece_record.h"

namespace kavrion {

struct Session;

// Workpiece state besides the record.
// Where the stock a run starts from comes from: the workpiece dialog's raw part, the part a
// program left (the program dialog and reclamping keep it), or a project file's saved part.
enum class StockOrigin { Raw, Machined, Project };

struct WorkpieceModel {
    // The held model: already scaled, model frame; the record's TriangleRef and TriangleCount
    // describe it.
    TriangleList held;
    // What the workpiece dialog's "..." read; nullopt while the dialog shows the held model.
    std::optional<TriangleList> pending;
    StockOrigin stock = StockOrigin::Raw;
    std::string stockProgram; // the program that machined the stock (its file name)
};

const WorkpieceRecord& GetWorkpiece(const Session& s);

// The stock a run starts from, as the status bar and the program dialog say it.
std::string StockText(const Session& s);
// The part as it stands becomes the stock a run starts from (the program dialog's apply and
// reclamping): machined by the current program when a block before the current one removed material.
// Call before the program is replaced.
void KeepPartAsStock(Session& s);
// "Rohteil wiederherstellen": the workpiece dialog's raw part clamped again as the stock and the
// program back at its start. False (a message) when the part does not fit in memory.
bool RestoreRawStock(Session& s);

// The session's workpiece on its machine (see records/workpiece_record.h).
Vec3 WorkpieceOrigin(const Session& s);
double WorkpieceHeight(const Session& s);

// Multiplies every vertex by scale (normals stay); false when a coordinate is no longer finite.
bool ScaleTriangles(TriangleList& triangles, double scale);
// The file's X, Y, Z extents of a model-frame list: model x, model z, model y. 0, 0, 0 when empty.
Vec3 ModelExtents(const TriangleList& triangles);

// Clamps the record's workpiece in the library: a block; an automatic block sized from the
// program's tool path; the held STL model (none held: the part is released). False when the
// library refused the part (its grid does not fit in memory): no part is clamped then.
bool ClampWorkpiece(Session& s);

enum class PartStatus {
    None,       // no "Part" section: no workpiece
    Clamped,    // the part is in the library
    Unreadable, // the STL model could not be read (message 185 shown): no workpiece
    TooLarge,   // the part's grid would not fit in memory (message 327 shown): no workpiece
};
// Start-up: the defaults, then the setup file's "Part" section (setupFile may be null), clamped,
// and the program zero sent. Sizes are taken as absolute values; a value that is not a finite
// number keeps its default and is listed in the session's setupNotes.
PartStatus ReadPartSection(Session& s, const std::string* setupFile);
// New project: the held and pending models freed, the part released, the program zero sent,
// the view updated, then the defaults (no setup file: no workpiece).
void ResetWorkpiece(Session& s);

// The automatic workpiece from the program's Heidenhain blank or, without one, from its tool
// envelope (a run without cutting); places the program with the G54 offset. False (the record
// as it was) without a program or when the envelope is empty.
bool AutoSizeWorkpiece(Session& s);
// The sizing steps on a measured envelope (machine coordinates); false when it is empty.
bool SizeWorkpieceFromEnvelope(Session& s, const Vec3& min, const Vec3& max);

// Workpiece dialog "...": reads the STL file, scales it by the dialog's scale and keeps it as the
// pending model; *sizes receives its extents. On failure message 185 and an empty pending model.
bool ReadPendingStl(Session& s, const std::string& path, double scale, Vec3* sizes);
// Workpiece dialog closed without apply.
void DiscardPendingStl(Session& s);
// Workpiece dialog apply with the dialog's values: false, with message 264 and nothing changed,
// when the resolution is below 0.02 mm, and with message 327 when a block's grid would not fit in
// memory. Sizes are taken as absolute values; the pending model
// becomes the held one; the workpiece is clamped and the program restarts at its first block.
bool ApplyWorkpiece(Session& s, const WorkpieceRecord& edited);
// Reclamp dialog apply: the part moved to position (machine, its minimum corner), turned over
// (turn 1 about X, 2 about Y, other values not), and saved as the state a run restarts from.
void ApplyReclamp(Session& s, const Vec3& position, int turn);

// Workpiece module of the project file: the record, the held triangles, the part data of the
// library's restart state (32-bit size, then the bytes; size 0 without a part).
bool WriteWorkpieceModule(Session& s, std::ostream& out);
// A short or implausible module resets the workpiece (no workpiece) and fails.
bool ReadWorkpieceModule(Session& s, std::istream& in);

} // namespace kavrion
