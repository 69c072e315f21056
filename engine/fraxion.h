/* fraxion.h - the interface of libfraxion, the machining simulation engine and viewer.
 *
 * Everything a host program needs: include only this header and link libfraxion.so.
 * Usable from C (C11) and C++.
 *
 * Conventions for every export:
 *  - Lengths in millimetres, feeds in mm/min, angles in degrees, times in seconds,
 *    removed volume in cm^3, cut section in cm^3 per mm of path.
 *  - Points are `const double*` of three doubles (x, y, z) in machine coordinates.
 *  - Flags are int, 0 = no. No export reports an error: a call whose precondition is
 *    missing (no part, no tool) or whose numbers are not finite does nothing.
 *  - Everything the host passes stays owned by the host; the library copies what it keeps.
 *  - Memory the library hands out (meshes, part-data blocks, tool outlines) belongs to the
 *    caller and is returned with FraxionDisposeMem, never with free() or delete.
 *  - Every export except FraxionOpen, FraxionToolProfile, FraxionSetColor and
 *    FraxionDisposeMem takes the instance handle from FraxionOpen first. All calls on one
 *    instance come from one thread (the host's user-interface thread).
 *
 * The MoveReport tail shared by moves and cycles:
 *   double* envMin, double* envMax   three doubles each, running minimum / maximum of the tool
 *                                    envelope in machine coordinates; only ever widened; may be NULL
 *   int envelopeOnly                 1: move without cutting (no removal, no path record, no redraw,
 *                                    no waiting); the four outputs below are left untouched
 *   double* pathLength               mm
 *   double* removedVolume            cm^3
 *   double* cutSection               largest removed volume per mm of path, cm^3/mm
 *   int* collision                   0 or 1: a non-cutting part of the tool touched material
 *   int stopOnCollision              1: end the move at the first colliding stamp
 * Unless envelopeOnly is set, a move first sets the four outputs to 0 and writes them at its end;
 * output pointers must then be valid.
 */
#ifndef FRAXION_H
#define FRAXION_H

#if defined(FRAXION_BUILDING)
#define FRAXION_EXPORT __attribute__((visibility("default")))
#else
#define FRAXION_EXPORT
#endif

