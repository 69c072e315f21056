/*
 * Keeps the editor's lines as spans into one append-only UTF-16 store and records each edit as an
 * undo step. SetText splits the text at CR LF, LF and lone CR into spans. Replace and ReplaceAll
 * hand Apply a range and its new text; Apply records what was removed and what was put in, with
 * the ending of every line break, then calls ReplaceRaw, which appends the new characters and
 * rewrites the spans. Undo and Redo call ReplaceRaw with a step's two halves swapped. Public entry
 * points clamp positions first, since ReplaceRaw and Between assume a valid, ordered range.
 */
#include "app/editor_buffer.h"

#include <algorithm>

namespace kavrion {

namespace {
// Value of clean_ once the clean text can no longer be reached by undo or redo; the largest
// size_t, which no undo depth equals.
constexpr std::size_t kNoClean = static_cast<std::size_t>(-1);

// Length of the line break at t[i] (CR LF 2, lone CR or LF 1) and its kind; 0 for none.
std::size_t BreakAt(std::u16string_view t, std::size_t i, LineEnding* eol) {
    // Needs i < t.size(); eol is written only when a break is found, so a return of 0 leaves it as
    // it was.
    if (t[i] == u'\n') {
        *eol = LineEnding::Lf;
        return 1;
    }
    if (t[i] != u'\r') return 0;
    // CR followed by LF is one break of two characters; a CR at the very end, or before any other
    // character, is a lone CR.
    if (i + 1 < t.size() && t[i + 1] == u'\n') {
        *eol = LineEnding::CrLf;
        return 2;
    }
    *eol = LineEnding::Cr;
    return 1;
}

// Characters written after a line with the given ending; CR LF is the default case.
std::u16string_view EndingChars(LineEnding eol) {
    switch (eol) {
    case LineEnding::Lf:
        return u"\n";
    case LineEnding::Cr:
        return u"\r";
    default:
        return u"\r\n";
    }
}

} // namespace

// Starts with one empty line because Clamp, PosAt and Length rely on lines_ never being empty.
EditorBuffer::EditorBuffer() {
    lines_.push_back({0, 0, LineEnding::Lf});
}

void EditorBuffer::SetText(std::u16string text, LineEnding newLines) {
    store_ = std::move(text);
    newLines_ = newLines;
    lines_.clear();
    lines_.reserve(store_.size() / 24 + 1);
    longest_ = 0;
    live_ = 0;
    std::size_t start = 0;
    const std::u16string_view t(store_);
    const std::size_t n = t.size();
    LineEnding eol = LineEnding::Lf;
    // Each break closes the line before it with that break's kind; for "a\r\nb" the loop pushes
    // {0, 1, CrLf} and skips both characters, so the next line starts at 3.
    for (std::size_t i = 0; i < n;) {
        const char16_t c = t[i];
        if (c != u'\n' && c != u'\r') {
            ++i;
            continue;
        }
        const std::size_t len = BreakAt(t, i, &eol);
        lines_.push_back({start, i - start, eol});
        longest_ = std::max(longest_, i - start);
        live_ += i - start;
        i += len;
        start = i;
    }
    // The last line has no break after it, and TextWithEndings never writes its ending, so it is
    // tagged newLines; a text ending in a break gives an empty last line here.
    lines_.push_back({start, n - start, newLines});
    longest_ = std::max(longest_, n - start);
    live_ += n - start;
    // A new text starts a new history: nothing to undo or redo, and the clean point is depth 0.
    undo_.clear();
    redo_.clear();
    clean_ = 0;
    forcedModified_ = false;
}

// Joins lines with '\n' whatever their endings, so each break counts as one character, as in
// Offset and PosAt.
std::u16string EditorBuffer::Text() const {
    std::u16string out;
    out.reserve(Length());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += u'\n';
        out.append(Line(i));
    }
    return out;
}

std::u16string EditorBuffer::TextWithEndings() const {
    std::u16string out;
    out.reserve(Length() + lines_.size());
    // The ending written after the line before the previous one; CrLf at first, so the rule below
    // cannot fire before two breaks are written.
    LineEnding written = LineEnding::CrLf;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) {
            // For lines "a", "" and "b" with endings Cr and Lf, "a\r\nb" would read back as two
            // lines, so "a\r\rb" is written.
            LineEnding eol = lines_[i - 1].eol;
            // CR and then LF would read back as one CR LF: an empty line after a CR ends with CR too.
            if (eol == LineEnding::Lf && i >= 2 && lines_[i - 1].len == 0 && written == LineEnding::Cr)
                eol = LineEnding::Cr;
            out.append(EndingChars(eol));
            written = eol;
        }
        out.append(Line(i));
    }
    return out;
}

// A line past the end goes to the end of the last line; a column past a line's end goes to that
// line's end.
TextPos EditorBuffer::Clamp(TextPos p) const {
    if (p.line >= lines_.size()) return {lines_.size() - 1, lines_.back().len};
    p.col = std::min(p.col, lines_[p.line].len);
    return p;
}

