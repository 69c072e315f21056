#pragma once
// Parameters and bracket expressions of the DIN/ISO and Heidenhain readers: `#1 = [#2 * 2]`,
// `X[#<scale> * 1.5]`, `Q1 = Q2 / 3`. The evaluator works on one line (at most 255 characters), so its
// time and stack are bounded by the line; the table is bounded by the numbers and names it accepts.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavrion {

// The values a program has assigned, in program order. Numbered parameters 0..kMaxNumber, named ones
// up to kMaxNames names of at most kMaxNameLength characters.
class ParamTable {
  public:
    static constexpr int kMaxNumber = 9999;
    static constexpr std::size_t kMaxNames = 4096;
    static constexpr std::size_t kMaxNameLength = 64;

    // False when the parameter has never been assigned.
    bool Get(int number, double& out) const;
    bool Get(std::string_view name, double& out) const;
    // False when the number or name is out of range (or the name table is full).
    bool Set(int number, double value);
    bool Set(std::string_view name, double value);
    // Counts the assignments that changed a value or defined a parameter: equal counts mean equal tables.
    std::uint64_t Changes() const { return changes_; }

  private:
    std::vector<double> values_;
    std::vector<std::uint8_t> defined_;
    std::map<std::string, double, std::less<>> named_;
    std::uint64_t changes_ = 0;
};

// What an expression could not be evaluated for; None when it was.
enum class ExprError {
    None,
    Syntax,     // not an expression, or text left inside the brackets
    Unbalanced, // a bracket without its partner
    DivByZero,  // division or MOD by zero
    Undefined,  // a parameter that was never assigned
    OutOfRange, // parameter number or name out of range, or a result too large for a coordinate
    TooDeep,    // nesting beyond kMaxExprDepth
    Domain,     // SQRT of a negative number and the like
};

constexpr int kMaxExprDepth = 32;
// Results at or beyond this magnitude are no coordinate, feed or speed of any machine.
constexpr double kMaxExprValue = 1e9;

// German text of an error, for the program's notes.
const char* ExprErrorText(ExprError e);

// Reads expressions from upper-case text. `prefix` selects the parameter syntax: '#' for DIN/ISO
// (#1, #<NAME>, #[expr], ##1; numbers from 1), 'Q' for Heidenhain (Q0..Q1999, QL0..QL499 and
// QR0..QR499, kept apart in the table as 0.., 2000.. and 2500..).
struct ExprReader {
    ExprReader(std::string_view t, std::size_t p, const ParamTable& table, char syntax)
        : text(t), pos(p), params(table), prefix(syntax) {}

    std::string_view text;
    std::size_t pos = 0;
    const ParamTable& params;
    char prefix = '#';
    ExprError error = ExprError::None;

    // A full expression (sums of products) from pos; pos ends after it, blanks skipped.
    double Expression();
    // Comparisons (EQ NE GT GE LT LE) and logical words (AND OR XOR) over expressions: 1 true, 0 false.
    // Read inside brackets of the '#' syntax ("[#1 LT 5 AND #2 EQ 0]").
    double Relation();
    // A single value: sign, number, [expr], parameter or function (the value of an address word).
    double Value();
    // A parameter reference at pos (after the prefix character(s)): its number (>= 1) or name.
    // Returns false on error (error set).
    bool Reference(int& number, std::string& name);

  private:
    int depth_ = 0;
    void SkipBlanks();
    bool Eat(char c);
    bool EatWord(std::string_view w);
    double Fail(ExprError e);
    double Product();
    double Power();
    double Number();
    double Lookup(int number, const std::string& name);
};

// Fixed-point text of a value for a word ("12.5", "-0.000125"), never an exponent.
std::string ExprNumberText(double v);

} // namespace kavrion
