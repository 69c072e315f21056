#pragma once
// Colours of an NC program in the editor: addresses, numbers, comments and (Heidenhain) words, for the
// three dialects. Only blocks near the visible part are coloured, so a program of a million lines opens
// at once; the editor asks for the rest as they scroll into view.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <functional>

namespace kavrion::gui {

class NcHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    explicit NcHighlighter(QTextDocument* doc);
    void SetFileType(int fileType);
    // Whether the block with this number should be coloured now (the editor's visible range).
    void SetWanted(std::function<bool(int)> wanted) { wanted_ = std::move(wanted); }
    // Colours blocks first..last that are not coloured yet (all of them with force).
    void ColourRange(int first, int last, bool force = false);

    static constexpr int kColoured = 1; // block state of a coloured block

  protected:
    void highlightBlock(const QString& text) override;

  private:
    int fileType_ = 1;
    std::function<bool(int)> wanted_;
    QTextCharFormat address_, number_, comment_, word_;
};

} // namespace kavrion::gui
