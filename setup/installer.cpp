#include "setup/installer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/file_io.h"
#include "platform/registry.h"
#include "resources/strings.h"

namespace kavrion::setup {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxAgreementBytes = 1u << 20; // a long licence is a few dozen kilobytes
constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr int kMaxManualDepth = 8; // the manual is a few flat folders; deeper is not ours

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The extension from the last '.' on, lower case; a name without '.' counts as its whole self.
std::string Extension(std::string_view name) {
    const auto dot = name.rfind('.');
    std::string ext(dot == std::string_view::npos ? name : name.substr(dot));
    for (char& c : ext)
        c = LowerAscii(c);
    return ext;
}

bool IsSharedLibrary(std::string_view name) {
    return Extension(name) == ".so" || name.find(".so.") != std::string_view::npos;
}

// Opens a regular file for reading; a FIFO or device put into the source never blocks the installer.
int OpenRegular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::string ReadHead(const fs::path& path) {
    Descriptor fd(OpenRegular(path));
    if (fd.get() < 0) return {};
    char buffer[4];
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

struct SourceFile {
    fs::path from;
    fs::path relative; // below the target or the examples folder
    Destination where = Destination::Skip;
    std::uintmax_t size = 0;
};

struct SourceListing {
    bool anyFile = false;
    bool setupFound = false;
    std::vector<SourceFile> files;
    std::uintmax_t total = 0;
};

// The files of the manual folder, below "manual/".
void ListManual(const fs::path& folder, SourceListing& out) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() >= kMaxManualDepth) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code sec;
        if (!it->is_regular_file(sec)) continue;
        SourceFile f{it->path(), fs::path(kManualFolder) / it->path().lexically_relative(folder),
                     Destination::Target, it->file_size(sec)};
        if (sec) f.size = 0;
        out.total += f.size;
        out.files.push_back(std::move(f));
    }
}

SourceListing ListSource(const std::string& sourceDir) {
    SourceListing out;
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(sourceDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const auto& entry : entries) {
        std::error_code sec;
        const std::string name = entry.path().filename().string();
        const bool isDir = entry.is_directory(sec);
        const bool isFile = !isDir && entry.is_regular_file(sec);
        if (isFile) {
            out.anyFile = true;
            if (SameNameIgnoringCase(name, kSetupName)) out.setupFound = true;
        }
        if (!isDir && !isFile) continue; // sockets, FIFOs, devices, dangling links
        const Destination where = ClassifyEntry(name, isFile ? ReadHead(entry.path()) : "", isDir);
        if (where == Destination::Skip) continue;
        if (isDir) {
            ListManual(entry.path(), out);
            continue;
        }
        SourceFile f{entry.path(), name, where, entry.file_size(sec)};
        if (sec) f.size = 0;
        out.total += f.size;
        out.files.push_back(std::move(f));
    }
    return out;
}

class Progress {
  public:
    explicit Progress(SetupUi& ui) : ui_(ui) {}
    void Add(std::size_t bytes) {
        count_ += bytes;
        const std::int64_t pos = static_cast<std::int64_t>(count_ / 1024);
        if (pos != shown_) ui_.ProgressPos(shown_ = pos);
    }

  private:
    SetupUi& ui_;
    std::uintmax_t count_ = 0;
    std::int64_t shown_ = -1;
};

enum class CopyResult { Done, SourceFailed, DestinationFailed };

// Copies through a temporary file in the destination's folder that is renamed over the destination
// only when complete, so a copy that fails midway leaves the old file (or none) under its name. The
// destination gets the source's permission bits, access and modification times.
CopyResult CopyOneFile(const fs::path& from, const fs::path& to, Progress& progress) {
    Descriptor in(OpenRegular(from));
    if (in.get() < 0) return CopyResult::SourceFailed;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return CopyResult::SourceFailed;

    std::random_device entropy;
    std::string temp;
    int raw = -1;
    for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~setup%08x", static_cast<unsigned>(entropy()));
        temp = to.string() + suffix;
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) return CopyResult::DestinationFailed;
    Descriptor out(raw);
    auto fail = [&](CopyResult r) {
        ::unlink(temp.c_str());
        return r;
    };

    std::vector<char> buffer(kCopyBlock);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(CopyResult::SourceFailed);
        }
        if (n == 0) break;
        if (!WriteAll(out.get(), std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            return fail(CopyResult::DestinationFailed);
        progress.Add(static_cast<std::size_t>(n));
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    bool ok = ::fchmod(out.get(), st.st_mode & 07777) == 0;
    ok = ok && ::futimens(out.get(), times) == 0;
    ok = ok && ::fsync(out.get()) == 0;
    ok = out.Close() && ok;
    ok = ok && ::rename(temp.c_str(), to.c_str()) == 0;
    return ok ? CopyResult::Done : fail(CopyResult::DestinationFailed);
}

std::string HomeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
    return {};
}

