#include "resources/language.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "resources/strings.h"

namespace kavrion {
namespace {

// Sets the process's language for one test and puts German back after it.
struct LanguageScope {
    explicit LanguageScope(Language l) { SetLanguage(l); }
    ~LanguageScope() { SetLanguage(Language::German); }
};

TEST(Language, FollowsTheDesktopUnlessAskedExplicitly) {
    struct Case {
        const char* kavrionLang;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::German},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", Language::English},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", Language::English},
        {nullptr, nullptr, nullptr, nullptr, Language::German},   // no locale: the program's own
        {nullptr, nullptr, nullptr, "C.UTF-8", Language::German}, // nor the C locale
        {nullptr, nullptr, nullptr, "POSIX", Language::German},
        {nullptr, "en_US.UTF-8", nullptr, "de_DE.UTF-8", Language::English}, // LC_ALL first
        {nullptr, "", "de_AT.UTF-8", "en_US.UTF-8", Language::German},       // then LC_MESSAGES
        {"en", nullptr, nullptr, "de_DE.UTF-8", Language::English},          // KAVRION_LANG above all
        {"de", "en_US.UTF-8", nullptr, nullptr, Language::German},
        {"klingon", nullptr, nullptr, "de_DE.UTF-8", Language::German}, // an unknown one is ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromEnvironment(c.kavrionLang, c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.kavrionLang ? c.kavrionLang : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lang ? c.lang : "-");
    EXPECT_EQ(ParseLanguage("en"), Language::English);
    EXPECT_EQ(ParseLanguage("de_CH"), Language::German);
    EXPECT_EQ(ParseLanguage("dex"), std::nullopt);
    EXPECT_EQ(ParseLanguage(""), std::nullopt);
}

// The German tables exactly as the program has always shown them.
TEST(Language, GermanTablesAreUnchanged) {
    std::ifstream in(KAVRION_TEST_DATA "/strings_de.txt");
    ASSERT_TRUE(in) << "golden file missing";
    std::ostringstream now;
    for (auto table : {MainStringTable(), SetupStringTable()}) {
        for (const StringEntry& e : table) {
            std::string text;
            for (char c : e.text)
                text += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
            now << e.id << '\t' << text << '\n';
        }
        now << "--\n";
    }
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(now.str(), golden.str());
    for (const StringEntry& e : MainStringTable())
        EXPECT_EQ(LoadString(e.id), e.text) << e.id;
}

TEST(Language, EveryTableTextHasItsEnglishEntry) {
    LanguageScope english(Language::English);
    for (const StringEntry& e : MainStringTable())
        EXPECT_NE(Tr("Strings", e.text).data(), e.text.data()) << e.id << " " << e.text;
    for (const StringEntry& e : SetupStringTable())
        EXPECT_NE(Tr("SetupStrings", e.text).data(), e.text.data()) << e.id << " " << e.text;
    EXPECT_EQ(LoadString(IDS_COLLISION_OCCURRED), "Collision occurred.");
    EXPECT_EQ(FormatMessage(IDS_FILE_OPEN_FAILED, {"a.nc"}), "The file \"a.nc\" could not be opened.");
    EXPECT_EQ(LoadString(ConditionTextId(2)), "Tool/workpiece collision");
    EXPECT_EQ(LoadString(99999), "");
}

TEST(Language, GermanAsksTheCatalogueNothing) {
    constexpr std::string_view german = "Kollision aufgetreten.";
    EXPECT_EQ(Tr("Strings", german).data(), german.data());
    LanguageScope english(Language::English);
    EXPECT_EQ(Tr("Strings", german), "Collision occurred.");
    // A text the catalogue lacks stays German rather than vanishing.
    EXPECT_EQ(Tr("Strings", "Gibt es nicht"), "Gibt es nicht");
}

// A translation that lost or gained a conversion would drop a file name or print garbage.
std::string Conversions(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '%' && (s[i + 1] == 's' || s[i + 1] == 'i' || s[i + 1] == 'd' || s[i + 1] == '%'))
            out += s[++i];
    return out;
}

TEST(Language, CatalogueIsSortedAndKeepsTheConversions) {
    const auto table = EnglishCatalogue();
    ASSERT_GT(table.size(), 200u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CatalogueEntry& e = table[i];
        EXPECT_FALSE(e.translation.empty()) << e.source;
        EXPECT_EQ(Conversions(e.source), Conversions(e.translation)) << e.context.data() << ": " << e.source;
        if (i > 0) {
            const CatalogueEntry& p = table[i - 1];
            EXPECT_TRUE(p.context < e.context || (p.context == e.context && p.source < e.source)) << e.source;
        }
    }
}

} // namespace
} // namespace kavrion
