#pragma once
// The language of the texts the user meets: German (the program's own, the source of every text) or
// English from the catalogue resources/translations/kavrion_en.ts, which the desktop program's Qt
// translations come from as well, so a translator works in one file and one tool.
//
// The language is a process-wide choice made once by a front end at start-up (the desktop program
// from its setting, the checker from --lang), like a locale; everything else only reads it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "resources/strings.h"

namespace kavrion {

enum class Language { German, English };

void SetLanguage(Language language);
Language CurrentLanguage();

// "de" or "en" (also "de_DE.UTF-8"-like forms); nothing for anything else.
std::optional<Language> ParseLanguage(std::string_view name);
// The language a desktop asks for: KAVRION_LANG when it names one, else the first set one of
// LC_ALL, LC_MESSAGES and LANG: German for a de_* locale, English for any other, German for none
// and for the C/POSIX locale (no desktop language: the program's own, as scripts have always seen).
Language LanguageFromEnvironment(const char* kavrionLang, const char* lcAll, const char* lcMessages,
                                 const char* lang);
// The same from the process environment.
Language LanguageFromEnvironment();

// The desktop program's setting "Sprache" (registry value "Language"): 1 German, 2 English, anything
// else the desktop's language.
Language LanguageFromSetting(int setting);

// Marks a text for the catalogue without translating it (tables of texts); returns the text.
constexpr std::string_view TextMark(std::string_view /*context*/, std::string_view german) {
    return german;
}
// The text in the current language (call it with literals, so the catalogue tool finds them; a text
// with values is a pattern for FormatText): the catalogue's entry for (context, German text), or the German
// text itself in German or when the catalogue has none.
std::string_view Tr(std::string_view context, std::string_view german);

struct CatalogueEntry {
    std::string_view context;
    std::string_view source;
    std::string_view translation;
};
// The English catalogue, sorted by context, then source (bytes compared unsigned).
std::span<const CatalogueEntry> EnglishCatalogue();

} // namespace kavrion
