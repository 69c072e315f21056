#include "tools/ci_formats.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "app/session.h"
#include "nc/conditions.h"
#include "platform/file_io.h"
#include "resources/language.h"
#include "tools/dump.h"
#include "tools/json.h"
#include "tools/report.h"
#include "tools/text.h"

#ifndef KAVRION_VERSION
#define KAVRION_VERSION "0"
#endif

namespace kavrion {

namespace {

// Rule ids are part of the output's contract: CI systems track findings by them across runs.
constexpr std::array<const char*, kConditionCount> kConditionIds = {
    "limit-switch",      "table",        "collision",   "spindle-off",
    "rapid-in-material", "tool-missing", "coolant-off", "empty-move"};
constexpr int kNoteKinds = kNoteKindCount;
// The gouge into a design model came later: its rule follows the notes' rules, so that the
// positions of the others stay.
constexpr int kGougeRuleIndex = kConditionCount + kNoteKinds;

std::string ConditionRule(int c) {
    if (c == CondGouge) return "condition/gouge";
    return std::string("condition/") + kConditionIds[static_cast<std::size_t>(c)];
}
std::string NoteRule(NoteKind k) {
    return std::string("note/") + NoteKindName(k);
}
// Rules are listed conditions first, then note kinds; a result names its rule by position too.
int NoteRuleIndex(NoteKind k) {
    return kConditionCount + static_cast<int>(k) - 1;
}

// The file line a block was run from (a loop runs a line more than once).
std::size_t FileLine(const Program& p, std::size_t block) {
    return block < p.blocks.size() ? FileLineOf(p.blocks[block]) : block + 1;
}

std::string Where(const Program& p, std::size_t block, int lineNumber) {
    const std::string line =
        block < p.blocks.size() ? FileLineText(p.blocks[block]) : std::to_string(block + 1);
    return FormatText(Tr("Check", "Zeile %s (N%s)"), {line, std::to_string(lineNumber)});
}

void Failure(std::string& o, const std::string& type, const std::string& message, std::string_view body) {
    o += "    <failure type=\"" + XmlEscape(type) + "\" message=\"" + XmlEscape(message) + "\">" +
         XmlEscape(body) + "</failure>\n";
}

void Location(std::string& o, const std::string& program, std::size_t line, std::string_view snippet) {
    const std::string uri = PathUri(program);
    o += "\"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": ";
    json::String(o, uri);
    if (uri.rfind("file:", 0) != 0) o += ", \"uriBaseId\": \"%SRCROOT%\"";
    o += "}, \"region\": {\"startLine\": " + std::to_string(line) + ", \"snippet\": {\"text\": ";
    json::String(o, DisplayText(snippet));
    o += "}}}}]";
}

void Result(std::string& o, const std::string& rule, int ruleIndex, const char* level,
            const std::string& text, const std::string& program, std::size_t line, int lineNumber,
            std::string_view snippet, const std::string& input) {
    if (!o.empty()) o += ",\n    ";
    o += "{\"ruleId\": ";
    json::String(o, rule);
    o += ", \"ruleIndex\": " + std::to_string(ruleIndex) + ", \"level\": \"" + level +
         "\", \"message\": {\"text\": ";
    json::String(o, DisplayText(text));
    o += "}, ";
    Location(o, program, line, snippet);
    o += ", \"properties\": {\"setup\": ";
    json::String(o, DisplayText(input));
    o += ", \"lineNumber\": " + std::to_string(lineNumber) + "}}";
}

std::string_view BlockText(const Program& p, std::size_t block) {
    return block < p.blocks.size() ? p.Text(p.blocks[block]) : std::string_view();
}

void ConditionCases(const Session& s, CheckOutcome& out) {
    const Program& p = s.program;
    const auto enabled = EnableErrorChecks(s.nc);
    // The gouge is checked only against a design model.
    const int conditions = s.design.loaded ? kAllConditionCount : kConditionCount;
    for (int c = 0; c < conditions; ++c) {
        std::size_t flag = 0;
        while (flag < kFilterCondition.size() && kFilterCondition[flag] != c)
            ++flag;
        const std::string rule = ConditionRule(c), text = ConditionText(c);
        std::string& o = out.junitCases;
        o += "  <testcase classname=\"kavrion." + rule.substr(0, rule.find('/')) + "." +
             rule.substr(rule.find('/') + 1) + "\" name=\"" + XmlEscape(text) + "\">\n";
        ++out.tests;
        if (flag < enabled.size() && !enabled[flag]) {
            o += "    <skipped>" +
                 XmlEscape(Tr("Check", "Die Prüfung ist in den Maschineneinstellungen ausgeschaltet.")) +
                 "</skipped>\n";
            ++out.skipped;
        }
        bool failed = false;
        for (const ErrorListEntry& e : s.analysis.errors) {
            if (e.condition != c) continue;
            const std::string_view line = BlockText(p, e.block);
            Failure(o, rule, Where(p, e.block, e.lineNumber) + ": " + text, line);
            Result(out.sarifResults, rule, c == CondGouge ? kGougeRuleIndex : c, "error", text,
                   p.record.fileName, FileLine(p, e.block), e.lineNumber, line, out.input);
            failed = true;
        }
        out.failures += failed;
        o += "  </testcase>\n";
    }
}

void NoteCases(const Program& p, bool strict, CheckOutcome& out) {
    for (int k = 1; k <= kNoteKinds; ++k) {
        const auto kind = static_cast<NoteKind>(k);
        const std::string rule = NoteRule(kind);
        std::string& o = out.junitCases;
        o += "  <testcase classname=\"kavrion.note." + std::string(NoteKindName(kind)) + "\" name=\"" +
             XmlEscape(FormatText(Tr("Check", "Hinweis: %s"), {NoteKindText(kind)})) + "\">\n";
        ++out.tests;
        std::string listed;
        bool failed = false;
        for (const ProgramNote& n : p.notes) {
            if (n.kind != kind) continue;
            const std::size_t block = static_cast<std::size_t>(n.block);
            const std::string_view line = BlockText(p, block);
            if (strict) {
                Failure(o, rule, Where(p, block, n.lineNumber) + ": " + DisplayText(n.text), line);
                failed = true;
            } else {
                listed += Where(p, block, n.lineNumber) + ": " + DisplayText(n.text) + "\n";
            }
            Result(out.sarifResults, rule, NoteRuleIndex(kind), strict ? "warning" : "note", n.text,
                   p.record.fileName, FileLine(p, block), n.lineNumber, line, out.input);
        }
        if (!listed.empty()) o += "    <system-out>" + XmlEscape(listed) + "</system-out>\n";
        out.failures += failed;
        o += "  </testcase>\n";
    }
}

std::string GenericFailure(const CheckOutcome& o) {
    return o.failure.empty()
               ? std::string(Tr("Check",
                                "Die Eingabe ist nicht prüfbar (Status 2); siehe die Fehlerausgabe von "
                                "kavrion-check."))
               : o.failure;
}

void Suite(std::string& d, const CheckOutcome& o) {
    const bool broken = o.status == 2;
    d += "<testsuite name=\"" + XmlEscape(o.input) + "\" tests=\"" + std::to_string(o.tests + broken) +
         "\" failures=\"" + std::to_string(o.failures) + "\" errors=\"" + std::to_string(broken ? 1 : 0) +
         "\" skipped=\"" + std::to_string(o.skipped) + "\">\n";
    d +=
        "  <properties><property name=\"status\" value=\"" + std::to_string(o.status) + "\"/></properties>\n";
    d += o.junitCases;
    if (broken)
        d += "  <testcase classname=\"kavrion\" name=\"kavrion-check\">\n    <error message=\"" +
             XmlEscape(GenericFailure(o)) + "\"/>\n  </testcase>\n";
    d += "</testsuite>\n";
}

void Rule(std::string& o, const std::string& id, const std::string& text, const char* level) {
    o += "        {\"id\": ";
    json::String(o, id);
    o += ", \"shortDescription\": {\"text\": ";
    json::String(o, text);
    o += "}, \"defaultConfiguration\": {\"level\": \"";
    o += level;
    o += "\"}}";
}

std::string Rules() {
    std::string o;
    for (int c = 0; c < kConditionCount; ++c) {
        Rule(o, ConditionRule(c), ConditionText(c), "error");
        o += ",\n";
    }
    for (int k = 1; k <= kNoteKinds; ++k) {
        const auto kind = static_cast<NoteKind>(k);
        Rule(o, NoteRule(kind), FormatText(Tr("Check", "Hinweis: %s"), {NoteKindText(kind)}), "note");
        o += ",\n";
    }
    Rule(o, ConditionRule(CondGouge), ConditionText(CondGouge), "error");
    o += "\n";
    return o;
}

void Field(std::string& o, std::string_view v) {
    o += std::to_string(v.size());
    o += ':';
    o += v;
}

bool TakeField(std::string_view& in, std::string& v) {
    const auto colon = in.find(':');
    if (colon == std::string_view::npos) return false;
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(in.data(), in.data() + colon, n);
    if (ec != std::errc() || end != in.data() + colon || n > in.size() - colon - 1) return false;
    v.assign(in.substr(colon + 1, n));
    in.remove_prefix(colon + 1 + n);
    return true;
}

template <typename Number> bool TakeNumber(std::string_view& in, Number& v) {
    std::string text;
    if (!TakeField(in, text)) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

void DescribeCheck(const Session& s, bool strict, CheckOutcome& out) {
    out.errors = s.analysis.errors.size();
    out.notes = NoteCount(s.program);
    ConditionCases(s, out);
    NoteCases(s.program, strict, out);
}

std::string JUnitDocument(const std::vector<CheckOutcome>& outcomes) {
    std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"kavrion-check\">\n";
    for (const CheckOutcome& o : outcomes)
        Suite(d, o);
    return d + "</testsuites>\n";
}

std::string SarifDocument(const std::vector<CheckOutcome>& outcomes, const std::string& workingDir) {
    std::string d = "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n  \"version\": "
                    "\"2.1.0\",\n  \"runs\": [{\n    \"tool\": {\"driver\": {\"name\": \"kavrion-check\", "
                    "\"version\": \"" KAVRION_VERSION "\", \"rules\": [\n" +
                    Rules() + "    ]}},\n    \"originalUriBaseIds\": {\"%SRCROOT%\": {\"uri\": ";
    std::string base = PathUri(workingDir);
    if (base.empty() || base.back() != '/') base += '/';
    json::String(d, base);
    bool usable = true;
    std::string notifications;
    for (const CheckOutcome& o : outcomes) {
        if (o.status != 2) continue;
        usable = false;
        if (!notifications.empty()) notifications += ", ";
        notifications += "{\"level\": \"error\", \"message\": {\"text\": ";
        json::String(notifications, DisplayText(o.input) + ": " + DisplayText(GenericFailure(o)));
        notifications += "}}";
    }
    d += "}},\n    \"invocations\": [{\"executionSuccessful\": ";
    d += usable ? "true" : "false";
    if (!notifications.empty()) d += ", \"toolExecutionNotifications\": [" + notifications + "]";
    d += "}],\n    \"results\": [";
    bool first = true;
    for (const CheckOutcome& o : outcomes) {
        if (o.sarifResults.empty()) continue;
        d += first ? "\n    " : ",\n    ";
        d += o.sarifResults;
        first = false;
    }
    return d + "\n    ]\n  }]\n}\n";
}

bool WriteJUnit(const std::string& path, const std::vector<CheckOutcome>& outcomes) {
    return WriteFileAtomic(path, JUnitDocument(outcomes));
}

bool WriteSarif(const std::string& path, const std::vector<CheckOutcome>& outcomes) {
    char cwd[4096];
    const std::string base = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
    return WriteFileAtomic(path, SarifDocument(outcomes, base));
}

std::string EncodeOutcome(const CheckOutcome& o) {
    std::string b;
    Field(b, o.input);
    Field(b, std::to_string(o.status));
    Field(b, std::to_string(o.errors));
    Field(b, std::to_string(o.notes));
    Field(b, o.failure);
    Field(b, o.junitCases);
    Field(b, std::to_string(o.tests));
    Field(b, std::to_string(o.failures));
    Field(b, std::to_string(o.skipped));
    Field(b, o.sarifResults);
    return b;
}

std::optional<CheckOutcome> DecodeOutcome(std::string_view in) {
    CheckOutcome o;
    if (!TakeField(in, o.input) || !TakeNumber(in, o.status) || !TakeNumber(in, o.errors) ||
        !TakeNumber(in, o.notes) || !TakeField(in, o.failure) || !TakeField(in, o.junitCases) ||
        !TakeNumber(in, o.tests) || !TakeNumber(in, o.failures) || !TakeNumber(in, o.skipped) ||
        !TakeField(in, o.sarifResults) || !in.empty())
        return std::nullopt;
    return o;
}

std::string XmlEscape(std::string_view text) {
    const std::string utf8 = DisplayText(text);
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                AppendUtf8(out, 0xFFFD);
            } else if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
                       (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE) {
                AppendUtf8(out, 0xFFFD); // U+FFFE and U+FFFF are not XML characters
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string PathUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = !path.empty() && path[0] == '/' ? "file://" : "";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace kavrion
