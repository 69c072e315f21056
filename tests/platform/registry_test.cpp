#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace kavrion {
namespace {

namespace fs = std::filesystem;

class Registry : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kavrion-registry-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Dir() const { return (dir_ / "Kavrion").string(); }
    std::string FileText() const {
        std::ifstream in(Dir() + "/registry", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& text) {
        fs::create_directories(Dir());
        std::ofstream(Dir() + "/registry", std::ios::binary) << text;
    }

    fs::path dir_;
};

TEST_F(Registry, MissingStoreGivesDefaults) {
    RegistryStore store(Dir());
    EXPECT_EQ(store.RegReadInt("DividerV", 250), 250);
    EXPECT_EQ(store.RegReadReal("MchMaxFeed", 10000.0), 10000.0);
    EXPECT_EQ(store.RegReadText("PgmDir", "none"), "none");
    EXPECT_FALSE(fs::exists(Dir())); // reading creates nothing
}

TEST_F(Registry, ValuesSurviveANewStoreWithTheirKinds) {
    {
        RegistryStore store(Dir());
        EXPECT_TRUE(store.RegWriteInt("WindowPosX", -12));
        EXPECT_TRUE(store.RegWriteReal("MchMaxFeed", 10000.0));
        EXPECT_TRUE(store.RegWriteReal("MchTimeFactor", 0.1));
        EXPECT_TRUE(store.RegWriteText("PgmDir", "/home/j\xC3\xB6rg/nc progs\\x"));
    }
    EXPECT_EQ(FileText(), "KavrionRegistry 1\n"
                          "binary MchMaxFeed 000000000088c340\n"
                          "binary MchTimeFactor 9a9999999999b93f\n"
                          "text PgmDir /home/j\\xc3\\xb6rg/nc progs\\\\x\n"
                          "dword WindowPosX -12\n");
    RegistryStore store(Dir());
    EXPECT_EQ(store.RegReadInt("windowposx", 0), -12);
    EXPECT_EQ(store.RegReadReal("MCHMAXFEED", 0.0), 10000.0);
    EXPECT_EQ(store.RegReadReal("MchTimeFactor", 0.0), 0.1);
    EXPECT_EQ(store.RegReadText("pgmdir", ""), "/home/j\xC3\xB6rg/nc progs\\x");
    // The kinds are not interchangeable: sizes decide, as in the registry.
    EXPECT_EQ(store.RegReadReal("WindowPosX", 5.0), 5.0);
    EXPECT_EQ(store.RegReadInt("MchMaxFeed", 5), 5);
}

TEST_F(Registry, TextIsCutTo255CharactersAndAtZeroByte) {
    RegistryStore store(Dir());
    store.RegWriteText("EditorCmd", std::string(300, 'a'));
    EXPECT_EQ(store.RegReadText("EditorCmd", ""), std::string(255, 'a'));
    store.RegWriteText("EditorDir", std::string_view("ab\0cd", 5));
    EXPECT_EQ(RegistryStore(Dir()).RegReadText("EditorDir", ""), "ab");
    EXPECT_EQ(RegistryStore(Dir()).RegReadText("EditorCmd", ""), std::string(255, 'a'));
}

TEST_F(Registry, DamagedFileGivesMissingValues) {
    WriteFile("KavrionRegistry 1\r\n"
              "binary MchMaxPosX 0000\r\n"           // a real of the wrong size
              "binary MchMaxPosY 00000000000069\r\n" // odd digit count
              "dword MchTurning 1x\r\n"
              "dword MchOrientation 99999999999\r\n"
              "text PgmDir bad\\q\r\n"
              "frob MchToolBehind 1\r\n"
              "dword bad/name 1\r\n"
              "dword\r\n"
              "# comment\r\n"
              "dword DividerV 300\r\n"
              "binary MchMaxPosZ 0000000000006940");
    RegistryStore store(Dir());
    EXPECT_EQ(store.RegReadReal("MchMaxPosX", 7.0), 7.0);
    EXPECT_EQ(store.RegReadReal("MchMaxPosY", 7.0), 7.0);
    EXPECT_EQ(store.RegReadInt("MchTurning", 7), 7);
    EXPECT_EQ(store.RegReadInt("MchOrientation", 7), 7);
    EXPECT_EQ(store.RegReadText("PgmDir", "d"), "d");
    EXPECT_EQ(store.RegReadInt("MchToolBehind", 7), 7);
    EXPECT_EQ(store.RegReadInt("DividerV", 7), 300);
    EXPECT_EQ(store.RegReadReal("MchMaxPosZ", 7.0), 200.0);

    WriteFile("SomethingElse 1\ndword DividerV 300\n");
    EXPECT_EQ(RegistryStore(Dir()).RegReadInt("DividerV", 7), 7);
    WriteFile(std::string(2u << 20, 'x'));
    EXPECT_EQ(RegistryStore(Dir()).RegReadInt("DividerV", 7), 7);
}

TEST_F(Registry, WritesMergeWithWhatAnotherStoreSaved) {
    RegistryStore a(Dir());
    RegistryStore b(Dir());
    a.RegWriteInt("DividerV", 111);
    b.RegWriteInt("DividerH", 222);
    RegistryStore c(Dir());
    EXPECT_EQ(c.RegReadInt("DividerV", 0), 111);
    EXPECT_EQ(c.RegReadInt("DividerH", 0), 222);
}

TEST_F(Registry, ReadOnlyStoreKeepsWritesInMemory) {
    RegistryStore store(Dir());
    store.SetReadOnly(true);
    EXPECT_TRUE(store.RegWriteReal("MchMaxPosX", 500.0));
    EXPECT_EQ(store.RegReadReal("MchMaxPosX", 0.0), 500.0);
    EXPECT_FALSE(fs::exists(Dir()));
    EXPECT_FALSE(store.RegWriteInt("bad name", 1));
}

TEST_F(Registry, OverrideIsReadByTheReadersKindAndNeverStored) {
    RegistryStore store(Dir());
    store.RegWriteReal("MchMaxPosX", 200.0);
    EXPECT_TRUE(store.Override("mchmaxposx", "350.5"));
    EXPECT_TRUE(store.Override("MchTurning", "1"));
    EXPECT_TRUE(store.Override("PgmDir", "/tmp/x"));
    EXPECT_FALSE(store.Override("NoSuchValue", "1"));
    EXPECT_EQ(store.RegReadReal("MchMaxPosX", 0.0), 350.5);
    EXPECT_EQ(store.RegReadInt("MchTurning", 0), 1);
    EXPECT_EQ(store.RegReadText("PgmDir", ""), "/tmp/x");
    EXPECT_EQ(RegistryStore(Dir()).RegReadReal("MchMaxPosX", 0.0), 200.0);

    store.RegWriteInt("MchOrientation", 1); // an unrelated write stores no override
    EXPECT_EQ(FileText().find("MchTurning"), std::string::npos);
    store.RegWriteInt("MchTurning", 0); // a write of the name replaces the override
    EXPECT_EQ(store.RegReadInt("MchTurning", 7), 0);
}

TEST_F(Registry, DeleteAllForgetsEverything) {
    RegistryStore store(Dir());
    store.RegWriteInt("DividerV", 1);
    store.Override("DividerH", "5");
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_EQ(store.RegReadInt("DividerV", 250), 250);
    EXPECT_EQ(store.RegReadInt("DividerH", 310), 310);
    EXPECT_EQ(RegistryStore(Dir()).RegReadInt("DividerV", 250), 250);
}

TEST(RegistryDirectory, EnvironmentChoosesTheDirectory) {
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto own = keep("KAVRION_CONFIG_DIR"), xdg = keep("XDG_CONFIG_HOME"), home = keep("HOME");
    ::setenv("KAVRION_CONFIG_DIR", "/a/own", 1);
    ::setenv("XDG_CONFIG_HOME", "/b/xdg", 1);
    ::setenv("HOME", "/c/home", 1);
    EXPECT_EQ(RegistryStore::DefaultDirectory(), "/a/own");
    ::unsetenv("KAVRION_CONFIG_DIR");
    EXPECT_EQ(RegistryStore::DefaultDirectory(), "/b/xdg/Kavrion");
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored as the XDG rules say
    EXPECT_EQ(RegistryStore::DefaultDirectory(), "/c/home/.config/Kavrion");
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    restore("KAVRION_CONFIG_DIR", own);
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
}

TEST(RegistryKnownValues, NamesAreUniqueWithoutCase) {
    auto known = KnownRegistryValues();
    EXPECT_EQ(known.size(), 46u);
    for (size_t i = 0; i < known.size(); ++i)
        for (size_t j = i + 1; j < known.size(); ++j)
            EXPECT_NE(strcasecmp(known[i].name, known[j].name), 0) << known[i].name;
}

} // namespace
} // namespace kavrion
