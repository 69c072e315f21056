// kavrion-check run --report: the check's result as one self-contained HTML page for people (the
// programmer who fixes a line, the foreman who wants to see the part): head line with the verdict,
// pictures of the part, the error list with listing excerpts, information and times per tool, the
// optimisation's removal-rate chart as SVG and the readers' notes. German throughout; no scripts,
// nothing fetched from elsewhere; printable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/design.h"
#include "nc/program.h"

namespace kavrion {

struct Session;

// A note kind as the report and the CI outputs name it.
const char* NoteKindText(NoteKind k);

// One picture of the report: its caption and the PNG file's bytes.
struct ReportPicture {
    std::string caption;
    std::string png;
};

// Listing excerpts are written for this many error lines; the table lists every one.
constexpr std::size_t kReportExcerpts = 1000;
// Program lines before and after the error line in an excerpt.
constexpr int kReportExcerptContext = 3;
// Size of each picture in pixels.
constexpr int kReportPictureWidth = 640, kReportPictureHeight = 480;

// Text for HTML content and attribute values: & < > " ' escaped, control characters other than tab
// replaced by U+FFFD (they are not allowed in HTML), anything not UTF-8 read as code page 1252.
std::string HtmlEscape(std::string_view text);

// The PNG bytes of an RGB picture (width × height × 3 bytes, top row first); empty on failure.
std::string EncodePng(const unsigned char* rgb, int width, int height);

// The pictures of the report, drawn off screen from the session's library instance: the machined
// part from the isometric, top and front views, then the stock before machining. Leaves the
// instance showing the stock (the part is reloaded) with the session's viewer flags. Empty when no
// off-screen drawing is available.
std::vector<ReportPicture> RenderReportPictures(Session& s);

// The whole page. `setupPath` names the setup file in the head. The session's error list,
// information and times must be current (RefreshErrorList, RefreshInformation, RefreshTimes);
// they are as they were afterwards.
// `design`: the comparison with the design model, taken before the pictures reloaded the stock (none
// when null or not valid).
std::string ReportHtml(Session& s, const std::string& setupPath, const std::vector<ReportPicture>& pictures,
                       const DesignComparison* design = nullptr);

// Pictures, page, and the file written atomically (an old file stays whole when writing fails).
// 0, or 2 with a message for the error stream.
int WriteReport(Session& s, const std::string& setupPath, const std::string& htmlPath, std::string& message);

} // namespace kavrion
