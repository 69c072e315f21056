// The installer's logic on a temporary source folder and target.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/registry.h"
#include "resources/strings.h"
#include "setup/installer.h"

namespace fs = std::filesystem;
using namespace kavrion;
using namespace kavrion::setup;

namespace {

const std::string kElf = std::string("\x7f"
                                     "ELF\x02\x01\x01",
                                     7) +
                         std::string(3000, 'x'); // bigger than a kilobyte: the progress bar moves

struct RecordingUi : SetupUi {
    std::vector<std::pair<int, std::string>> messages;
    bool overwriteAnswer = true;
    int overwriteAsked = 0;
    bool agreementAnswer = true;
    std::string agreementShown;
    std::vector<std::string> statuses;
    std::int64_t range = -1, lastPos = -1;
    std::vector<std::pair<std::string, std::string>> started;

    void Message(int id, const std::string& arg) override { messages.emplace_back(id, arg); }
    bool AskOverwrite() override {
        ++overwriteAsked;
        return overwriteAnswer;
    }
    bool AskAgreement(const std::string& text) override {
        agreementShown = text;
        return agreementAnswer;
    }
    void Status(const std::string& text) override { statuses.push_back(text); }
    void ProgressRange(std::int64_t m) override { range = m; }
    void ProgressPos(std::int64_t p) override { lastPos = p; }
    void StartProgram(const std::string& p, const std::string& dir) override { started.emplace_back(p, dir); }
};

std::string Read(const fs::path& p) {
    return ReadWholeFile(p.string(), 1 << 20).value_or("<missing>");
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(WriteFileAtomic(p.string(), text)) << p;
}

class InstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kavrion-setup-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        source = root / "src";
        target = root / "home" / "opt" / "Kavrion"; // parents missing, as for the default target
        places.registryDir = (root / "config").string();
        places.applicationsDir = (root / "share" / "applications").string();
        places.iconsDir = (root / "share" / "icons").string();
        places.iconSvg = "<svg/>";
        places.mimeDir = (root / "share" / "mime").string();
        places.mimeXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                         "  <mime-type type=\"application/x-kavrion-project\">\n"
                         "    <comment>Kavrion simulation project</comment>\n"
                         "    <glob pattern=\"*.sim\"/>\n"
                         "  </mime-type>\n</mime-info>\n";
        request.sourceDir = source.string();
        request.target = target.string();
        request.menuEntries = false;
        request.startProgram = false;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(target, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    // The source folder of a release: installer, agreement, program files and examples.
    void FullSource() {
        Write(source / "kavrion-setup", kElf);
        Write(source / "Disclaimer.txt", "Vertragstext");
        Write(source / "kavrion", kElf);
        Write(source / "kavrion-check", kElf);
        Write(source / "libfraxion.so", kElf);
        Write(source / "manual" / "index.html", "<html>Handbuch</html>");
        Write(source / "manual" / "bilder" / "fenster.png", "png");
        Write(source / "mill.ini", "[Machine]\n");
        Write(source / "PART.DIN", "G0 X0\n");
        Write(source / "flange.h", "BEGIN PGM\n");
    }

    fs::path root, source, target;
    SetupPlaces places;
    SetupRequest request;
    RecordingUi ui;
};

TEST(InstallerClassify, ProgramFilesGoToTargetOthersToExamples) {
    const std::string elf = "\x7f"
                            "ELF";
    struct Case {
        const char* name;
        std::string head;
        bool dir;
        Destination want;
    } cases[] = {
        {"kavrion-setup", elf, false, Destination::Skip},
        {"KAVRION-SETUP", elf, false, Destination::Skip},
        {"Disclaimer.txt", "Ver", false, Destination::Skip},
        {"disclaimer.TXT", "Ver", false, Destination::Skip},
        {"kavrion", elf, false, Destination::Target},
        {"run-me", "#!/b", false, Destination::Target},
        {"libfraxion.so", elf, false, Destination::Target},
        {"libfraxion.so.1", elf, false, Destination::Target},
        {"mill.ini", "[Mac", false, Destination::Target},
        {"MILL.INI", "[Mac", false, Destination::Target},
        {"OLD.EXE", "MZ", false, Destination::Target},
        {"Kavrion.chm", "ITSF", false, Destination::Target},
        {"part.din", "G0 X", false, Destination::Examples},
        {"flange.h", "BEGI", false, Destination::Examples},
        {"notes", "abc", false, Destination::Examples}, // no '.': the whole name is no program extension
        {"so", "abc", false, Destination::Examples},
        {"Sim.so.txt", "abc", false, Destination::Target}, // ".so." marks a versioned library name
        {"mill.ini.~setup1234abcd", "[Mac", false, Destination::Skip},
        {"manual", "", true, Destination::Target},
        {"Beispiele", "", true, Destination::Skip},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyEntry(c.name, c.head, c.dir), c.want) << c.name;
}

TEST_F(InstallerTest, InstallsProgramFilesIntoTargetAndExamplesIntoBeispiele) {
    FullSource();
    // Settings of an earlier version are dropped.
    RegistryStore old(places.registryDir);
    ASSERT_TRUE(old.RegWriteInt("MchTurning", 1));
    ASSERT_TRUE(old.RegWriteText("EditorDir", "/alt"));
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(source / "kavrion", stamp);
    fs::last_write_time(source / "PART.DIN", stamp);
    fs::permissions(source / "kavrion", fs::perms(0755));
    request.startProgram = true;

    ASSERT_TRUE(Install(ui, request, places));
    EXPECT_TRUE(ui.messages.empty());

    for (const char* name : {"kavrion", "kavrion-check", "libfraxion.so", "mill.ini", "manual/index.html",
                             "manual/bilder/fenster.png"})
        EXPECT_TRUE(fs::is_regular_file(target / name)) << name;
    const fs::path examples = target / "Beispiele";
    EXPECT_EQ(Read(examples / "PART.DIN"), "G0 X0\n");
    EXPECT_EQ(Read(examples / "flange.h"), "BEGIN PGM\n");
    EXPECT_EQ(Read(target / "kavrion"), kElf);
    for (const char* name : {"kavrion-setup", "Disclaimer.txt"}) {
        EXPECT_FALSE(fs::exists(target / name)) << name;
        EXPECT_FALSE(fs::exists(examples / name)) << name;
    }
    // Nothing but the copied files: no temporary leftovers.
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(target))
        count += e.is_regular_file();
    EXPECT_EQ(count, 8);

