#pragma once
// The NC editor's state and what it does with the session's program: filling the editor from the
// program, handing the edited text back to the loader ("Übernehmen"), reading and writing its files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/editor_text.h"
#include "nc/program.h"

namespace kavrion {

struct Session;

// Upper bound on a file opened in the editor: the widget holds at most 100,000,000 characters.
constexpr std::size_t kMaxEditorFileBytes = 200'000'000;

struct EditorState {
    std::string fileName; // of the text in the editor; copied from the program when it is filled
    int fileType = 1;     // 1 DIN/ISO, 2 Heidenhain, 3 Isel
    TextEncoding encoding = TextEncoding::Cp1252;
    LineEnding eol = LineEnding::CrLf;
    bool bom = false;
    Numbering numbering;          // the numbering dialog's remembered values
    bool externalRunning = false; // an external editor is being waited for
    unsigned resets = 0;          // ResetEditor calls so far: an editor window older than the last one goes
    // The bytes "Übernehmen" made the program from, while that program stands (its source is the
    // temporary file, gone by then): the editor shows them again, not the file on disk.
    std::string appliedBytes;
    ProgramSource appliedSource;
};

// Start-up, New and a change of machine type: numbering back to 1, 1, 0 and no file.
void InitEditor(Session& s);
// New and a change of machine type: the open editor window closes without a question (it sees the reset
// in the editor refresh that follows), then the state as at start-up.
void ResetEditor(Session& s);

// The program's text for the editor, each line with its own ending (see DecodeEditorBytes): the bytes
// the program was read from, whole, while its file is unchanged (or those "Übernehmen" gave it), so a
// save changes only what the user changed. Otherwise (a program from a project, a file changed since)
// every block's line up to the terminating block, ended as the program file on disk ends its first line
// (CR LF when it cannot be read). File name and type come from the program. caretLine receives the
// current block's index.
EditorText EditorTextFromProgram(Session& s, std::size_t* caretLine);

// The file's bytes as the editor shows them, each line with its own ending (encoding and first line
// ending remembered in the session's editor state), or nullopt when it cannot be read.
std::optional<EditorText> ReadEditorFile(const std::string& path);
// Writes the editor's text (each line with its own ending) to path in the remembered encoding; the old
// file is replaced only once the new one is complete. False on failure (the caller shows message 183).
bool WriteEditorFile(const EditorState& e, const std::string& path, std::string_view utf8);

// "Übernehmen": the text (each line with its own ending) goes through a temporary file into the program
// loader under the editor's file name and type, then the same refreshes as after any program change.
// The program file on disk is not written. A temporary file that cannot be written shows message 183
// and changes nothing. False when the text did not become the program.
bool ApplyEditorText(Session& s, std::string_view utf8);

// Tool before the current block, program zero to the library, panes and dialogs refreshed, redraw.
void RefreshAfterProgramChange(Session& s);

// A fresh temporary file "Kavrion…" in the platform's temporary directory holding bytes; its path, or
// "" when it could not be written (path shown in message 183 is then the attempted pattern).
std::string WriteTemporaryFile(std::string_view bytes, std::string* attempted);

} // namespace kavrion
