#pragma once
// The string tables: every text the program shows by number (message boxes, progress texts, file
// filters and titles, tooltips, error conditions), German, UTF-8. File filters keep their ':'
// separated form ("description:pattern:description:pattern").

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kavrion {

// Text numbers of the main program, named after their use.
enum StringId : int {
    IDS_TIP_MACHINE = 157,          // "Maschine"
    IDS_TIP_PART = 158,             // "Werkstück"
    IDS_TIP_PROGRAM = 159,          // "Programm"
    IDS_TIP_STOP = 160,             // "Stop"
    IDS_PART_LOADING = 161,         // "Werkstück wird geladen..."
    IDS_TIP_SINGLE_STEP = 162,      // "Einzelschritt"
    IDS_TIP_TOOLS = 163,            // "Werkzeuge"
    IDS_TIP_BEGIN = 164,            // "Anfang"
    IDS_TIP_OPEN = 165,             // "Öffnen"
    IDS_TIP_SAVE = 166,             // "Speichern"
    IDS_TIP_CURRENT_LINE = 167,     // "aktuelle Zeile"
    IDS_TIP_SET_BREAKPOINT = 168,   // "Haltepunkt setzen"
    IDS_TIP_CLEAR_BREAKPOINT = 169, // "Haltepunkt löschen"
    IDS_PROGRAM_LOADING = 170,      // "Programm wird geladen..."
    IDS_PART_SAVING = 171,          // "Werkstück wird gespeichert..."
    IDS_PROGRAM_SAVING = 172,       // "Programm wird gespeichert..."
    IDS_TIP_START = 173,
    IDS_TIP_START_FAST = 174,
    IDS_TIP_START_VERY_FAST = 175,
    IDS_PART_PREPARING = 176, // "Werkstück wird vorbereitet..."
    IDS_PART_MACHINING = 177, // "Werkstück wird bearbeitet..."
    IDS_TIP_END = 178,
    IDS_TIP_NEXT_BREAKPOINT = 179,
    IDS_TIP_SEARCH = 180,
    IDS_TIP_TIMES = 181,
    IDS_FILE_SAVE = 182,        // caption "Datei speichern"
    IDS_FILE_SAVE_FAILED = 183, // "Die Datei \"%s\" konnte nicht gespeichert werden."
    IDS_FILE_OPEN = 184,        // caption "Datei öffnen"
    IDS_FILE_OPEN_FAILED = 185, // "Die Datei \"%s\" konnte nicht geöffnet werden."
    IDS_EXPORT = 186,           // caption "Exportieren"
    IDS_EXPORT_NO_PART = 187,
    IDS_EXPORT_FAILED = 188,
    IDS_SIMULATION = 189,         // caption "Simulation"
    IDS_BREAKPOINT_REACHED = 190, // "Haltepunkt erreicht."
    IDS_COLLISION_OCCURRED = 191, // "Kollision aufgetreten."
    IDS_SIM_OPEN_FILTER = 192,
    IDS_SIM_OPEN_TITLE = 193,
    IDS_SIM_SAVE_FILTER = 194,
    IDS_SIM_SAVE_TITLE = 195,
    IDS_STL_SAVE_FILTER = 196,
    IDS_STL_SAVE_TITLE = 197,
    IDS_STL_OPEN_FILTER = 198,
    IDS_STL_OPEN_TITLE = 199,
    IDS_PROGRAM_OPEN_FILTER = 200,
    IDS_PROGRAM_OPEN_TITLE = 201,
    IDS_COND_COLLISION = 202,     // condition 2 "Kollision Werkzeug/Werkstück"
    IDS_COND_TABLE = 203,         // condition 1 "Tischverletzung"
    IDS_COND_LIMIT_SWITCH = 204,  // condition 0 "Endschalter überfahren"
    IDS_COND_EMPTY_MOVE = 205,    // condition 7 "Leerfahrt"
    IDS_COND_RAPID_IN_PART = 206, // condition 4 "Eilgangfahrt im Material"
    IDS_COND_TOOL_MISSING = 207,  // condition 5 "Werkzeug fehlt"
    IDS_COND_SPINDLE_OFF = 208,   // condition 3 "Spindel ist ausgeschaltet"
    IDS_COND_COOLANT_OFF = 209,   // condition 6 "Kühlmittel ist ausgeschaltet"
    IDS_TIP_ERROR_LIST = 210,
    IDS_TIP_OPTIMISATION = 211,
    IDS_TIP_EDITOR = 212,
    IDS_SEARCH = 213,           // caption "Suchen"
    IDS_SEARCH_NOT_FOUND = 214, // "%s nicht gefunden."
    IDS_SEARCH_LINE = 215,
    IDS_SEARCH_TEXT = 216,
    IDS_SEARCH_COORDINATES = 217,
    IDS_SEARCH_REMOVAL_RATE = 218,
    IDS_SEARCH_OPERATION = 219,
    IDS_SEARCH_CONDITION = 220,
    IDS_SEARCH_BREAKPOINT = 221,
    IDS_TIP_RECLAMP = 222,
    IDS_EDITOR = 223,         // caption "Editor"
    IDS_EDITOR_DISCARD = 224, // "Änderungen verwerfen?"
    IDS_EDITOR_OPEN_FILTER = 225,
    IDS_EDITOR_OPEN_TITLE = 226,
    IDS_EDITOR_SAVE_FILTER_DIN = 227,
    IDS_EDITOR_SAVE_TITLE = 228,
    IDS_EDITOR_SAVE_FILTER_HEIDENHAIN = 229,
    IDS_OPT_SAVE_FILTER_DIN = 230,
    IDS_OPT_SAVE_FILTER_HEIDENHAIN = 231,
    IDS_TIP_HIDE_SPINDLE = 232,
    IDS_TIP_HIDE_TOOL = 233,
    IDS_TIP_HIDE_PART = 234,
    IDS_TIP_HIDE_PATHS = 235,
    IDS_OPT_SAVE_TITLE = 236,
    IDS_TOOL_SAVE_FILTER = 237,
    IDS_TOOL_SAVE_TITLE = 238,
    IDS_TOOL_OPEN_FILTER = 239,
    IDS_TOOL_OPEN_TITLE = 240,
    IDS_TIP_SHOW_AXES = 248,
    IDS_TIP_ISOMETRIC = 249,
    IDS_TIP_VIEW_FRONT = 250,
    IDS_TIP_VIEW_BACK = 251,
    IDS_TIP_VIEW_LEFT = 252,
    IDS_TIP_VIEW_RIGHT = 253,
    IDS_TIP_VIEW_TOP = 254,
    IDS_TIP_VIEW_BOTTOM = 255,
    IDS_TIP_ROTATE = 256,
    IDS_TIP_PAN = 257,
    IDS_TIP_ZOOM = 258,
    IDS_TIP_ZOOM_RECT = 259,
    IDS_TIP_ZOOM_ALL = 260,
    IDS_EDITOR_SAVE_FILTER_ISEL = 261,
    IDS_OPT_SAVE_FILTER_ISEL = 262,
    IDS_PART = 263, // caption "Werkstück"
    IDS_PART_BAD_RESOLUTION = 264,
    IDS_TIP_INFORMATION = 265,
    IDS_PROGRAM_ANALYSING = 266, // "Programm wird analysiert..."
    IDS_SEARCH_CUTTING_SPEED = 267,
    IDS_TIP_SHOW_CUTAWAY = 268,
    IDS_TIP_NEXT_LINE = 269,
    IDS_EDITOR_EXE_FILTER = 270,
    IDS_EDITOR_EXE_TITLE = 271,
    IDS_NC_EDITOR = 272, // caption "NC-Editor"
    IDS_NC_EDITOR_NONE = 273,
    IDS_NC_EDITOR_START_FAILED = 274,
    IDS_NC_EDITOR_DIR_TITLE = 275,
    IDS_NC_EDITOR_EXIT_FAILED = 320, // the external editor ended with an error status
    IDS_REPLACE = 321,               // caption "Ersetzen"
    IDS_FILE_LOAD = 322,             // caption "Datei laden"
    IDS_EDITOR_LOAD_FAILED = 323,    // "Die Datei konnte nicht geladen werden."
    IDS_EDITOR_SAVE_FAILED = 324,    // "Die Datei konnte nicht gespeichert werden."
    IDS_FIND_NOT_FOUND = 325,        // "Zeichenfolge \"%s\" nicht gefunden."
    IDS_FIND_ENDED = 326,            // "Suche nach \"%s\" beendet."
    IDS_PART_TOO_LARGE = 327,        // "Für das Werkstück reicht der Arbeitsspeicher nicht aus. ..."
    IDS_PROJECT_DAMAGED = 328,       // a project file that is damaged or no project: nothing changes
    IDS_OPT_BAD_TARGET = 329,        // the optimisation's target removal rate is not above 0
    IDS_OPT_BAD_OVERSHOOT = 330,     // the overshoot is negative
    IDS_OPT_BAD_FEEDS = 331,         // a feed limit is 0, negative, crossed or above the machine's MaxFeed
    IDS_IJK_CAPTION = 332,           // caption "Kreismittelpunkte"
    IDS_IJK_OTHER_MODE = 333,      // "%s von %s Kreisbögen passen nur, wenn I, J, K %s gelesen werden. ..."
    IDS_PART_BEYOND_MACHINE = 340, // "Das Werkstück ist %s mm groß: ..." (sizes or scale mistyped)
    IDS_STL_TRUNCATED = 350,       // an STL file whose triangle count disagrees with its contents
    IDS_STL_TOO_MANY = 351,        // an STL file with more triangles than a model may hold
    IDS_STL_OPEN = 352,            // an STL model that does not close around a body
    IDS_STL_FLAT = 353,            // an STL model without extent along an axis
    IDS_PROGRAM_NO_MEMORY = 354,   // a program whose block list does not fit into memory
    IDS_PROGRAM_TOO_LONG = 355,    // a program with more lines than a block list may hold
    IDS_STL_SCALE_OVERFLOW = 356,  // an STL model whose coordinates the scale makes infinite
    IDS_COND_GOUGE = 357,          // condition 8 "Konturverletzung"
    IDS_DESIGN_UNUSABLE = 358,     // a design whose placement numbers cannot be used
    IDS_DESIGN_OPEN_TITLE = 359,   // "Fertigteil öffnen"
};

// Text numbers of the installer.
enum SetupStringId : int {
    IDS_SETUP_CREATE_FAILED = 2, // "Die Datei %s kann nicht erstellt werden."
    IDS_SETUP_OPEN_FAILED = 3,   // "Die Datei %s kann nicht geöffnet werden."
    IDS_SETUP_GROUP = 4,         // "Kavrion"
    IDS_SETUP_MANUAL_ITEM = 5,   // "Kavrion Handbuch"
    IDS_SETUP_EXAMPLES = 6,      // "Beispiele"
    IDS_SETUP_NOTHING = 7,
    IDS_SETUP_NO_SOURCE = 8,
    IDS_SETUP_OVERWRITE = 9,
    IDS_SETUP_TARGET_TITLE = 10,
    IDS_SETUP_CAPTION = 11, // "Kavrion Setup"
    IDS_SETUP_NO_TARGET = 12,
};

// The text number of error condition 0..8 (0 limit switch, 1 table, 2 collision, 3 spindle off,
// 4 rapid in material, 5 tool missing, 6 coolant off, 7 empty move, 8 gouge into the design); 0 for
// any other number.
constexpr int ConditionTextId(int condition) {
    constexpr int ids[9] = {IDS_COND_LIMIT_SWITCH, IDS_COND_TABLE,         IDS_COND_COLLISION,
                            IDS_COND_SPINDLE_OFF,  IDS_COND_RAPID_IN_PART, IDS_COND_TOOL_MISSING,
                            IDS_COND_COOLANT_OFF,  IDS_COND_EMPTY_MOVE,    IDS_COND_GOUGE};
    return (condition >= 0 && condition < 9) ? ids[condition] : 0;
}

struct StringEntry {
    int id;
    std::string_view text;
};

// The text of a number of the main program's table; "" for a number the table does not hold.
std::string_view LoadString(int id);
// The text of a number of the installer's table; "" for an unknown number.
std::string_view LoadSetupString(int id);

// The whole tables in ascending order of number.
std::span<const StringEntry> MainStringTable();
std::span<const StringEntry> SetupStringTable();

// pattern with its conversions "%s", "%i" and "%d" replaced by args in order (the text as it
// stands, no number formatting), "%%" by "%"; a conversion without an argument becomes empty,
// extra arguments are ignored, any other '%' stays.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);
// FormatText with the main table's text number id.
std::string FormatMessage(int id, std::initializer_list<std::string_view> args);

} // namespace kavrion
