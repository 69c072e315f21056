#include "gui/editor_highlighter.h"

#include <QTextBlock>
#include <QTextDocument>

#include "nc/program.h"

namespace kavrion::gui {

NcHighlighter::NcHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
    address_.setForeground(QColor(0x00, 0x33, 0xAA));
    address_.setFontWeight(QFont::Bold);
    number_.setForeground(QColor(0x9A, 0x4C, 0x00));
    comment_.setForeground(QColor(0x1F, 0x7A, 0x1F));
    comment_.setFontItalic(true);
    word_.setForeground(QColor(0x7A, 0x1F, 0x8C));
    word_.setFontWeight(QFont::Bold);
}

void NcHighlighter::SetFileType(int fileType) {
    if (fileType == fileType_) return;
    fileType_ = fileType;
    // Every block is coloured again when it is next wanted; a full pass would take seconds on a long program.
    for (QTextBlock b = document() ? document()->begin() : QTextBlock(); b.isValid(); b = b.next())
        b.setUserState(-1);
}

void NcHighlighter::ColourRange(int first, int last, bool force) {
    QTextBlock b = document()->findBlockByNumber(std::max(first, 0));
    for (int n = first; b.isValid() && n <= last; b = b.next(), ++n)
        if (force || b.userState() != kColoured) rehighlightBlock(b);
}

void NcHighlighter::highlightBlock(const QString& text) {
    if (wanted_ && !wanted_(currentBlock().blockNumber())) {
        setCurrentBlockState(-1);
        return;
    }
    setCurrentBlockState(kColoured);
    const qsizetype n = text.size();
    const bool heidenhain = fileType_ == FileHeidenhain;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u';' || (c == u'*' && heidenhain && i == 0)) { // comment to the end of the line
            setFormat(int(i), int(n - i), comment_);
            return;
        }
        if (c == u'(' && !heidenhain) {
            const qsizetype end = text.indexOf(u')', i);
            const qsizetype len = (end < 0 ? n : end + 1) - i;
            setFormat(int(i), int(len), comment_);
            i += len;
            continue;
        }
        if (c.isDigit() || ((c == u'+' || c == u'-' || c == u'.') && i + 1 < n &&
                            (text[i + 1].isDigit() || text[i + 1] == u'.'))) {
            qsizetype j = i + 1;
            while (j < n && (text[j].isDigit() || text[j] == u'.'))
                ++j;
            setFormat(int(i), int(j - i), number_);
            i = j;
            continue;
        }
        if (c.isLetter()) {
            qsizetype j = i + 1;
            while (j < n && text[j].isLetter())
                ++j;
            // A lone letter before a value is an address; longer words (FASTABS, TOOL CALL) are words.
            setFormat(int(i), int(j - i), j - i == 1 ? address_ : word_);
            i = j;
            continue;
        }
        ++i;
    }
}

} // namespace kavrion::gui
