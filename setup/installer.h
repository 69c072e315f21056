#pragma once
// The installer's logic without a window: which files of the source folder go where, the copy with
// progress and kept file times, the reset of the stored settings, the menu entries and the start of
// the installed program. The Qt dialogs in this folder only show what this decides.
//
// The source folder is the folder of kavrion-setup itself. It holds the files to install:
// executables, shared libraries, ".ini" files and the HTML manual (the folder "manual") go into the
// target; every other file goes into the examples folder "Beispiele" of the target. The installer's
// own files (kavrion-setup, Disclaimer.txt) and other folders are not copied.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "resources/language.h"

namespace kavrion::setup {

inline constexpr std::string_view kSetupName = "kavrion-setup"; // proves the source folder
inline constexpr std::string_view kAgreementName = "Disclaimer.txt";
inline constexpr std::string_view kProgramName = "kavrion"; // its presence means "installed here"
inline constexpr std::string_view kManualFolder = "manual";
inline constexpr std::string_view kManualStart = "index.html";

// Where one entry of the source folder goes.
enum class Destination { Skip, Target, Examples };

// name is the entry's file name; head its first bytes (at least 4 when the file is that long),
// used to recognise executables; isDirectory for folders.
Destination ClassifyEntry(std::string_view name, std::string_view head, bool isDirectory);

// What the installer asks of its window. Messages have the caption "Kavrion Setup" and a warning
// icon; arg replaces the "%s" of texts 2 and 3.
class SetupUi {
  public:
    virtual ~SetupUi() = default;
    virtual void Message(int textId, const std::string& arg) = 0;
    // Text 9 with Yes/No and a question icon; true for Yes.
    virtual bool AskOverwrite() = 0;
    // Dialog 101 with the agreement text; true when accepted.
    virtual bool AskAgreement(const std::string& text) = 0;
    virtual void Status(const std::string& text) = 0; // field 1003; empty clears it
    virtual void ProgressRange(std::int64_t maximum) = 0;
    virtual void ProgressPos(std::int64_t pos) = 0;
    // Starts program detached, with workDir as its working directory; no shell.
    virtual void StartProgram(const std::string& program, const std::string& workDir) = 0;
};

// The places outside the target that an installation touches; a test points them into a temporary
// folder.
struct SetupPlaces {
    std::string registryDir;     // the settings store that is reset
    std::string applicationsDir; // where the menu entries go
    std::string iconsDir;        // hicolor "scalable/apps" folder for the program icon
    std::string iconSvg;         // the icon itself
    std::string mimeDir;         // the shared MIME database ("<share>/mime"); empty: no MIME type
    std::string mimeXml;         // the project files' MIME type, written to <mimeDir>/packages
};

// The places for the user running the installer: $XDG_DATA_HOME when set, else ~/.local/share/...
// for a user and /usr/local/share/... for root; the settings store of the desktop program.
SetupPlaces DefaultPlaces(std::string iconSvg, std::string mimeXml = {});

// ~/.local/opt/Kavrion, or /opt/Kavrion when run as root; empty when there is no home folder.
std::string DefaultTarget();

// A folder chosen in the folder browser, with "/Kavrion" appended.
std::string TargetInFolder(std::string folder);

struct SetupRequest {
    std::string sourceDir;
    std::string target;
    bool menuEntries = true;
    bool startProgram = true;
    Language language = Language::German; // names the examples folder and the manual's menu entry
};

// "OK" in dialog 102: checks the target, asks for the agreement and installs.
enum class OkOutcome {
    Stay,     // back to dialog 102 (a message was shown)
    Finished, // installed; the installer ends
    Declined  // agreement declined or missing; the installer ends
};
OkOutcome RunOk(SetupUi& ui, const SetupRequest& request, const SetupPlaces& places);

// The agreement text, or nullopt when it cannot be read completely.
std::optional<std::string> ReadAgreement(const std::string& sourceDir);

// The installation itself; false after a message when it stopped.
bool Install(SetupUi& ui, const SetupRequest& request, const SetupPlaces& places);

// The two menu entries ("Kavrion", "Kavrion Handbuch"), the icon and the MIME type of project files
// (so that a double-clicked .sim file opens in the program); the manual's entry only when the manual
// is installed, named in the installer's language and opening the manual's pages in it where they are
// installed. The desktop's caches are then rebuilt where their tools are installed. False when a
// file could not be written or the target cannot be named in an entry (control characters).
bool WriteMenuEntries(const std::string& target, const SetupPlaces& places, const Texts& texts);

// One argument of a desktop entry's Exec key, quoted so that spaces, quotes, '$', '%' and '\' in it
// reach the program unchanged.
std::string QuoteExecArgument(std::string_view arg);

} // namespace kavrion::setup
