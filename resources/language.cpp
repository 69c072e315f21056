#include "resources/language.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

namespace kavrion {

namespace {

std::atomic<Language> gLanguage{Language::German};

bool IsSet(const char* v) {
    return v && *v;
}

} // namespace

void SetLanguage(Language language) {
    gLanguage.store(language, std::memory_order_relaxed);
}

Language CurrentLanguage() {
    return gLanguage.load(std::memory_order_relaxed);
}

std::optional<Language> ParseLanguage(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    if (name.size() > 2 && name[2] != '_' && name[2] != '.' && name[2] != '@' && name[2] != '-')
        return std::nullopt;
    const std::string_view code = name.substr(0, 2);
    if (code == "de") return Language::German;
    if (code == "en") return Language::English;
    return std::nullopt;
}

Language LanguageFromEnvironment(const char* kavrionLang, const char* lcAll, const char* lcMessages,
                                 const char* lang) {
    if (IsSet(kavrionLang))
        if (auto l = ParseLanguage(kavrionLang)) return *l;
    const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : IsSet(lang) ? lang : nullptr;
    if (!locale) return Language::German;
    const std::string_view l = locale;
    if (l == "C" || l == "POSIX" || l.substr(0, 2) == "C.") return Language::German;
    return l.substr(0, 2) == "de" ? Language::German : Language::English;
}

Language LanguageFromEnvironment() {
    return LanguageFromEnvironment(std::getenv("KAVRION_LANG"), std::getenv("LC_ALL"),
                                   std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Language LanguageFromSetting(int setting) {
    if (setting == 1) return Language::German;
    if (setting == 2) return Language::English;
    return LanguageFromEnvironment();
}

std::string_view Tr(std::string_view context, std::string_view german) {
    if (CurrentLanguage() == Language::German) return german;
    const auto table = EnglishCatalogue();
    auto it =
        std::lower_bound(table.begin(), table.end(), std::pair{context, german},
                         [](const CatalogueEntry& e, const std::pair<std::string_view, std::string_view>& k) {
                             return e.context != k.first ? e.context < k.first : e.source < k.second;
                         });
    if (it != table.end() && it->context == context && it->source == german) return it->translation;
    return german;
}

} // namespace kavrion