    // Times and the executable bit come along.
    EXPECT_EQ(fs::last_write_time(target / "kavrion"), stamp);
    EXPECT_EQ(fs::last_write_time(examples / "PART.DIN"), stamp);
    EXPECT_EQ(fs::status(target / "kavrion").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    RegistryStore store(places.registryDir);
    EXPECT_EQ(store.RegReadText("SimDir", ""), examples.string());
    EXPECT_EQ(store.RegReadText("PgmDir", ""), examples.string());
    EXPECT_EQ(store.RegReadInt("MchTurning", -7), -7);
    EXPECT_EQ(store.RegReadText("EditorDir", "-"), "-");

    // Progress over the whole kilobytes, and the program started in the target.
    EXPECT_EQ(ui.range, ui.lastPos);
    EXPECT_EQ(ui.range, static_cast<std::int64_t>((3 * kElf.size() + 21 + 3 + 10 + 6 + 10) / 1024));
    ASSERT_EQ(ui.started.size(), 1u);
    EXPECT_EQ(ui.started[0].first, (target / "kavrion").string());
    EXPECT_EQ(ui.started[0].second, target.string());
    EXPECT_FALSE(fs::exists(places.applicationsDir)); // menu entries not asked for
}

TEST_F(InstallerTest, WithoutExamplesNoBeispieleAndNoDirectoriesButOldSettingsGo) {
    Write(source / "kavrion-setup", kElf);
    Write(source / "Disclaimer.txt", "Vertrag");
    Write(source / "kavrion", kElf);
    RegistryStore old(places.registryDir);
    ASSERT_TRUE(old.RegWriteText("SimDir", "/alt/sim"));

    ASSERT_TRUE(Install(ui, request, places));
    EXPECT_FALSE(fs::exists(target / "Beispiele"));
    RegistryStore store(places.registryDir);
    EXPECT_EQ(store.RegReadText("SimDir", "-"), "-");
    EXPECT_EQ(store.RegReadText("PgmDir", "-"), "-");
}

TEST_F(InstallerTest, SourceProblemsAreReportedAndNothingIsInstalled) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int message;
    } cases[] = {
        {"empty folder", {}, IDS_SETUP_NO_SOURCE},
        {"no installer", {"kavrion", "part.din"}, IDS_SETUP_NO_SOURCE},
        {"only the installer and its agreement", {"kavrion-setup", "Disclaimer.txt"}, IDS_SETUP_NOTHING},
    };
    for (const auto& c : cases) {
        fs::remove_all(source);
        fs::create_directories(source);
        for (const auto& f : c.files)
            Write(source / f, "data");
        RecordingUi fresh;
        EXPECT_FALSE(Install(fresh, request, places)) << c.what;
        ASSERT_EQ(fresh.messages.size(), 1u) << c.what;
        EXPECT_EQ(fresh.messages[0].first, c.message) << c.what;
        EXPECT_FALSE(fs::exists(target)) << c.what;
    }
}

