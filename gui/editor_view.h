#pragma once
// The editor's text view: lines in an EditorBuffer, laid out on a fixed grid (one line height, one
// character width of the monospace font) so that only the visible lines are ever measured, coloured or
// painted. Opening a program of a million lines costs one pass over its text. Line numbers stand in a
// margin on the left; the usual keys, the mouse (with a context menu and the middle button's paste of
// the primary selection), the clipboard, undo and redo edit the text, and an
// accessible interface offers it to assistive tools as an editable text.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <vector>

#include "app/editor_buffer.h"
#include "app/editor_text.h"

namespace kavrion::gui {

class NcTextEdit : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit NcTextEdit(QWidget* parent);

    // The whole text; CR LF, LF and CR end lines and stay as each line's ending, lines the user makes end
    // with newLines. Forgets undo and clears the modified flag.
    void SetText(std::u16string text, LineEnding newLines = LineEnding::Lf);
    // Lines separated by '\n'.
    QString Text() const;
    const EditorBuffer& Buffer() const { return buf_; }
    int LineCount() const { return int(buf_.LineCount()); }
    QString LineText(int line) const;
    void SetFileType(int fileType);
    // The colour runs of a line as painted.
    std::vector<ColourRun> LineColours(int line) const;

    TextPos Caret() const { return caret_; }
    TextPos Anchor() const { return anchor_; }
    int CaretLine() const { return int(caret_.line); }
    bool HasSelection() const { return anchor_ != caret_; }
    QString SelectedText() const;
    // Offset (characters, '\n' counted) of the selection's start, or of the caret.
    std::size_t SelectionStartOffset() const;
    // Moves the caret; with keepAnchor the selection grows to it. Scrolls it into view.
    void SetCaret(TextPos p, bool keepAnchor = false);
    // Selects characters [from, to) by offset and scrolls them into view.
    void Select(std::size_t from, std::size_t to);
    // The caret at the start of the line, the line in the middle of the view.
    void GoToLine(std::size_t line);
    int FirstVisibleLine() const;
    int VisibleLines() const;

    // Editing as the user does it; every one is one undo step.
    void InsertText(const QString& text, bool typing = false);
    void DeleteSelection();
    // The whole text replaced in one undo step (line endings kept where the lines correspond); the caret
    // stays on its line where it can.
    void ReplaceAll(const QString& text);
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();

    bool Modified() const { return buf_.Modified(); }
    void SetModified(bool modified) { buf_.SetModified(modified); }

    int MarginWidth() const;
    // Viewport geometry of a text position (for the caret, accessibility and tests).
    QRect CharRect(TextPos p) const;
    TextPos PosAtPoint(QPoint viewportPoint) const;
    void PaintMargin(QPaintEvent* e, QWidget* margin);

  signals:
    void TextChanged();

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    bool OwnsKey(const QKeyEvent* e) const;
    void Edited(TextPos caret);
    void CaretMoved();
    void UpdateScrollBars();
    void EnsureCaretVisible();
    void UpdateGeometry();
    std::size_t CellOf(TextPos p) const;
    std::size_t ColAtCell(std::size_t line, double cell) const;
    TextPos WordLeft(TextPos p) const;
    TextPos WordRight(TextPos p) const;
    void MoveVertically(long long lines, bool keepAnchor);
    // The selection becomes the X primary selection, which a middle click pastes elsewhere.
    void OfferSelection();

    EditorBuffer buf_;
    TextPos caret_, anchor_;
    std::size_t wantedCell_ = 0; // the column Up and Down keep to
    int fileType_ = 1;
    QWidget* margin_;
    int lineHeight_ = 1;
    double charWidth_ = 1;
    int ascent_ = 0;
    bool caretOn_ = true;
    bool dragging_ = false;
    int dragScroll_ = 0; // -1 or 1 while a selecting drag is held above or below the text
    int dragX_ = 0;
    QBasicTimer blink_;
    QBasicTimer dragTimer_;
};

} // namespace kavrion::gui
