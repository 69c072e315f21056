#include "nc/expression.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "nc/words.h"
#include "platform/numbers.h"
#include "resources/language.h"

namespace kavrion {

namespace {

// NaN equals itself here: what counts is whether a later comparison could come out differently.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

bool ParamTable::Get(int number, double& out) const {
    if (number < 0 || static_cast<std::size_t>(number) >= defined_.size() || !defined_[number]) return false;
    out = values_[static_cast<std::size_t>(number)];
    return true;
}

bool ParamTable::Get(std::string_view name, double& out) const {
    const auto it = named_.find(name);
    if (it == named_.end()) return false;
    out = it->second;
    return true;
}

bool ParamTable::Set(int number, double value) {
    if (number < 0 || number > kMaxNumber) return false;
    const auto n = static_cast<std::size_t>(number);
    if (n >= defined_.size()) {
        // Grows to the highest number used, never beyond the fixed range.
        values_.resize(n + 1, 0.0);
        defined_.resize(n + 1, 0);
    }
    if (!defined_[n] || !SameBits(values_[n], value)) ++changes_;
    values_[n] = value;
    defined_[n] = 1;
    return true;
}

bool ParamTable::Set(std::string_view name, double value) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    const auto it = named_.find(name);
    if (it != named_.end()) {
        if (!SameBits(it->second, value)) ++changes_;
        it->second = value;
        return true;
    }
    if (named_.size() >= kMaxNames) return false;
    named_.emplace(std::string(name), value);
    ++changes_;
    return true;
}

// Both the German text and its translation are literals, so data() ends in a terminator.
const char* ExprErrorText(ExprError e) {
    switch (e) {
    case ExprError::None:
        return "";
    case ExprError::Syntax:
        return Tr("Notes", "Syntaxfehler").data();
    case ExprError::Unbalanced:
        return Tr("Notes", "Klammer ohne Gegenstück").data();
    case ExprError::DivByZero:
        return Tr("Notes", "Division durch 0").data();
    case ExprError::Undefined:
        return Tr("Notes", "Parameter nicht belegt").data();
    case ExprError::OutOfRange:
        return Tr("Notes", "außerhalb des Bereichs").data();
    case ExprError::TooDeep:
        return Tr("Notes", "zu tief geschachtelt").data();
    case ExprError::Domain:
        return Tr("Notes", "Funktion nicht definiert für diesen Wert").data();
    }
    return "";
}

namespace {

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

constexpr double kDegree = std::numbers::pi / 180.0;

// Functions of one argument; ATAN also takes two (see Value).
struct Function {
    std::string_view name;
    double (*apply)(double, bool&);
};

constexpr Function kFunctions[] = {
    {"SIN", [](double v, bool&) { return std::sin(v * kDegree); }},
    {"COS", [](double v, bool&) { return std::cos(v * kDegree); }},
    {"TAN", [](double v, bool&) { return std::tan(v * kDegree); }},
    {"ASIN",
     [](double v, bool& ok) {
         ok = v >= -1 && v <= 1;
         return std::asin(v) / kDegree;
     }},
    {"ACOS",
     [](double v, bool& ok) {
         ok = v >= -1 && v <= 1;
         return std::acos(v) / kDegree;
     }},
    {"SQRT",
     [](double v, bool& ok) {
         ok = v >= 0;
         return std::sqrt(v);
     }},
    {"ABS", [](double v, bool&) { return std::fabs(v); }},
    {"ROUND", [](double v, bool&) { return std::round(v); }},
    {"FIX", [](double v, bool&) { return std::floor(v); }},
    {"FUP", [](double v, bool&) { return std::ceil(v); }},
    {"EXP", [](double v, bool&) { return std::exp(v); }},
    {"INT", [](double v, bool&) { return std::trunc(v); }},
    {"FRAC", [](double v, bool&) { return v - std::trunc(v); }},
    {"NEG", [](double v, bool&) { return -v; }},
    {"SQ", [](double v, bool&) { return v * v; }},
    {"LN",
     [](double v, bool& ok) {
         ok = v > 0;
         return std::log(v);
     }},
};

} // namespace

void ExprReader::SkipBlanks() {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}

bool ExprReader::Eat(char c) {
    SkipBlanks();
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool ExprReader::EatWord(std::string_view w) {
    SkipBlanks();
    if (text.substr(pos, w.size()) != w) return false;
    pos += w.size();
    return true;
}

double ExprReader::Fail(ExprError e) {
    if (error == ExprError::None) error = e;
    pos = text.size(); // nothing after an error is read as part of the value
    return 0.0;
}

double ExprReader::Expression() {
    if (++depth_ > kMaxExprDepth) return Fail(ExprError::TooDeep);
    double v = Product();
    while (error == ExprError::None) {
        if (Eat('+'))
            v += Product();
        else if (Eat('-'))
            v -= Product();
        else
            break;
    }
    --depth_;
    if (error == ExprError::None && !(std::fabs(v) < kMaxExprValue)) return Fail(ExprError::OutOfRange);
    return v;
}

double ExprReader::Relation() {
    // Comparisons bind weaker than sums, the logical words weaker still; both give 1 or 0.
    auto compare = [this]() {
        double v = Expression();
        while (error == ExprError::None) {
            SkipBlanks();
            const std::string_view op = text.substr(pos, 2);
            if (op != "EQ" && op != "NE" && op != "GT" && op != "GE" && op != "LT" && op != "LE") break;
            pos += 2;
            const double r = Expression();
            const bool t = op == "EQ"   ? v == r
                           : op == "NE" ? v != r
                           : op == "GT" ? v > r
                           : op == "GE" ? v >= r
                           : op == "LT" ? v < r
                                        : v <= r;
            v = t ? 1 : 0;
        }
        return v;
    };
    double v = compare();
    while (error == ExprError::None) {
        if (EatWord("AND"))
            v = (v != 0) & (compare() != 0) ? 1 : 0;
        else if (EatWord("OR"))
            v = (v != 0) | (compare() != 0) ? 1 : 0;
        else if (EatWord("XOR"))
            v = (v != 0) != (compare() != 0) ? 1 : 0;
        else
            break;
    }
    return v;
}

double ExprReader::Product() {
    double v = Power();
    while (error == ExprError::None) {
        SkipBlanks();
        if (text.substr(pos, 2) == "**") break; // a power belongs to Power
        double r;
        if (Eat('*')) {
            v *= Power();
        } else if (Eat('/') || EatWord("DIV")) {
            r = Power();
            if (r == 0) return Fail(ExprError::DivByZero);
            v /= r;
        } else if (EatWord("MOD")) {
            r = Power();
            if (r == 0) return Fail(ExprError::DivByZero);
            v = std::fmod(v, r);
            if (v < 0) v += std::fabs(r);
        } else {
            break;
        }
    }
    return v;
}

double ExprReader::Power() {
    double v = Value();
    if (error == ExprError::None && EatWord("**")) {
        const double e = Value();
        v = std::pow(v, e);
        if (!std::isfinite(v)) return Fail(ExprError::Domain);
    }
    return v;
}

double ExprReader::Number() {
    const std::size_t start = pos;
    while (pos < text.size() && (IsDigitChar(text[pos]) || text[pos] == '.'))
        ++pos;
    if (pos == start) return Fail(ExprError::Syntax);
    return LeadingReal(text.substr(start, pos - start));
}

bool ExprReader::Reference(int& number, std::string& name) {
    number = -1;
    name.clear();
    SkipBlanks();
    if (prefix == '#') {
        if (Eat('<')) {
            const std::size_t end = text.find('>', pos);
            if (end == std::string_view::npos) return Fail(ExprError::Unbalanced), false;
            for (char c : text.substr(pos, end - pos))
                if (c != ' ' && c != '\t') name += c;
            pos = end + 1;
            if (name.empty() || name.size() > ParamTable::kMaxNameLength)
                return Fail(ExprError::OutOfRange), false;
            return true;
        }
        double n;
        if (pos < text.size() && (text[pos] == '[' || text[pos] == '#')) {
            n = Value(); // #[expr], ##1
        } else {
            n = Number();
        }
        if (error != ExprError::None) return false;
        if (!(n >= 1 && n <= ParamTable::kMaxNumber)) return Fail(ExprError::OutOfRange), false;
        number = static_cast<int>(n);
        return true;
    }
    // Heidenhain: the Q is eaten by the caller; QL and QR follow as L and R.
    int base = 0, limit = 1999;
    if (pos < text.size() && text[pos] == 'L') {
        base = 2000;
        limit = 499;
        ++pos;
    } else if (pos < text.size() && text[pos] == 'R') {
        base = 2500;
        limit = 499;
        ++pos;
    }
    const double n = Number();
    if (error != ExprError::None) return false;
    if (!(n >= 0 && n <= limit) || n != std::floor(n)) return Fail(ExprError::OutOfRange), false;
    number = base + static_cast<int>(n);
    return true;
}

double ExprReader::Lookup(int number, const std::string& name) {
    double v;
    const bool found = name.empty() ? params.Get(number, v) : params.Get(name, v);
    return found ? v : Fail(ExprError::Undefined);
}

double ExprReader::Value() {
    if (++depth_ > kMaxExprDepth) return Fail(ExprError::TooDeep);
    const char open = prefix == '#' ? '[' : '(';
    const char close = prefix == '#' ? ']' : ')';
    SkipBlanks();
    double v = 0;
    if (pos >= text.size()) {
        v = Fail(ExprError::Syntax);
    } else if (Eat('-')) {
        v = -Value();
    } else if (Eat('+')) {
        v = Value();
    } else if (Eat(open)) {
        v = prefix == '#' ? Relation() : Expression();
        if (error == ExprError::None && !Eat(close)) v = Fail(ExprError::Unbalanced);
    } else if (text[pos] == close) {
        v = Fail(ExprError::Unbalanced);
    } else if (Eat(prefix)) {
        int number;
        std::string name;
        if (Reference(number, name)) v = Lookup(number, name);
    } else if (IsDigitChar(text[pos]) || text[pos] == '.') {
        v = Number();
    } else {
        const Function* fn = nullptr;
        for (const Function& f : kFunctions)
            if (text.substr(pos, f.name.size()) == f.name) {
                // SIN before ASIN cannot match: ASIN starts with A. ATAN is not in the table.
                fn = &f;
                break;
            }
        if (text.substr(pos, 4) == "ATAN") {
            // ATAN[y]/[x] and ATAN[y,x]: the angle of the point (x, y) in degrees; ATAN[v] alone is atan v.
            pos += 4;
            if (!Eat(open)) return Fail(ExprError::Syntax);
            const double y = Expression();
            double x = 1;
            bool two = false;
            if (error == ExprError::None && Eat(',')) {
                x = Expression();
                two = true;
            }
            if (error == ExprError::None && !Eat(close)) return Fail(ExprError::Unbalanced);
            const std::size_t save = pos;
            if (!two && Eat('/') && Eat(open)) {
                x = Expression();
                two = true;
                if (error == ExprError::None && !Eat(close)) return Fail(ExprError::Unbalanced);
            } else if (!two) {
                pos = save;
            }
            v = two ? std::atan2(y, x) / kDegree : std::atan(y) / kDegree;
        } else if (fn) {
            pos += fn->name.size();
            // Heidenhain writes SIN Q1 or SIN(Q1); DIN always brackets the argument.
            const double arg = prefix == '#' ? (Eat(open) ? Expression() : Fail(ExprError::Syntax)) : Value();
            if (prefix == '#' && error == ExprError::None && !Eat(close)) return Fail(ExprError::Unbalanced);
            bool ok = true;
            v = fn->apply(arg, ok);
            if (error == ExprError::None && (!ok || !std::isfinite(v))) v = Fail(ExprError::Domain);
        } else {
            v = Fail(ExprError::Syntax);
        }
    }
    --depth_;
    if (error != ExprError::None) return 0.0;
    if (!std::isfinite(v) || !(std::fabs(v) < kMaxExprValue)) return Fail(ExprError::OutOfRange);
    return v;
}

std::string ExprNumberText(double v) {
    // "%.6f" without trailing zeros; notes of a large program format many of these.
    char buf[340]; // 309 integer digits at most, sign, point and six decimals
    std::string_view s;
    // Below 1e9 the millionths fit an integer exactly; the fused product tells whether the value lies
    // clear of a tie between two of them, and then their nearest is what "%.6f" prints.
    const double scaled = std::nearbyint(v * 1e6);
    if (std::fabs(v) < 1e9 && std::fabs(std::fma(v, 1e6, -scaled)) < 0.4999) {
        auto q = static_cast<std::uint64_t>(std::fabs(scaled));
        char* e = buf + sizeof buf;
        char* p = e;
        for (int k = 0; k < 6; ++k, q /= 10)
            *--p = static_cast<char>('0' + q % 10);
        *--p = '.';
        do {
            *--p = static_cast<char>('0' + q % 10);
            q /= 10;
        } while (q);
        if (std::signbit(v)) *--p = '-';
        s = std::string_view(p, static_cast<std::size_t>(e - p));
    } else {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
        s = std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
    }
    while (!s.empty() && s.back() == '0')
        s.remove_suffix(1);
    if (!s.empty() && s.back() == '.') s.remove_suffix(1);
    if (s == "-0") return "0";
    return std::string(s);
}

} // namespace kavrion
