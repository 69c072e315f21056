#include "platform/profile.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace kavrion {
namespace {

namespace fs = std::filesystem;

class ProfileFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kavrion-profile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "setup.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    fs::path dir_;
    std::string path_;
};

TEST(IniFileParse, MatchesNamesWithoutCaseAndTrims) {
    IniFile ini = IniFile::Parse("\xEF\xBB\xBF[Machine]\r\n"
                                 "  MaxPosX = 350.5 \r\n"
                                 "turning=1\r\n"
                                 "Name=\"  quoted  \"\r\n"
                                 "Other='x'\r\n"
                                 "Half=\"open\r\n"
                                 "[ Tool7 ]\n"
                                 "Name=Fr\xC3\xA4ser=A\n");
    EXPECT_TRUE(ini.HasSection("MACHINE"));
    EXPECT_TRUE(ini.HasSection("tool7"));
    EXPECT_FALSE(ini.HasSection("Tool"));
    EXPECT_EQ(ini.GetReal("machine", "maxposx", 0.0), 350.5);
    EXPECT_EQ(ini.GetInt("Machine", "Turning", 0), 1);
    EXPECT_EQ(ini.GetString("Machine", "Name", ""), "  quoted  ");
    EXPECT_EQ(ini.GetString("Machine", "Other", ""), "x");
    EXPECT_EQ(ini.GetString("Machine", "Half", ""), "\"open");
    EXPECT_EQ(ini.GetString("Tool7", "Name", ""), "Fr\xC3\xA4ser=A");
    EXPECT_EQ(ini.GetString("Tool7", "Missing", "def"), "def");
    EXPECT_EQ(ini.GetString("Nowhere", "Name", "def"), "def");
}

TEST(IniFileParse, SkipsGarbageAndKeepsFirstOfDuplicates) {
    IniFile ini = IniFile::Parse("orphan=1\n"
                                 "[A]\n"
                                 "; comment=9\n"
                                 "no equals sign\n"
                                 "=empty key\n"
                                 "[broken header\n"
                                 "k=first\n"
                                 "K=second\n"
                                 "\r\r\n\n"
                                 "[a]\n"
                                 "k=third\n"
                                 "j=only in the duplicate\n");
    EXPECT_EQ(ini.GetString("A", "k", ""), "first");
    EXPECT_EQ(ini.GetString("A", "comment", "none"), "none");
    EXPECT_EQ(ini.GetString("A", "; comment", "none"), "none");
    EXPECT_EQ(ini.GetString("A", "j", "none"), "none"); // the first section of a name wins
    EXPECT_FALSE(ini.HasSection("broken header"));
}

TEST(IniFileParse, NumbersFollowTheProfileFunctions) {
    IniFile ini = IniFile::Parse("[S]\nint=-12abc\nhuge=99999999999\nword=abc\nempty=\nreal=2.5e1mm\n"
                                 "comma=2,5\nbad=1e999\ninf=inf\n");
    EXPECT_EQ(ini.GetInt("S", "int", 7), -12);
    EXPECT_EQ(ini.GetInt("S", "huge", 7), 2147483647);
    EXPECT_EQ(ini.GetInt("S", "word", 7), 0);
    EXPECT_EQ(ini.GetInt("S", "empty", 7), 7);
    EXPECT_EQ(ini.GetInt("S", "missing", 7), 7);
    EXPECT_EQ(ini.GetReal("S", "real", 1.0), 25.0);
    EXPECT_EQ(ini.GetReal("S", "comma", 1.0), 2.0);
    EXPECT_EQ(ini.GetReal("S", "word", 1.0), 0.0);
    EXPECT_EQ(ini.GetReal("S", "bad", 1.0), 0.0);
    EXPECT_EQ(ini.GetReal("S", "inf", 1.0), 0.0);
    EXPECT_EQ(ini.GetReal("S", "empty", 1.0), 1.0);
}

TEST(IniFileParse, RandomBytesNeverCrash) {
    std::mt19937 random(1);
    std::string alphabet = "[]=;\r\n \t\"'aAbB0\xEF\xBB\xBF";
    alphabet.push_back('\0');
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 200, ' ');
        for (char& c : text)
            c = (random() % 4 == 0) ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        IniFile ini = IniFile::Parse(text);
        // Whatever the bytes, a value never spans lines and a missing section gives the default.
        if (!ini.HasSection("a")) {
            EXPECT_EQ(ini.GetReal("A", "b", 5.0), 5.0);
        }
        EXPECT_EQ(ini.GetString("a", "b", "").find_first_of("\r\n"), std::string::npos);
    }
}

TEST_F(ProfileFile, LoadFailsForMissingFileAndDirectory) {
    EXPECT_FALSE(IniFile::Load((dir_ / "absent.ini").string()).has_value());
    EXPECT_FALSE(IniFile::Load(dir_.string()).has_value());
    Write("[Part]\nType=2\n");
    auto ini = IniFile::Load(path_);
    ASSERT_TRUE(ini.has_value());
    EXPECT_EQ(ini->GetInt("part", "type", 0), 2);
}

TEST_F(ProfileFile, WriteReplacesOneKeyAndKeepsEveryOtherByte) {
    Write("; my machine\r\n[Machine]\r\nMaxPosX=200\r\n  maxfeed = 5000 \r\n\r\n[Part]\r\nType=1\r\n");
    ASSERT_TRUE(WriteProfileString(path_, "MACHINE", "MaxFeed", "8000"));
    EXPECT_EQ(Read(), "; my machine\r\n[Machine]\r\nMaxPosX=200\r\nmaxfeed=8000\r\n\r\n[Part]\r\nType=1\r\n");
    EXPECT_EQ(FilesInDir(), 1u); // no temporary file left behind
}

