// The checker's language: German as it has always spoken, English on request or from the desktop,
// with the same structure, numbers and machine-readable keys in both.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tools/check_support.h"

namespace kavrion::test {
namespace {

// Every fixture file below is read from this run folder inside the test data.
const std::string kData = KAVRION_TEST_DATA "/run/";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, so later
// find checks fail instead of throwing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ends every line with a newline, so two runs compare equal only if they have the same lines in
// the same order.
std::string Joined(const CheckRun& r) {
    std::string out;
    for (const std::string& l : r.lines)
        out += l + "\n";
    return out;
}

// A byte search for the UTF-8 umlauts and ß; a German word without any of them would still pass.
bool HasGermanLetters(const std::string& s) {
    for (const char* u : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"})
        if (s.find(u) != std::string::npos) return true;
    return false;
}

class LanguageTest : public ScratchDirTest {
  protected:
    LanguageTest() : ScratchDirTest("kavrion-lang-") {}
    void SetUp() override {
        ScratchDirTest::SetUp();
        // The fixture's error conditions and a line the reader does not understand.
        std::string program = ReadFile(kData + "conditions.nc");
        // Puts an unknown M code and an unknown word before the first N10 block. The fixture must
        // contain N10, or find returns npos and insert throws std::out_of_range.
        program.insert(program.find("N10"), "N5 M77 Q5\n");
        // The inner Write runs first and its result becomes the Name value, so the setup points at
        // the edited program in the scratch folder.
        setup = Write("c.ini", ReadFile(kData + "mill_machine.ini") + "\n[Program]\nName=" +
                                   Write("c.nc", program) + "\nTool=0\nRelIJK=1\nZero=0\n");
    }
    std::string setup;
};

TEST_F(LanguageTest, GermanUnlessEnglishIsAsked) {
    const CheckRun german = Check("run " + setup);
    // The fixture's error conditions make status 1 the expected result; ASSERT stops the test if
    // the run fails outright.
    ASSERT_EQ(german.status, 1);
    const std::string de = Joined(german);
    for (const char* text : {"Fehlerliste", "Eilgangfahrt im Material", "Bearbeitungszeiten\tvor Optimierung",
                             "Hinweise", "M-Code M77 nicht ausgewertet", "Wort nicht ausgewertet: Q5"})
        EXPECT_NE(de.find(text), std::string::npos) << text;
    // Asked for German, or a German desktop, gives the same bytes.
    EXPECT_EQ(Joined(Check("run " + setup + " --lang de", "2>/dev/null", "KAVRION_LANG=en ")), de);
    // The checker's own variable is set empty, so a German LANG alone must give German.
    EXPECT_EQ(Joined(Check("run " + setup, "2>/dev/null", "LANG=de_DE.UTF-8 KAVRION_LANG= ")), de);

    const CheckRun english = Check("run --lang en " + setup);
    EXPECT_EQ(english.status, 1);
    const std::string en = Joined(english);
    for (const char* text : {"Error list", "Rapid move in material", "Machining times\tbefore optimisation",
                             "Notes", "M code M77 not evaluated", "Word not evaluated: Q5"})
        EXPECT_NE(en.find(text), std::string::npos) << text;
    // Catches any untranslated German text that contains an umlaut or ß.
    EXPECT_FALSE(HasGermanLetters(en)) << en;
    // Translation may change wording but not structure, so both languages must give the same
    // number of lines.
    EXPECT_EQ(english.lines.size(), german.lines.size());
    // The same from the environment: the checker's own variable or an English desktop.
    EXPECT_EQ(Joined(Check("run " + setup, "2>/dev/null", "KAVRION_LANG=en ")), en);
    // An explicit --lang=en agrees with an English desktop, and this also covers the form with an
    // equals sign.
    EXPECT_EQ(Joined(Check("run " + setup + " --lang=en", "2>/dev/null", "LANG=en_GB.UTF-8 KAVRION_LANG= ")),
              en);
    EXPECT_EQ(Joined(Check("run " + setup, "2>/dev/null", "LANG=en_GB.UTF-8 KAVRION_LANG= ")), en);
}

TEST_F(LanguageTest, JsonKeepsItsKeysAndNumbers) {
    const CheckRun de = Check("run " + setup + " --json");
    const CheckRun en = Check("run " + setup + " --json --lang en");
    // The JSON structure must not depend on the language, so both runs give the same number of
    // lines.
    ASSERT_EQ(de.lines.size(), en.lines.size());
    ASSERT_FALSE(de.lines.empty());
    for (const char* key : {"information", "times", "notesDropped"})
        EXPECT_EQ(Field(en.lines[0], key), Field(de.lines[0], key)) << key;
    const std::string all = Joined(en);
    EXPECT_NE(all.find("\"condition\": 4"), std::string::npos);
    EXPECT_NE(all.find("\"kind\": \"code\""), std::string::npos);
    EXPECT_NE(all.find("M code M77 not evaluated"), std::string::npos);
    EXPECT_FALSE(HasGermanLetters(all));
}

TEST_F(LanguageTest, SeveralSetupsAndReportsSpeakTheLanguageAsked) {
    // 2>&1 >/dev/null keeps only standard error, which carries one summary line per setup; the
    // same setup given twice gives two lines.
    const CheckRun summary = Check("run --lang en -j 2 " + setup + " " + setup, "2>&1 >/dev/null");
    EXPECT_EQ(summary.status, 1);
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_NE(summary.lines[0].find(": 11 errors, 2 notes, status 1"), std::string::npos) << summary.lines[0];

    const std::string html = dir + "/r.html";
    EXPECT_EQ(Check("run " + setup + " --lang en --report " + html).status, 1);
    const std::string page = ReadFile(html);
    for (const char* text : {"<html lang=\"en\">", "Check report: ", "Error list", "Rapid move in material",
                             "Program excerpts", "M code M77 not evaluated"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_FALSE(HasGermanLetters(page));

    // The CI results too, down to the reason a switched-off check is skipped.
    const std::string junit = dir + "/r.xml";
    EXPECT_EQ(Check("run " + setup + " --lang en --junit " + junit).status, 1);
    // The JUnit file must carry the English skip reason for the check that the machine settings
    // switch off.
    const std::string xml = ReadFile(junit);
    EXPECT_NE(xml.find("<skipped>The check is switched off in the machine settings.</skipped>"),
              std::string::npos);
    EXPECT_FALSE(HasGermanLetters(xml));
}

TEST_F(LanguageTest, UnknownLanguageIsUnusableInput) {
    // An unknown code, a missing value and a full language name are all refused as unusable input.
    for (const char* args : {" --lang fr", " --lang", " --lang=english"})
        EXPECT_EQ(Check("run " + setup + args).status, 2) << args;
}

} // namespace
} // namespace kavrion::test
