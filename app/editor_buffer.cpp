#include "app/editor_buffer.h"

#include <algorithm>

namespace kavrion {

namespace {
constexpr std::size_t kNoClean = static_cast<std::size_t>(-1);
}

EditorBuffer::EditorBuffer() {
    lines_.push_back({0, 0});
}

void EditorBuffer::SetText(std::u16string text) {
    store_ = std::move(text);
    lines_.clear();
    lines_.reserve(store_.size() / 24 + 1);
    longest_ = 0;
    std::size_t start = 0;
    const char16_t* p = store_.data();
    const std::size_t n = store_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != u'\n') continue;
        lines_.push_back({start, i - start});
        longest_ = std::max(longest_, i - start);
        start = i + 1;
    }
    lines_.push_back({start, n - start});
    longest_ = std::max(longest_, n - start);
    live_ = n - (lines_.size() - 1);
    undo_.clear();
    redo_.clear();
    clean_ = 0;
    forcedModified_ = false;
}

std::u16string EditorBuffer::Text() const {
    std::u16string out;
    out.reserve(Length());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += u'\n';
        out.append(Line(i));
    }
    return out;
}

TextPos EditorBuffer::Clamp(TextPos p) const {
    if (p.line >= lines_.size()) return {lines_.size() - 1, lines_.back().len};
    p.col = std::min(p.col, lines_[p.line].len);
    return p;
}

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
    if (a.line == b.line) return std::u16string(Line(a.line).substr(a.col, b.col - a.col));
    std::u16string out(Line(a.line).substr(a.col));
    for (std::size_t i = a.line + 1; i < b.line; ++i) {
        out += u'\n';
        out.append(Line(i));
    }
    out += u'\n';
    out.append(Line(b.line).substr(0, b.col));
    return out;
}

TextPos EditorBuffer::EndOf(TextPos at, std::u16string_view text) {
    const std::size_t lastBreak = text.rfind(u'\n');
    if (lastBreak == std::u16string_view::npos) return {at.line, at.col + text.size()};
    const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
    return {at.line + breaks, text.size() - lastBreak - 1};
}

TextPos EditorBuffer::ReplaceRaw(TextPos a, TextPos b, std::u16string_view text) {
    // The new lines' characters are assembled before the store grows: text may point into it.
    const std::u16string_view first = Line(a.line), last = Line(b.line);
    std::u16string added;
    added.reserve(a.col + text.size() + (last.size() - b.col));
    added.append(first.substr(0, a.col));
    added.append(text);
    added.append(last.substr(b.col));

    std::vector<Span> spans;
    const std::size_t base = store_.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= added.size(); ++i) {
        if (i < added.size() && added[i] != u'\n') continue;
        spans.push_back({base + start, i - start});
        longest_ = std::max(longest_, i - start);
        start = i + 1;
    }
    for (std::size_t i = a.line; i <= b.line; ++i)
        live_ -= lines_[i].len;
    for (const Span& s : spans)
        live_ += s.len;
    store_.append(added);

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

    if (store_.size() > 2 * live_ + 65536) Compact();
    return EndOf(a, text);
}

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

TextPos EditorBuffer::Replace(TextPos a, TextPos b, std::u16string_view text, bool typing) {
    a = Clamp(a);
    b = Clamp(b);
    if (b < a) std::swap(a, b);
    if (a == b && text.empty()) return a;
    std::u16string removed = TextBetween(a, b);
    // Copied before the change: text may point into the store.
    std::u16string inserted(text);
    const TextPos end = ReplaceRaw(a, b, inserted);

    if (clean_ != kNoClean && clean_ > undo_.size()) clean_ = kNoClean; // the clean text was undone away
    redo_.clear();
    Step* last = undo_.empty() ? nullptr : &undo_.back();
    const bool merge = typing && last && last->typing && removed.empty() && undo_.size() != clean_ &&
                       EndOf(last->at, last->inserted) == a && inserted.find(u'\n') == std::u16string::npos;
    if (merge)
        last->inserted += inserted;
    else
        undo_.push_back({a, std::move(removed), std::move(inserted), typing});
    return end;
}

bool EditorBuffer::Undo(TextPos* from, TextPos* to) {
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    const TextPos end = ReplaceRaw(step.at, EndOf(step.at, step.inserted), step.removed);
    if (from) *from = step.at;
    if (to) *to = end;
    redo_.push_back(std::move(step));
    return true;
}

bool EditorBuffer::Redo(TextPos* from, TextPos* to) {
    if (redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    const TextPos end = ReplaceRaw(step.at, EndOf(step.at, step.removed), step.inserted);
    if (from) *from = step.at;
    if (to) *to = end;
    step.typing = false; // a redone step takes no more typing into it
    undo_.push_back(std::move(step));
    return true;
}

void EditorBuffer::SetModified(bool modified) {
    forcedModified_ = modified;
    if (!modified) clean_ = undo_.size();
}

} // namespace kavrion
