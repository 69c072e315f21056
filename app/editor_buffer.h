#pragma once
// The editor's text as lines, with undo. One store of UTF-16 characters and, per line, where its
// characters stand: a program of a million lines is built in one pass over its text, with no object per
// line. An edit appends the changed lines' new characters to the store and moves line entries, never the
// whole text; the store is compacted when dead characters outweigh the live ones. Every line keeps the
// ending it was read with (CR LF, LF or CR), so that lines nobody touched are written back as they came.

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor_text.h"

namespace kavrion {

// A place in the text: line and column (UTF-16 units), both from 0.
struct TextPos {
    std::size_t line = 0;
    std::size_t col = 0;
    auto operator<=>(const TextPos&) const = default;
};

class EditorBuffer {
  public:
    EditorBuffer();

    // The whole text; CR LF, LF and lone CR each end a line and are kept as that line's ending (a final
    // one leaves an empty last line). Lines the user breaks get `newLines`. Forgets undo and redo and
    // clears the modified flag.
    void SetText(std::u16string text, LineEnding newLines = LineEnding::Lf);
    // Lines separated by '\n', as the view and the search see them.
    std::u16string Text() const;
    // Every line with its own ending: the text to write back.
    std::u16string TextWithEndings() const;

    std::size_t LineCount() const { return lines_.size(); }
    std::u16string_view Line(std::size_t i) const {
        return std::u16string_view(store_).substr(lines_[i].off, lines_[i].len);
    }
    // The longest line's length; kept up to date as lines grow, recomputed by SetText.
    std::size_t LongestLine() const { return longest_; }
    // Characters including the '\n' between lines.
    std::size_t Length() const { return live_ + lines_.size() - 1; }

    // The nearest valid place.
    TextPos Clamp(TextPos p) const;
    std::size_t Offset(TextPos p) const;
    TextPos PosAt(std::size_t offset) const;
    // The characters from a to b (a <= b), '\n' between lines.
    std::u16string TextBetween(TextPos a, TextPos b) const;
    // Where text ends when it is put in at `at`.
    static TextPos EndOf(TextPos at, std::u16string_view text);

    // Replaces the characters from a to b by text ('\n' makes lines, ending as `newLines`) as one undo
    // step and returns the end of the new text. `typing` merges the step with the one before when that
    // was typing just before it, so undo takes back a typed word, not a character.
    TextPos Replace(TextPos a, TextPos b, std::u16string_view text, bool typing = false);
    // The whole text replaced by text ('\n' between lines) as one undo step. Line endings stay where
    // the lines stay: all of them when the line count is the same, else those of the unchanged lines at
    // the start and the end.
    void ReplaceAll(std::u16string_view text);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Takes back (puts back) the last step; the range it touched is selected as [*from, *to].
    bool Undo(TextPos* from, TextPos* to);
    bool Redo(TextPos* from, TextPos* to);

    // Modified: the text differs from the last SetText / SetModified(false) by the undo history; an undo
    // back to that point clears it again.
    bool Modified() const { return forcedModified_ || undo_.size() != clean_; }
    void SetModified(bool modified);

  private:
    struct Span {
        std::size_t off;
        std::size_t len;
        LineEnding eol; // after the line; none after the last one
    };
    // A step keeps the endings of the line breaks it took out and put in, so an undo puts them back.
    struct Step {
        TextPos at;
        std::u16string removed;
        std::u16string inserted;
        std::vector<LineEnding> removedEols;
        std::vector<LineEnding> insertedEols;
        bool typing;
    };
    TextPos Apply(TextPos a, TextPos b, std::u16string inserted, std::vector<LineEnding> insertedEols,
                  bool typing);
    // eols: the ending of each '\n' in text, in order.
    TextPos ReplaceRaw(TextPos a, TextPos b, std::u16string_view text, const std::vector<LineEnding>& eols);
    std::u16string Between(TextPos a, TextPos b, std::vector<LineEnding>* eols) const;
    void Compact();

    std::u16string store_;
    std::vector<Span> lines_;
    std::size_t live_ = 0; // characters in lines, without the '\n' between them
    std::size_t longest_ = 0;
    LineEnding newLines_ = LineEnding::Lf;
    std::vector<Step> undo_, redo_;
    std::size_t clean_ = 0; // undo depth of the unmodified text; npos when no longer reachable
    bool forcedModified_ = false;
};

} // namespace kavrion