TEST_F(ProfileFile, WriteAddsKeyAtEndOfSectionAndNewSectionAtEnd) {
    Write("[Machine]\r\nMaxPosX=200\r\n\r\n[Part]\r\nType=1");
    ASSERT_TRUE(WriteProfileString(path_, "Machine", "Turning", "1"));
    EXPECT_EQ(Read(), "[Machine]\r\nMaxPosX=200\r\nTurning=1\r\n\r\n[Part]\r\nType=1");
    ASSERT_TRUE(WriteProfileString(path_, "Part", "Res", "0.2"));
    EXPECT_EQ(Read(), "[Machine]\r\nMaxPosX=200\r\nTurning=1\r\n\r\n[Part]\r\nType=1\r\nRes=0.2\r\n");
    ASSERT_TRUE(WriteProfileString(path_, "Tool3", "Name", "Bohrer"));
    EXPECT_EQ(Read(), "[Machine]\r\nMaxPosX=200\r\nTurning=1\r\n\r\n[Part]\r\nType=1\r\nRes=0.2\r\n[Tool3]"
                      "\r\nName=Bohrer\r\n");
    auto ini = IniFile::Load(path_);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->GetInt("Machine", "Turning", 0), 1);
    EXPECT_EQ(ini->GetReal("Part", "Res", 0.0), 0.2);
}

TEST_F(ProfileFile, WriteCreatesFileAndEmptySection) {
    ASSERT_TRUE(WriteProfileString(path_, "Tool", "Name", "Schaftfr\xE4ser"));
    EXPECT_EQ(Read(), "[Tool]\nName=Schaftfr\xE4ser\n");
    Write("[Tool]");
    ASSERT_TRUE(WriteProfileString(path_, "tool", "Free", "1"));
    EXPECT_EQ(Read(), "[Tool]\nFree=1\n");
}

TEST_F(ProfileFile, SeveralKeysGoInOneReplacement) {
    Write("[Tool]\r\nName=alt\r\n");
    const std::pair<std::string_view, std::string_view> keys[] = {
        {"Name", "Fr\xE4ser 6"}, {"FluteDiameter", "6"}, {"free", "0"}, {"Free", "1"}};
    ASSERT_TRUE(WriteProfileStrings(path_, "tool", keys));
    EXPECT_EQ(Read(), "[Tool]\r\nName=Fr\xE4ser 6\r\nFluteDiameter=6\r\nfree=1\r\n");
    const std::pair<std::string_view, std::string_view> bad[] = {{"Name", "neu"}, {"Bad=Key", "1"}};
    EXPECT_FALSE(WriteProfileStrings(path_, "Tool", bad));
    EXPECT_EQ(Read(), "[Tool]\r\nName=Fr\xE4ser 6\r\nFluteDiameter=6\r\nfree=1\r\n");
}

TEST_F(ProfileFile, WriteRefusesTextThatWouldBreakTheFile) {
    Write("[A]\nk=1\n");
    EXPECT_FALSE(WriteProfileString(path_, "A", "k", "1\n[B]"));
    EXPECT_FALSE(WriteProfileString(path_, "A\n", "k", "1"));
    EXPECT_FALSE(WriteProfileString(path_, "A", "k=j", "1"));
    EXPECT_FALSE(WriteProfileString(path_, "A", "", "1"));
    EXPECT_FALSE(WriteProfileString(path_, "", "k", "1"));
    EXPECT_FALSE(WriteProfileString(path_, "A", ";k", "1"));
    EXPECT_EQ(Read(), "[A]\nk=1\n");
}

TEST_F(ProfileFile, WriteIntoUnwritableDirectoryFailsAndKeepsFile) {
    Write("[A]\nk=1\n");
    ::chmod(dir_.c_str(), 0500);
    bool canStillWrite = ::access(dir_.c_str(), W_OK) == 0; // root ignores permissions
    bool written = WriteProfileString(path_, "A", "k", "2");
    ::chmod(dir_.c_str(), 0700);
    if (canStillWrite) GTEST_SKIP() << "running with permission to write anywhere";
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(), "[A]\nk=1\n");
}

TEST_F(ProfileFile, WriteKeepsPermissionsAndFollowsSymlink) {
    Write("[A]\nk=1\n");
    ::chmod(path_.c_str(), 0640);
    std::string link = (dir_ / "link.ini").string();
    fs::create_symlink(path_, link);
    ASSERT_TRUE(WriteProfileString(link, "A", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(), "[A]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileFile, OversizedFileIsNeitherReadNorReplaced) {
    // A sparse file: large on paper, cheap on disk.
    Write("[A]\nk=1\n");
    fs::resize_file(path_, kMaxProfileBytes + 1);
    EXPECT_FALSE(IniFile::Load(path_).has_value());
    EXPECT_FALSE(WriteProfileString(path_, "A", "k", "2"));
    EXPECT_EQ(fs::file_size(path_), kMaxProfileBytes + 1);
}

TEST_F(ProfileFile, ZeroBytesAreOrdinaryCharacters) {
    Write(std::string("[A]\nk=1\0 2\nj=3\n", 15));
    auto ini = IniFile::Load(path_);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->GetString("A", "k", ""), std::string("1\0 2", 4));
    EXPECT_EQ(ini->GetInt("A", "j", 0), 3);
}

TEST_F(ProfileFile, WriteRefusesAFileItCannotRead) {
    EXPECT_FALSE(WriteProfileString(dir_.string(), "A", "k", "1")); // a directory
    EXPECT_FALSE(WriteProfileString((dir_ / "no" / "such.ini").string(), "A", "k", "1"));
    EXPECT_EQ(FilesInDir(), 0u); // nothing left behind
}

} // namespace
} // namespace kavrion