TEST_F(InstallerTest, ReinstallAsksFirstAndNoKeepsTheOldFiles) {
    FullSource();
    Write(target / "kavrion", "old version");
    ui.overwriteAnswer = false;
    EXPECT_FALSE(Install(ui, request, places));
    EXPECT_EQ(ui.overwriteAsked, 1);
    EXPECT_EQ(Read(target / "kavrion"), "old version");
    EXPECT_FALSE(fs::exists(target / "Beispiele"));

    ui.overwriteAnswer = true;
    EXPECT_TRUE(Install(ui, request, places));
    EXPECT_EQ(ui.overwriteAsked, 2);
    EXPECT_EQ(Read(target / "kavrion"), kElf);
}

TEST_F(InstallerTest, TargetThatCannotBeCreatedShowsTheDestinationPath) {
    FullSource();
    Write(root / "plain-file", "x");
    // Below a plain file, and on a file system nobody writes to (also root, which the test may be).
    for (const fs::path& t :
         {root / "plain-file" / "Kavrion", fs::path("/proc/kavrion-setup-test/Kavrion")}) {
        RecordingUi fresh;
        request.target = t.string();
        EXPECT_FALSE(Install(fresh, request, places)) << t;
        ASSERT_EQ(fresh.messages.size(), 1u) << t;
        EXPECT_EQ(fresh.messages[0].first, IDS_SETUP_CREATE_FAILED);
        EXPECT_EQ(fresh.messages[0].second.rfind(request.target + "/", 0), 0u) << fresh.messages[0].second;
        EXPECT_EQ(fresh.statuses.back(), ""); // the status field is cleared
    }
}

TEST_F(InstallerTest, ReadOnlyTargetShowsTheDestinationPath) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    FullSource();
    fs::create_directories(target);
    fs::permissions(target, fs::perms(0555));
    EXPECT_FALSE(Install(ui, request, places));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].first, IDS_SETUP_CREATE_FAILED);
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(InstallerTest, SourceFailingMidwayKeepsTheOldFileUnderItsName) {
    FullSource();
    Write(target / "kavrion", "old version");
    // The link names a file that opens but fails on its first read.
    fs::create_symlink("/proc/self/mem", source / "broken.ini");
    EXPECT_FALSE(Install(ui, request, places));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].first, IDS_SETUP_OPEN_FAILED);
    EXPECT_EQ(ui.messages[0].second, (source / "broken.ini").string());
    EXPECT_FALSE(fs::exists(target / "broken.ini"));
    for (const auto& e : fs::directory_iterator(target))
        EXPECT_EQ(e.path().filename().string().find(".~setup"), std::string::npos) << e.path();
    // Copied in name order: "PART.DIN" and "broken.ini" come before "kavrion", which stays as it was.
    EXPECT_EQ(Read(target / "kavrion"), "old version");
}

TEST_F(InstallerTest, FifoInTheSourceIsNeitherReadNorCopied) {
    FullSource();
    ASSERT_EQ(::mkfifo((source / "pipe.din").c_str(), 0644), 0);
    EXPECT_TRUE(Install(ui, request, places));
    EXPECT_FALSE(fs::exists(target / "Beispiele" / "pipe.din"));
}

TEST_F(InstallerTest, OkChecksTargetThenAgreement) {
    FullSource();
    request.target.clear();
    EXPECT_EQ(RunOk(ui, request, places), OkOutcome::Stay);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].first, IDS_SETUP_NO_TARGET);
    EXPECT_TRUE(ui.agreementShown.empty());

    request.target = target.string();
    ui.agreementAnswer = false;
    EXPECT_EQ(RunOk(ui, request, places), OkOutcome::Declined);
    EXPECT_EQ(ui.agreementShown, "Vertragstext");
    EXPECT_FALSE(fs::exists(target));

    ui.agreementAnswer = true;
    EXPECT_EQ(RunOk(ui, request, places), OkOutcome::Finished);
    EXPECT_TRUE(fs::exists(target / "kavrion"));

    // A source without the agreement text ends the installer as declined, after message 7.
    fs::remove(source / "Disclaimer.txt");
    RecordingUi fresh;
    EXPECT_EQ(RunOk(fresh, request, places), OkOutcome::Declined);
    ASSERT_EQ(fresh.messages.size(), 1u);
    EXPECT_EQ(fresh.messages[0].first, IDS_SETUP_NOTHING);
    EXPECT_TRUE(fresh.agreementShown.empty());
}