// Adds each earlier line's length plus one for its '\n': with lines of 3 and 5 characters, {1, 2}
// is 3 + 1 + 2 = 6. Linear in the line number.
std::size_t EditorBuffer::Offset(TextPos p) const {
    p = Clamp(p);
    std::size_t off = 0;
    for (std::size_t i = 0; i < p.line; ++i)
        off += lines_[i].len + 1;
    return off + p.col;
}

TextPos EditorBuffer::PosAt(std::size_t offset) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (offset <= lines_[i].len) return {i, offset};
        offset -= lines_[i].len + 1;
    }
    return {lines_.size() - 1, lines_.back().len};
}

std::u16string EditorBuffer::TextBetween(TextPos a, TextPos b) const {
    a = Clamp(a);
    b = Clamp(b);
    if (b < a) std::swap(a, b);
    return Between(a, b, nullptr);
}

// Needs a clamped a <= b. Each line joined adds a '\n' and, when eols is given, the ending of the
// line before it, so eols gets one entry per '\n' in the result.
std::u16string EditorBuffer::Between(TextPos a, TextPos b, std::vector<LineEnding>* eols) const {
    if (a.line == b.line) return std::u16string(Line(a.line).substr(a.col, b.col - a.col));
    std::u16string out(Line(a.line).substr(a.col));
    for (std::size_t i = a.line + 1; i <= b.line; ++i) {
        out += u'\n';
        if (eols) eols->push_back(lines_[i - 1].eol);
        out.append(i == b.line ? Line(i).substr(0, b.col) : Line(i));
    }
    return out;
}

// Only '\n' breaks lines: at {2, 4}, "ab\ncd\ne" has its last '\n' at 5 of 7 characters and two
// breaks, giving {4, 1}; text without '\n' only moves the column.
TextPos EditorBuffer::EndOf(TextPos at, std::u16string_view text) {
    const std::size_t lastBreak = text.rfind(u'\n');
    if (lastBreak == std::u16string_view::npos) return {at.line, at.col + text.size()};
    const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
    return {at.line + breaks, text.size() - lastBreak - 1};
}

// Needs a clamped a <= b. The lines that replace a.line..b.line are built from the head of line a,
// text and the tail of line b, split at '\n'.
TextPos EditorBuffer::ReplaceRaw(TextPos a, TextPos b, std::u16string_view text,
                                 const std::vector<LineEnding>& eols) {
    // The new lines' characters are assembled before the store grows: text may point into it.
    const std::u16string_view first = Line(a.line), last = Line(b.line);
    std::u16string added;
    added.reserve(a.col + text.size() + (last.size() - b.col));
    added.append(first.substr(0, a.col));
    added.append(text);
    added.append(last.substr(b.col));

    // New spans point past the current end of the store, where added is appended; break k takes
    // eols[k], or newLines_ if eols is shorter.
    std::vector<Span> spans;
    const std::size_t base = store_.size();
    std::size_t start = 0, breaks = 0;
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (added[i] != u'\n') continue;
        spans.push_back({base + start, i - start, breaks < eols.size() ? eols[breaks] : newLines_});
        ++breaks;
        // longest_ only grows here; a longest line that is shortened or removed leaves it as it
        // was until SetText.
        longest_ = std::max(longest_, i - start);
        start = i + 1;
    }
    // The last new line ends as the last replaced line did.
    spans.push_back({base + start, added.size() - start, lines_[b.line].eol});
    longest_ = std::max(longest_, added.size() - start);
    // The replaced lines' characters stay in the store as dead ones; live_ counts only characters
    // that lines point to.
    for (std::size_t i = a.line; i <= b.line; ++i)
        live_ -= lines_[i].len;
    for (const Span& s : spans)
        live_ += s.len;
    store_.append(added);

    // Spans of the replaced lines are overwritten in place, and then the surplus is inserted or
    // the shortfall erased, so lines after b only shift in the vector.
    const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(a.line);
    const std::size_t replaced = b.line - a.line + 1;
    const std::size_t common = std::min(replaced, spans.size());
    std::copy_n(spans.begin(), common, from);
    if (spans.size() > replaced)
        lines_.insert(from + static_cast<std::ptrdiff_t>(common),
                      spans.begin() + static_cast<std::ptrdiff_t>(common), spans.end());
    else if (replaced > spans.size())
        lines_.erase(from + static_cast<std::ptrdiff_t>(common),
                     from + static_cast<std::ptrdiff_t>(replaced));

    // Compacts once the store exceeds twice the live characters plus 65536: with 10000 live
    // characters, at more than 85536.
    if (store_.size() > 2 * live_ + 65536) Compact();
    return EndOf(a, text);
}