bool HasControlCharacter(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// A desktop entry's string value: '\' is the escape character of the file format.
std::string EntryValue(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

bool WriteEntry(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return WriteFileAtomic(file.string(), text);
}

// Runs one of the desktop's cache tools on folder and waits for it; nothing when the tool is not
// installed. Only the system's own folders are searched (not $PATH), and no shell is involved.
void RunCacheTool(const char* tool, const std::string& folder) {
    for (const char* dir : {"/usr/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/" + tool;
        if (::access(path.c_str(), X_OK) != 0) continue;
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0) return;
        // Warnings about other programs' entries are not the installer's business.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string arg0 = tool, arg1 = folder;
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) == 0) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        posix_spawn_file_actions_destroy(&actions);
        return;
    }
}

} // namespace

Destination ClassifyEntry(std::string_view name, std::string_view head, bool isDirectory) {
    if (isDirectory) return name == kManualFolder ? Destination::Target : Destination::Skip;
    if (SameNameIgnoringCase(name, kSetupName) || SameNameIgnoringCase(name, kAgreementName))
        return Destination::Skip;
    // A temporary file of an interrupted copy is never installed.
    if (name.find(".~setup") != std::string_view::npos) return Destination::Skip;
    const std::string ext = Extension(name);
    if (ext == ".ini" || ext == ".exe" || ext == ".dll" || ext == ".chm" || IsSharedLibrary(name))
        return Destination::Target;
    // Programs are recognised by what they are, not by permission bits, which a FAT stick sets on
    // every file.
    if (head.starts_with("\x7f"
                         "ELF") ||
        head.starts_with("#!"))
        return Destination::Target;
    return Destination::Examples;
}

SetupPlaces DefaultPlaces(std::string iconSvg, std::string mimeXml) {
    SetupPlaces p;
    p.registryDir = RegistryStore::DefaultDirectory();
    std::string share;
    // A data folder the caller names explicitly wins, also for root (sudo does not pass it on).
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        share = xdg;
    } else if (::geteuid() == 0) {
        share = "/usr/local/share";
    } else {
        share = HomeFolder() + "/.local/share";
    }
    p.applicationsDir = share + "/applications";
    p.iconsDir = share + "/icons/hicolor/scalable/apps";
    p.iconSvg = std::move(iconSvg);
    p.mimeDir = share + "/mime";
    p.mimeXml = std::move(mimeXml);
    return p;
}

std::string DefaultTarget() {
    if (::geteuid() == 0) return "/opt/Kavrion";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/opt/Kavrion";
}

std::string TargetInFolder(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    folder += Texts(Language::German).SetupString(IDS_SETUP_GROUP); // the same name in every language
    return folder;
}

std::optional<std::string> ReadAgreement(const std::string& sourceDir) {
    return ReadWholeFile((fs::path(sourceDir) / kAgreementName).string(), kMaxAgreementBytes);
}

OkOutcome RunOk(SetupUi& ui, const SetupRequest& request, const SetupPlaces& places) {
    if (request.target.empty()) {
        ui.Message(IDS_SETUP_NO_TARGET, {});
        return OkOutcome::Stay;
    }
    const auto agreement = ReadAgreement(request.sourceDir);
    if (!agreement) {
        ui.Message(IDS_SETUP_NOTHING, {});
        return OkOutcome::Declined;
    }
    if (!ui.AskAgreement(*agreement)) return OkOutcome::Declined;
    return Install(ui, request, places) ? OkOutcome::Finished : OkOutcome::Stay;
}