TEST_F(InstallerTest, MenuEntriesNameProgramAndManual) {
    FullSource();
    request.target = (root / "Meine Programme" / "Kavrion 100%").string();
    request.menuEntries = true;
    ASSERT_TRUE(Install(ui, request, places));
    const fs::path apps(places.applicationsDir);
    const std::string program = Read(apps / "kavrion.desktop");
    EXPECT_NE(program.find("\nName=Kavrion\n"), std::string::npos) << program;
    EXPECT_NE(program.find("\nExec=\"" + (root / "Meine Programme" / "Kavrion 100%%" / "kavrion").string() +
                           "\" %f\n"),
              std::string::npos)
        << program;
    EXPECT_NE(program.find("\nIcon=kavrion\n"), std::string::npos);
    const std::string manual = Read(apps / "kavrion-handbuch.desktop");
    EXPECT_NE(manual.find("\nName=Kavrion Handbuch\n"), std::string::npos) << manual;
    EXPECT_NE(manual.find("/manual/index.html\"\n"), std::string::npos) << manual;
    EXPECT_EQ(Read(fs::path(places.iconsDir) / "kavrion.svg"), "<svg/>");
    EXPECT_NE(program.find("\nMimeType=application/x-kavrion-project;\n"), std::string::npos) << program;
    const fs::path mime(places.mimeDir);
    EXPECT_EQ(Read(mime / "packages" / "kavrion.xml"), places.mimeXml);
    // Where the desktop's tools are installed, the caches know the type and the program that opens it.
    if (::access("/usr/bin/update-mime-database", X_OK) == 0) {
        EXPECT_TRUE(fs::exists(mime / "application" / "x-kavrion-project.xml"));
        EXPECT_NE(Read(mime / "globs2").find("application/x-kavrion-project:*.sim"), std::string::npos);
    }
    if (::access("/usr/bin/update-desktop-database", X_OK) == 0) {
        EXPECT_NE(Read(apps / "mimeinfo.cache").find("application/x-kavrion-project=kavrion.desktop"),
                  std::string::npos);
    }

    // Installed again without a manual: its entry goes with the old group.
    fs::remove_all(source / "manual");
    request.target = target.string();
    ASSERT_TRUE(Install(ui, request, places));
    EXPECT_TRUE(fs::exists(apps / "kavrion.desktop"));
    EXPECT_FALSE(fs::exists(apps / "kavrion-handbuch.desktop"));
}

// In English the examples folder, the manual's entry and the pages it opens are the English ones; a
// manual without English pages still gets its entry.
TEST_F(InstallerTest, EnglishNamesTheExamplesAndOpensTheEnglishManual) {
    FullSource();
    Write(source / "manual" / "en" / "index.html", "<html>Manual</html>");
    request.language = Language::English;
    request.menuEntries = true;
    ASSERT_TRUE(Install(ui, request, places));
    EXPECT_EQ(Read(target / "Examples" / "PART.DIN"), "G0 X0\n");
    EXPECT_FALSE(fs::exists(target / "Beispiele"));
    const fs::path entry = fs::path(places.applicationsDir) / "kavrion-handbuch.desktop";
    std::string manual = Read(entry);
    EXPECT_NE(manual.find("\nName=Kavrion manual\n"), std::string::npos) << manual;
    EXPECT_NE(manual.find("/manual/en/index.html\"\n"), std::string::npos) << manual;

    fs::remove_all(source / "manual" / "en");
    fs::remove_all(target / "manual" / "en");
    ASSERT_TRUE(Install(ui, request, places));
    manual = Read(entry);
    EXPECT_NE(manual.find("/manual/index.html\"\n"), std::string::npos) << manual;
}

TEST(InstallerExec, ArgumentsAreQuotedForDesktopEntries) {
    struct Case {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"/opt/Kavrion/kavrion", R"("/opt/Kavrion/kavrion")"},
        {"/home/a b/kavrion", R"("/home/a b/kavrion")"},
        {"/x/\"q\"/$HOME/`id`/kavrion", R"("/x/\\"q\\"/\\$HOME/\\`id\\`/kavrion")"},
        {"/x/100%/kavrion", R"("/x/100%%/kavrion")"},
        {"/x/back\\slash", R"("/x/back\\\\slash")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteExecArgument(c.path), c.quoted) << c.path;
    SetupPlaces places;
    EXPECT_FALSE(WriteMenuEntries("/tmp/line\nbreak", places, Texts(Language::German)));
}

TEST(InstallerTarget, FolderBrowserAppendsKavrion) {
    EXPECT_EQ(TargetInFolder("/opt"), "/opt/Kavrion");
    EXPECT_EQ(TargetInFolder("/"), "/Kavrion");
    EXPECT_EQ(TargetInFolder("/home/anna/"), "/home/anna/Kavrion");
}

} // namespace