// Copies each line's characters in line order into a new store and rebases its offset; afterwards
// the store holds no dead characters and its size equals live_.
void EditorBuffer::Compact() {
    std::u16string packed;
    packed.reserve(live_);
    for (Span& s : lines_) {
        const std::size_t off = packed.size();
        packed.append(store_, s.off, s.len);
        s.off = off;
    }
    store_ = std::move(packed);
}

// An empty insertion over an empty range makes no undo step. Every '\n' of the new text gets the
// buffer's newLines_ ending.
TextPos EditorBuffer::Replace(TextPos a, TextPos b, std::u16string_view text, bool typing) {
    a = Clamp(a);
    b = Clamp(b);
    if (b < a) std::swap(a, b);
    if (a == b && text.empty()) return a;
    // Copied before the change: text may point into the store.
    std::u16string inserted(text);
    const auto breaks = static_cast<std::size_t>(std::count(inserted.begin(), inserted.end(), u'\n'));
    return Apply(a, b, std::move(inserted), std::vector<LineEnding>(breaks, newLines_), typing);
}

void EditorBuffer::ReplaceAll(std::u16string_view text) {
    std::vector<std::u16string_view> fresh;
    for (std::size_t start = 0;;) {
        const std::size_t br = text.find(u'\n', start);
        fresh.push_back(text.substr(start, br == std::u16string_view::npos ? br : br - start));
        if (br == std::u16string_view::npos) break;
        start = br + 1;
    }
    // head counts equal leading lines and tail equal trailing lines not already in head, so the
    // two never overlap.
    const std::size_t oldCount = lines_.size(), newCount = fresh.size();
    std::size_t head = 0, tail = 0;
    while (head < std::min(oldCount, newCount) && Line(head) == fresh[head])
        ++head;
    while (tail < std::min(oldCount, newCount) - head &&
           Line(oldCount - 1 - tail) == fresh[newCount - 1 - tail])
        ++tail;
    // The ending after new line k: the old line's where the lines correspond.
    std::vector<LineEnding> eols(newCount - 1, newLines_);
    for (std::size_t k = 0; k + 1 < newCount; ++k) {
        if (oldCount == newCount || k < head)
            eols[k] = lines_[k].eol;
        else if (k >= newCount - tail)
            eols[k] = lines_[k + oldCount - newCount].eol;
    }
    // The range runs from the start of the text to the end of its last line, so the whole
    // replacement is one step; the last new line keeps the last old line's ending through
    // ReplaceRaw.
    Apply({0, 0}, Clamp({oldCount, 0}), std::u16string(text), std::move(eols), false);
}

// The removed text and its endings are read before ReplaceRaw rewrites the lines they come from.
TextPos EditorBuffer::Apply(TextPos a, TextPos b, std::u16string inserted,
                            std::vector<LineEnding> insertedEols, bool typing) {
    std::vector<LineEnding> removedEols;
    std::u16string removed = Between(a, b, &removedEols);
    const TextPos end = ReplaceRaw(a, b, inserted, insertedEols);

    if (clean_ != kNoClean && clean_ > undo_.size()) clean_ = kNoClean; // the clean text was undone away
    redo_.clear();
    Step* last = undo_.empty() ? nullptr : &undo_.back();
    // Typing merges only into a typing step whose insertion ends exactly at a, with nothing
    // removed now and no '\n' typed, so insertedEols stays right: "a" at {0, 0} and then "b" at
    // {0, 1} become one step "ab". The depth check keeps the clean point, since merging into it
    // would change the text while Modified stayed false.
    const bool merge = typing && last && last->typing && removed.empty() && undo_.size() != clean_ &&
                       EndOf(last->at, last->inserted) == a && inserted.find(u'\n') == std::u16string::npos;
    if (merge)
        last->inserted += inserted;
    else
        undo_.push_back({a, std::move(removed), std::move(inserted), std::move(removedEols),
                         std::move(insertedEols), typing});
    return end;
}

// Takes out the step's inserted text, from at to where it ends, and puts back what it removed,
// with that text's line endings.
bool EditorBuffer::Undo(TextPos* from, TextPos* to) {
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    const TextPos end = ReplaceRaw(step.at, EndOf(step.at, step.inserted), step.removed, step.removedEols);
    if (from) *from = step.at;
    if (to) *to = end;
    redo_.push_back(std::move(step));
    return true;
}

// Takes out the step's removed text again and puts its inserted text back with its endings.
bool EditorBuffer::Redo(TextPos* from, TextPos* to) {
    if (redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    const TextPos end = ReplaceRaw(step.at, EndOf(step.at, step.removed), step.inserted, step.insertedEols);
    if (from) *from = step.at;
    if (to) *to = end;
    step.typing = false; // a redone step takes no more typing into it
    undo_.push_back(std::move(step));
    return true;
}

// False marks the current undo depth as clean; true only forces the flag and leaves the clean
// depth alone, so the text reads as modified until SetModified(false).
void EditorBuffer::SetModified(bool modified) {
    forcedModified_ = modified;
    if (!modified) clean_ = undo_.size();
}

} // namespace kavrion
