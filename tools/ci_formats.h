// kavrion-check --junit and --sarif: the check's result in the forms CI systems show beside a change
// (test results, code-scanning annotations). Each checked setup gives one CheckOutcome; the documents
// are put together from the outcomes of every setup of one call, which may come from other processes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrion {

struct Session;

struct CheckOutcome {
    std::string input; // setup file or project as named on the command line
    int status = 2;    // the exit status of its check
    std::size_t errors = 0, notes = 0;
    // Why the input could not be checked (status 2); empty for a generic text.
    std::string failure;
    // JUnit: the suite's <testcase> elements and their counts; empty when nothing was checked.
    std::string junitCases;
    int tests = 0, failures = 0, skipped = 0;
    // SARIF: the run's result objects, separated by commas.
    std::string sarifResults;
};

// The outcome's counts and fragments from a checked session (error list and notes current).
// `strict`: notes fail the check, as with --strict.
void DescribeCheck(const Session& s, bool strict, CheckOutcome& out);

// JUnit XML: one <testsuite> per outcome, in the given order.
std::string JUnitDocument(const std::vector<CheckOutcome>& outcomes);
// SARIF 2.1.0: one run whose results are those of every outcome. `workingDir` (absolute) is the
// base of relative program paths.
std::string SarifDocument(const std::vector<CheckOutcome>& outcomes, const std::string& workingDir);

// The documents written through the save helper (a failed write keeps the old file).
bool WriteJUnit(const std::string& path, const std::vector<CheckOutcome>& outcomes);
bool WriteSarif(const std::string& path, const std::vector<CheckOutcome>& outcomes);

// An outcome as bytes and back, to hand it from a child process to its parent.
std::string EncodeOutcome(const CheckOutcome& o);
std::optional<CheckOutcome> DecodeOutcome(std::string_view bytes);

// Text for XML content and attribute values: & < > " ' escaped, characters XML 1.0 does not allow
// replaced by U+FFFD, anything not UTF-8 read as code page 1252.
std::string XmlEscape(std::string_view text);
// A file path as a URI reference: a relative path stays relative, an absolute one becomes a file
// URI; bytes outside the unreserved set and "/" are percent-encoded.
std::string PathUri(std::string_view path);

} // namespace kavrion
