#include "app/editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/session.h"
#include "engine/fraxion.h"
#include "nc/program_ops.h"
#include "platform/file_io.h"
#include "resources/strings.h"

namespace kavrion {

void InitEditor(Session& s) {
    s.editor = EditorState{};
}

void ResetEditor(Session& s) {
    const unsigned resets = s.editor.resets + 1;
    const bool running = s.editor.externalRunning;
    InitEditor(s);
    s.editor.resets = resets;
    s.editor.externalRunning = running;
    s.host.Refresh(RefreshWhat::Editor);
}

EditorText EditorTextFromProgram(Session& s, std::size_t* caretLine) {
    const Program& p = s.program;
    s.editor.fileName = p.record.fileName;
    s.editor.fileType = p.record.fileType;
    std::string bytes;
    const std::size_t lines = p.blocks.empty() ? 0 : p.blocks.size() - 1;
    if (p.source.size()) {
        // The blocks ran in another order than the file's: the editor shows the file's lines.
        for (std::size_t i = 0; i < p.source.size(); ++i) {
            bytes.append(p.source.Line(i));
            bytes += '\n';
        }
    } else {
        bytes.reserve(p.texts.size() + lines);
        for (std::size_t i = 0; i < lines; ++i) {
            bytes.append(p.Text(p.blocks[i]));
            bytes += '\n';
        }
    }
    LineEnding eol = LineEnding::CrLf;
    if (!p.record.fileName.empty()) {
        // The first line ending of the file on disk is the one to write back.
        if (std::FILE* f = std::fopen(p.record.fileName.c_str(), "rb")) {
            char head[4096];
            const std::size_t got = std::fread(head, 1, sizeof head, f);
            std::fclose(f);
            eol = DetectLineEnding(std::string_view(head, got), LineEnding::CrLf);
        }
    }
    EditorText t = DecodeEditorText(bytes, LineEnding::Lf);
    t.eol = eol;
    s.editor.encoding = t.encoding;
    s.editor.eol = t.eol;
    s.editor.bom = false;
    if (caretLine) {
        *caretLine = std::min(p.current, lines);
        if (p.source.size())
            *caretLine = p.current < lines ? FileLineOf(p.blocks[p.current]) - 1 : p.source.size();
    }
    return t;
}

std::optional<EditorText> ReadEditorFile(const std::string& path) {
    auto bytes = ReadWholeFile(path, kMaxEditorFileBytes);
    if (!bytes) return std::nullopt;
    return DecodeEditorText(*bytes);
}

bool WriteEditorFile(const EditorState& e, const std::string& path, std::string_view utf8) {
    return WriteFileAtomic(path, EncodeEditorText(utf8, e.encoding, e.eol, e.bom));
}

std::string WriteTemporaryFile(std::string_view bytes, std::string* attempted) {
    // $TMPDIR as set, even when it is not usable: a failure is reported, not sent elsewhere.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/KavrionXXXXXX";
    if (attempted) *attempted = pattern;
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return {};
    if (attempted) *attempted = pattern;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = close(fd) == 0 && done == bytes.size();
    if (!ok) {
        unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

void RefreshAfterProgramChange(Session& s) {
    PlaceToolBeforeCurrent(s, true);
    SendProgramZero(s);
    for (RefreshWhat w :
         {RefreshWhat::MainWindow, RefreshWhat::Listing, RefreshWhat::PositionDisplay, RefreshWhat::ErrorList,
          RefreshWhat::Optimisation, RefreshWhat::Times, RefreshWhat::Information})
        s.host.Refresh(w);
    if (s.instance) FraxionUpdate(s.instance, 0);
}

bool ApplyEditorText(Session& s, std::string_view utf8) {
    const EditorState& e = s.editor;
    std::string attempted;
    const std::string tmp = WriteTemporaryFile(EncodeEditorText(utf8, e.encoding, e.eol, e.bom), &attempted);
    if (tmp.empty()) {
        s.host.MessageBox(IDS_FILE_SAVE, FormatMessage(IDS_FILE_SAVE_FAILED, {attempted}), MsgIcon::Warning,
                          MsgButtons::Ok);
        return false;
    }
    s.program.record.fileName = e.fileName;
    s.program.record.fileType = e.fileType;
    const bool ok = LoadProgram(s, true, tmp, e.fileType);
    s.program.record.fileName = e.fileName;
    unlink(tmp.c_str());
    RefreshAfterProgramChange(s);
    return ok;
}

} // namespace kavrion