#ifdef __cplusplus
#define FRAXION_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#include <cstddef>
extern "C" {
#else
#define FRAXION_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#include <stddef.h>
#endif

/* Opaque handle of one library instance. */
typedef struct SimInstance SimInstance;

/* One triangle in the model frame (right-handed, Y up): vertices a, b, c, then the unit
 * normal n of its front side. 96 bytes. */
typedef struct Triangle {
    double a[3];
    double b[3];
    double c[3];
    double n[3];
} Triangle;

/* One outline point: radius (or axial position for turning) and height (or radius). */
typedef struct ProfilePoint {
    double x;
    double y;
} ProfilePoint;

/* Geometry of a parametric milling tool (ToolShape.free == 0). Offsets 0..79. */
typedef struct ToolMillShape {
    double FluteDiameter; /* nominal cutting diameter D */
    double TipDiameter;   /* diameter of the flat end face */
    double InnerDiameter; /* central bore without cutting edge, 0 = none */
    double ShankDiameter; /* 0 = none drawn */
    double Angle;         /* flank angle 0..90 (exclusive); 0 = quarter-circle corner */
    double TotalLength;
    double FreeLength;    /* tip to spindle reference point */
    double BevelLength;   /* axial length of the cone from D to the shank */
    double FluteLength;   /* tip to start of the shank */
    double CuttingLength; /* cutting edges from the tip */
} ToolMillShape;

/* One free-form outline segment in units of 0.01 mm: increments of radius and height from the
 * previous point, and the arc radius (0 straight, > 0 counter-clockwise, < 0 clockwise). */
typedef struct ToolSegment {
    short dx;
    short dz;
    short r;
} ToolSegment;

/* Geometry of a free-form milling tool (ToolShape.free == 1). Offsets 0..119. */
typedef struct ToolFreeShape {
    double FluteDiameter;
    double FreeLength;
    double CuttingLength;
    ToolSegment segments[16]; /* the first ToolShape.segCount are used */
} ToolFreeShape;

/* Geometry of a turning insert or drill (lathe). Offsets 0..107. For a drill (drill == 1)
 * AngleL1 is the point angle, LengthL1 the length and Height the diameter. */
typedef struct ToolTurnShape {
    double AngleL1;
    double AngleL2;
    double AngleR2;
    double AngleR1;
    double LengthL1;
    double LengthL2;
    double LengthR2;
    double LengthR1;
    double Orientation; /* direction of the tool */
    double FreeAngle;   /* clearance angle */
    double CutAngle;    /* rake angle */
    double Height;      /* insert height or drill diameter */
    double Radius;      /* nose radius */
    int drill;
} ToolTurnShape;

/* The 144-byte tool geometry block: bytes 68..211 of the host's 468-byte tool record,
 * little-endian. Which member of the union is meaningful depends on the machine kind and on
 * `free`. */
typedef struct ToolShape {
    union {
        ToolMillShape mill;
        ToolFreeShape freeForm;
        ToolTurnShape turn;
    };
    int segCount;               /* offset 120: free-form segment count */
    unsigned char reserved[16]; /* offset 124: not read */
    int free;                   /* offset 140: 0 parametric, 1 free-form */
} ToolShape;

FRAXION_STATIC_ASSERT(sizeof(Triangle) == 96, "Triangle is 12 doubles");
FRAXION_STATIC_ASSERT(sizeof(ProfilePoint) == 16, "ProfilePoint is 2 doubles");
FRAXION_STATIC_ASSERT(sizeof(ToolSegment) == 6, "segment is 3 int16");
FRAXION_STATIC_ASSERT(sizeof(ToolMillShape) == 80, "parametric block");
FRAXION_STATIC_ASSERT(offsetof(ToolFreeShape, segments) == 24, "free-form segments at 24");
FRAXION_STATIC_ASSERT(offsetof(ToolTurnShape, Radius) == 96, "nose radius at 96");
FRAXION_STATIC_ASSERT(offsetof(ToolTurnShape, drill) == 104, "drill flag at 104");
FRAXION_STATIC_ASSERT(offsetof(ToolShape, segCount) == 120, "segCount at 120");
FRAXION_STATIC_ASSERT(offsetof(ToolShape, free) == 140, "free at 140");
FRAXION_STATIC_ASSERT(sizeof(ToolShape) == 144, "ToolShape is 144 bytes");

/* ---- Instance ---------------------------------------------------------------------------- */

/* Creates an instance: resolution 0.2 mm, Perspective, ShowPart, ShowTool, ShowSpindle,
 * ShowCutaway and ShowAxes on, speed 0, no part, no tool. `module` is unused; `parent` is the
 * X11 window to embed the viewer in (0 = none). Without a reachable display, or with the
 * environment variable FRAXION_HEADLESS=1, the instance has no viewer: redraws do nothing and
 * FraxionTerminated returns 1. `idleCallback` (may be NULL) is the host's message pump, called
 * whenever the library waits; `progressCallback` (may be NULL) receives (0, total), (1, step)...,
 * (2, 0) while a part is prepared from triangles. Free the instance with FraxionClose. */
FRAXION_EXPORT SimInstance* FraxionOpen(void* module, unsigned long parent, int (*idleCallback)(void),
                                        void (*progressCallback)(int kind, int value));
/* Closes the viewer, frees part, tool, recorded paths and the instance. Returns 0. */
FRAXION_EXPORT int FraxionClose(SimInstance* instance);
/* Fits the viewer window to its parent. Returns 0. */
FRAXION_EXPORT int FraxionResize(SimInstance* instance);
/* Describes the machine: lathe (Turning 1) or milling machine, Orientation (0: Z axis vertical,
 * 1: Z horizontal, Y is the tool axis), ToolBehind (lathe), travel limits in mm (three doubles
 * each), spindle body in mm. Changing Turning releases the part. */
FRAXION_EXPORT void FraxionMachine(SimInstance* instance, int Turning, int Orientation, int ToolBehind,
                                   const double* travelMin, const double* travelMax, double SpindleDiameter,
                                   double SpindleHeight);
/* Viewer and simulation options (flags). Returns 0. */
FRAXION_EXPORT int FraxionSettings(SimInstance* instance, int Perspective, int Transparent, int HideAuto,
                                   int ShowPart, int ShowTool, int ShowSpindle, int ShowPath, int ShowCutaway,
                                   int ShowAxes, int CheckCollisions);
/* Sets viewer material `index` (0..6); colours 0x00BBGGRR. Library-wide. Returns 0. */
FRAXION_EXPORT int FraxionSetColor(int index, unsigned int ambient, unsigned int diffuse,
                                   unsigned int specular);
/* Program zero point in machine coordinates (three doubles). */
FRAXION_EXPORT void FraxionSetZero(SimInstance* instance, const double* zero);
/* Standard view 0..5, applied at the next full redraw. */
FRAXION_EXPORT void FraxionSetAspect(SimInstance* instance, int view);
/* Mouse mode: 0 rotate, 1 pan, 2 zoom, 3 zoom rectangle. */
FRAXION_EXPORT void FraxionSetViewerMode(SimInstance* instance, int mode);
/* Resets the view to show everything. Returns 0. */
FRAXION_EXPORT int FraxionZoomAll(SimInstance* instance);
/* 1: redraw while simulating. */
FRAXION_EXPORT void FraxionSetUpdate(SimInstance* instance, int liveUpdate);
/* Synchronous redraw; `running` tells the viewer that a simulation is in progress. */
FRAXION_EXPORT void FraxionUpdate(SimInstance* instance, int running);
/* The same redraw without waiting for it: the viewer thread draws it after what it has queued.
 * For the end of a fast run, where the window should answer while the last picture is drawn. */
FRAXION_EXPORT void FraxionUpdateLater(SimInstance* instance, int running);
/* Ratio of simulated to real time (1, 10, 100); 0 or less: moves do not wait. May be called
 * from inside idleCallback. */
FRAXION_EXPORT void FraxionSpeed(SimInstance* instance, double speed);
/* Ends waiting in the running move; may be called from inside idleCallback. */
FRAXION_EXPORT void FraxionStop(SimInstance* instance);
/* 1 when the viewer window no longer exists (always 1 without a viewer). */
FRAXION_EXPORT int FraxionTerminated(SimInstance* instance);
/* Draws the scene as the viewer shows it, without a window or display (EGL; software rendering
 * where there is no GPU), once per entry of `views` (0..5 the standard views of FraxionSetAspect,
 * -1 the viewer's initial view, 6 isometric from front, right and above), each zoomed to fit.
 * Writes `count` pictures of width x height 8-bit RGB pixels, top row first, one after the other
 * into `rgb` (count * width * height * 3 bytes). Sides 1..8192. Returns 1, or 0 when no off-screen
 * drawing is available (rgb untouched). Works with or without a viewer window. */
FRAXION_EXPORT int FraxionRenderViews(SimInstance* instance, const int* views, int count, int width,
                                      int height, unsigned char* rgb);

/* ---- Workpiece --------------------------------------------------------------------------- */

/* Replaces the workpiece. Milling: a block of `size` (three doubles, machine axes, mm) when
 * `triangles` is NULL, else the `triangleCount` triangles (model frame, copied) turned by
 * `rotation` (three angles in degrees about machine X, Y, Z); `position` is the machine point of
 * the part's minimum corner; `resolution` is the grid cell size in mm. Lathe: size = (outer
 * diameter, bore diameter, length), only position[2] is used. A grid that needs more memory than
 * the machine can give is not built: no part is clamped afterwards. */
FRAXION_EXPORT void FraxionClampPart(SimInstance* instance, const Triangle* triangles, int triangleCount,
                                     const double* size, const double* position, const double* rotation,
                                     double resolution);
/* Re-places the clamped part with its minimum corner at `position`; the cut state is kept. */
FRAXION_EXPORT void FraxionMovePart(SimInstance* instance, const double* position);
/* Turns the part over: 1 about the X axis, 2 about the Y axis; other modes do nothing. */
FRAXION_EXPORT void FraxionTurnPart(SimInstance* instance, int mode);
/* Removes the part. */
FRAXION_EXPORT void FraxionReleasePart(SimInstance* instance);
/* 1 when a part is clamped, else 0 (also after a clamp that was refused). */
FRAXION_EXPORT int FraxionPartClamped(SimInstance* instance);
/* Makes the current cut state the reload copy. */
FRAXION_EXPORT void FraxionSavePart(SimInstance* instance);
/* Returns the part to its reload copy and clears the recorded paths. */
FRAXION_EXPORT void FraxionReloadPart(SimInstance* instance);
/* Triangle mesh of the part (or of its reload copy with `fromSaved`). Milling coordinates are
 * grid-local (cell index x resolution; heights as stored). On success *triangles receives an
 * array of *count triangles that the caller frees with FraxionDisposeMem; returns 1 when at
 * least one triangle was delivered, else 0 (and nothing to free). */
FRAXION_EXPORT int FraxionGetPartMesh(SimInstance* instance, Triangle** triangles, int* count, int fromSaved);
/* Part-data block (little-endian, for project files) of the current state or, with `fromSaved`,
 * of the reload copy. *data receives a block of *size bytes that the caller frees with
 * FraxionDisposeMem. Returns 0 (and allocates nothing) when no part is clamped, else 1. */
FRAXION_EXPORT int FraxionGetPartData(SimInstance* instance, void** data, int* size, int fromSaved);
/* Replaces the workpiece by the one in a part-data block of `size` bytes (the block stays the
 * caller's). A malformed block, one of the other machine kind, one too large for memory or one
 * whose grid is inconsistent (a size its extents and resolution do not give, a column outside the
 * block's height or with its top below its bottom) leaves no part clamped. */
FRAXION_EXPORT void FraxionPutPartData(SimInstance* instance, const void* data, int size);
/* Frees a block handed out by FraxionGetPartMesh, FraxionGetPartData or FraxionToolProfile.
 * NULL is allowed. Returns 0. */
FRAXION_EXPORT int FraxionDisposeMem(void* memory);

/* ---- Tool -------------------------------------------------------------------------------- */

/* Clamps a tool (the 144 bytes are copied); `toolNumber` tags its recorded paths. */
FRAXION_EXPORT void FraxionClampTool(SimInstance* instance, const ToolShape* shape, int toolNumber);
/* Removes the tool. */
FRAXION_EXPORT void FraxionReleaseTool(SimInstance* instance);
/* 1 when the clamped tool can cut: a lathe tool with an outline, or a milling tool whose height
 * map could be built for the part's resolution (a tool too large for it cuts nothing); 0 without
 * a tool. */
FRAXION_EXPORT int FraxionToolUsable(SimInstance* instance);
/* Half-section outline of `shape` (milling: (radius, height above the tip); turning with
 * `turning` 1: (axial, radial)). Returns 1 and stores a new array in *points (free it with
 * FraxionDisposeMem) and its length in *count; returns 0 for inconsistent dimensions and leaves
 * both untouched. */
FRAXION_EXPORT int FraxionToolProfile(int turning, ProfilePoint** points, int* count, const ToolShape* shape);
/* Lathe: offsets of the insert's nose centre: *offsetX a diameter value, *offsetZ axial, mm. */
FRAXION_EXPORT void FraxionTurnToolOffset(SimInstance* instance, double* offsetX, double* offsetZ,
                                          const ToolShape* shape);
/* Thread pitch in mm for turning moves. */
FRAXION_EXPORT void FraxionSetPitch(SimInstance* instance, double pitch);
/* Lathe: 1 when the turned part's cuts have stopped because they took more work than the library
 * allows for one part (a resolution far finer than the part and its moves need): moves since then
 * removed nothing. Clamping or reloading the part starts afresh. 0 otherwise. */
FRAXION_EXPORT int FraxionTurnCutsStopped(SimInstance* instance);
/* What the moves and cycles since the last call could not take as given, as flags (0 none); the
 * call clears them:
 * FRAXION_MOVE_NOT_MADE: a point of it lies farther from the part than the library can walk
 * (1e9 cells of the resolution; lathe: 1e9 mm), so that move was not made and the tool stayed;
 * FRAXION_STEPS_MERGED: a cycle's depth steps, laps, passes or bores lay closer together than the
 * resolution and were merged into steps one cell apart (the part comes out the same; path and
 * time are those of the merged steps). */
#define FRAXION_MOVE_NOT_MADE 1
#define FRAXION_STEPS_MERGED 2
FRAXION_EXPORT int FraxionMoveLimits(SimInstance* instance);

/* ---- Moves ------------------------------------------------------------------------------- */

/* Jump of the tool reference point to `position` without cutting. */
FRAXION_EXPORT void FraxionMoveSkip(SimInstance* instance, const double* position);
/* Straight move of the tool reference point to `target` at `feed` mm/min; `rapid` marks the
 * recorded path as a rapid traverse. */
FRAXION_EXPORT void FraxionMoveLin(SimInstance* instance, const double* target, double feed, double* envMin,
                                   double* envMax, int envelopeOnly, double* pathLength,
                                   double* removedVolume, double* cutSection, int* collision,
                                   int stopOnCollision, int rapid);
/* Circular or helical move to `end` about `centre`; `plane` 0, 1, 2 (model planes normal to the
 * vertical, third and first model axis); `ccw` 1 counter-clockwise seen from the positive end of the
 * machine axis that is normal to the plane (G3 of the plane; G2 with 0). */
FRAXION_EXPORT void FraxionMoveArc(SimInstance* instance, const double* end, const double* centre, int ccw,
                                   int plane, double feed, double* envMin, double* envMax, int envelopeOnly,
                                   double* pathLength, double* removedVolume, double* cutSection,
                                   int* collision, int stopOnCollision);

/* ---- Cycles (vertical tool axis; start and end at the current tool position) ---------------
 * Invalid parameters make a cycle do nothing and leave the outputs as they were. K = 0 means
 * half the tool diameter; D = 0 means the whole depth in one level. */

/* Rectangular pocket U x V (mm), step-over K, bottom Z, infeed D, clearance H, angle I (deg). */
FRAXION_EXPORT void FraxionMillRectPocket(SimInstance* instance, double U, double V, double K,
                                          double toolDiameter, double bottomZ, double D, double H, double I,
                                          double feed, double plungeFeed, double rapidFeed, double* envMin,
                                          double* envMax, int envelopeOnly, double* pathLength,
                                          double* removedVolume, double* cutSection, int* collision,
                                          int stopOnCollision);
/* Circular pocket of radius R centred at the start point. */
FRAXION_EXPORT void FraxionMillCircPocket(SimInstance* instance, double R, double K, double toolDiameter,
                                          double bottomZ, double D, double H, double feed, double plungeFeed,
                                          double rapidFeed, double* envMin, double* envMax, int envelopeOnly,
                                          double* pathLength, double* removedVolume, double* cutSection,
                                          int* collision, int stopOnCollision);
/* Slot of length U and width V along direction I; the start point is the first end's centre. */
FRAXION_EXPORT void FraxionMillSlotPocket(SimInstance* instance, double U, double V, double toolDiameter,
                                          double bottomZ, double D, double H, double I, double feed,
                                          double plungeFeed, double rapidFeed, double* envMin, double* envMax,
                                          int envelopeOnly, double* pathLength, double* removedVolume,
                                          double* cutSection, int* collision, int stopOnCollision);
/* Face milling of a U x V rectangle centred at the start point. */
FRAXION_EXPORT void FraxionMillRectPlane(SimInstance* instance, double U, double V, double K,
                                         double toolDiameter, double bottomZ, double D, double H, double I,
                                         double feed, double rapidFeed, double* envMin, double* envMax,
                                         int envelopeOnly, double* pathLength, double* removedVolume,
                                         double* cutSection, int* collision, int stopOnCollision);
/* One hole at (holeX, holeY), pecking by D. Ends above the hole. */
FRAXION_EXPORT void FraxionMillSingleBore(SimInstance* instance, double holeX, double holeY, double bottomZ,
                                          double D, double H, double feed, double rapidFeed, double* envMin,
                                          double* envMax, int envelopeOnly, double* pathLength,
                                          double* removedVolume, double* cutSection, int* collision,
                                          int stopOnCollision);
/* J holes on a circle of radius R about the start point, the first at angle I. */
FRAXION_EXPORT void FraxionMillCircBore(SimInstance* instance, double R, int J, double bottomZ, double D,
                                        double H, double I, double feed, double rapidFeed, double* envMin,
                                        double* envMax, int envelopeOnly, double* pathLength,
                                        double* removedVolume, double* cutSection, int* collision,
                                        int stopOnCollision);

/* ---- Design model (milling) ---------------------------------------------------------------
 * The part as drawn, compared with the machined part. Its reachable top (what a tool along the
 * tool axis can reach: the highest surface over each cell) is rasterised onto the workpiece grid,
 * and every cell a move changes is checked: a cell whose machined top lies more than the tolerance
 * below the design's top (or below the stock's top where the stock was lower) is gouged. The
 * comparison follows the part through clamping, moving, turning over and reloading; a lathe is not
 * compared. Without a design none of this costs anything. */

/* Statistics of FraxionDesignCompare; 112 bytes. Positions are machine points on the machined
 * surface; volumes in cm^3, lengths in mm. */
typedef struct FraxionDesignStats {
    double tolerance;        /* the tolerance applied: the given one, at least half the resolution */
    double largestGouge;     /* deepest gouge, 0 = none */
    double gougePosition[3]; /* where it is */
    double gougedVolume;     /* design material cut away */
    double largestStock;     /* thickest material left above the design (beyond the tolerance) */
    double stockPosition[3];
    double meanStock;    /* mean thickness over the cells with stock beyond the tolerance */
    double stockVolume;  /* material left above the design */
    int gougedCells;     /* cells gouged beyond the tolerance */
    int stockCells;      /* cells with stock beyond the tolerance */
    int largestGougeTag; /* FraxionDesignTag of the move that first gouged the deepest cell, -1 */
    int reserved;        /* 0 */
} FraxionDesignStats;
FRAXION_STATIC_ASSERT(sizeof(FraxionDesignStats) == 112, "FraxionDesignStats is 112 bytes");

/* Loads the design: `triangleCount` triangles (model frame, as for FraxionClampPart, copied),
 * multiplied by `scale`, turned by `rotation` and placed with their minimum corner at `position`
 * exactly as an STL workpiece is; `tolerance` in mm (raised to half the resolution when below).
 * Forgets the gouges of a previous design. Returns 1 when loaded; NULL triangles or a count of 0
 * remove the design, and so do unusable numbers or a model too large for memory (returns 0). */
FRAXION_EXPORT int FraxionSetDesign(SimInstance* instance, const Triangle* triangles, int triangleCount,
                                    const double* position, const double* rotation, double scale,
                                    double tolerance);
/* Tags the cells the following moves gouge first (the host passes its block number). Checks the
 * moves made before the call under the previous tag. */
FRAXION_EXPORT void FraxionDesignTag(SimInstance* instance, int tag);
/* Checks the cells changed by the moves since the last call; returns 1 when one of them was
 * gouged (newly or deeper than before), with the deepest of these gouges in *depth (mm) and its
 * machine point on the machined surface in position[3]; 0 otherwise (*depth = 0). Either pointer may
 * be NULL. Call it after every move to learn which move gouged. */
FRAXION_EXPORT int FraxionDesignGouge(SimInstance* instance, double* depth, double* position);
/* Compares every cell of the part with the design; returns 1 and fills *stats, or 0 without a
 * design or a milling part (stats untouched). */
FRAXION_EXPORT int FraxionDesignCompare(SimInstance* instance, FraxionDesignStats* stats);
/* The view colours the milled part's top by its deviation from the design (on = 1): gouges beyond
 * the tolerance red, within the tolerance green, remaining stock from light blue at the tolerance to
 * dark blue at *stockScale mm (the thickest stock now, at least twice the tolerance); on = 0 shows
 * the cell states again. Returns 1 when the view colours by deviation, 0 without a design or a
 * milling part (*stockScale = 0). Call it again after a run to refresh the scale. */
FRAXION_EXPORT int FraxionDeviationView(SimInstance* instance, int on, double* stockScale);
/* The deviation view's colours, 0xRRGGBB (a legend shows the same). */
#define FRAXION_DEVIATION_GOUGE 0xD91A1Au
#define FRAXION_DEVIATION_WITHIN 0x33BF40u
#define FRAXION_DEVIATION_STOCK_THIN 0xADD1FFu
#define FRAXION_DEVIATION_STOCK_THICK 0x0D268Cu

#ifdef __cplusplus
}
#endif

#endif /* FRAXION_H */