bool Install(SetupUi& ui, const SetupRequest& request, const SetupPlaces& places) {
    // 1. What there is to install.
    const SourceListing source = ListSource(request.sourceDir);
    if (!source.anyFile || !source.setupFound) {
        ui.Message(IDS_SETUP_NO_SOURCE, {});
        return false;
    }
    // Only what would be copied counts: a source holding just the installer and its agreement
    // has nothing to install.
    if (source.files.empty() || source.total == 0) {
        ui.Message(IDS_SETUP_NOTHING, {});
        return false;
    }

    // 2. An earlier installation is only replaced when the user says so.
    const fs::path target(request.target);
    std::error_code ec;
    if (fs::is_regular_file(target / kProgramName, ec) && !ui.AskOverwrite()) return false;

    // 3. The target with every missing parent (the default target's parents often do not exist yet);
    // a failure shows at the first copy.
    fs::create_directories(target, ec);

    // 4.-6. Copy.
    ui.ProgressRange(static_cast<std::int64_t>(source.total / 1024));
    ui.ProgressPos(0);
    Progress progress(ui);
    const Texts texts(request.language);
    const fs::path examples = target / std::string(texts.SetupString(IDS_SETUP_EXAMPLES));
    bool examplesMade = false;
    for (const SourceFile& f : source.files) {
        fs::path to;
        if (f.where == Destination::Examples) {
            if (!examplesMade) {
                fs::create_directory(examples, ec);
                examplesMade = true;
            }
            to = examples / f.relative;
        } else {
            to = target / f.relative;
            if (f.relative.has_parent_path()) fs::create_directories(to.parent_path(), ec);
        }
        ui.Status(to.string());
        const CopyResult r = CopyOneFile(f.from, to, progress);
        if (r != CopyResult::Done) {
            ui.Status({});
            if (r == CopyResult::SourceFailed)
                ui.Message(IDS_SETUP_OPEN_FAILED, f.from.string());
            else
                ui.Message(IDS_SETUP_CREATE_FAILED, to.string());
            return false;
        }
    }

    // 7.-8. The program starts with its defaults and finds the examples in its file dialogs.
    RegistryStore store(places.registryDir);
    store.DeleteAll();
    if (examplesMade) {
        store.RegWriteText("SimDir", examples.string());
        store.RegWriteText("PgmDir", examples.string());
    }

    // 9.-10. Menu entries and the program.
    if (request.menuEntries) WriteMenuEntries(target.string(), places, texts);
    if (request.startProgram) ui.StartProgram((target / kProgramName).string(), target.string());
    return true;
}

std::string QuoteExecArgument(std::string_view arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // Field codes start with '%'; a literal one is doubled. Then the file format's own escaping.
    std::string out;
    for (char c : quoted) {
        if (c == '%') out += '%';
        out += c;
    }
    return EntryValue(out);
}

bool WriteMenuEntries(const std::string& target, const SetupPlaces& places, const Texts& texts) {
    if (target.empty() || HasControlCharacter(target)) return false;
    const fs::path apps(places.applicationsDir);
    const std::string program = (fs::path(target) / kProgramName).string();
    const std::string group(texts.SetupString(IDS_SETUP_GROUP));
    std::string entry =
        "[Desktop Entry]\nType=Application\nName=" + group +
        "\nComment=Check and simulate NC programs\nComment[de]=NC-Programme prüfen und simulieren\nExec=" +
        QuoteExecArgument(program) + " %f\nPath=" + EntryValue(target) +
        "\nIcon=kavrion\nTerminal=false\nCategories=Science;Engineering;\n"
        "MimeType=application/x-kavrion-project;\n";
    bool ok = WriteEntry(apps / "kavrion.desktop", entry);

    fs::path manual = fs::path(target) / kManualFolder / kManualStart;
    const fs::path english = fs::path(target) / kManualFolder / "en" / kManualStart;
    const fs::path manualEntry = apps / "kavrion-handbuch.desktop";
    std::error_code ec;
    if (texts.GetLanguage() == Language::English && fs::is_regular_file(english, ec)) manual = english;
    if (fs::is_regular_file(manual, ec)) {
        std::string text = "[Desktop Entry]\nType=Application\nName=" +
                           std::string(texts.SetupString(IDS_SETUP_MANUAL_ITEM)) + "\nExec=xdg-open " +
                           QuoteExecArgument(manual.string()) +
                           "\nIcon=kavrion\nTerminal=false\nCategories=Science;Engineering;\n";
        ok = WriteEntry(manualEntry, text) && ok;
    } else {
        fs::remove(manualEntry, ec); // the group is replaced as a whole
    }
    if (!places.iconSvg.empty())
        ok = WriteEntry(fs::path(places.iconsDir) / "kavrion.svg", places.iconSvg) && ok;
    if (!places.mimeDir.empty() && !places.mimeXml.empty()) {
        ok = WriteEntry(fs::path(places.mimeDir) / "packages" / "kavrion.xml", places.mimeXml) && ok;
        RunCacheTool("update-mime-database", places.mimeDir);
    }
    RunCacheTool("update-desktop-database", places.applicationsDir);
    return ok;
}

} // namespace kavrion::setup
