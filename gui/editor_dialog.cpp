#include "gui/editor_dialog.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/editor.h"
#include "app/session.h"
#include "gui/editor_highlighter.h"
#include "gui/find_replace_dialog.h"
#include "gui/numbering_dialog.h"
#include "resources/commands.h"
#include "resources/strings.h"

namespace kavrion::gui {

namespace {

QString Str(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
std::string Utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

class Margin : public QWidget {
  public:
    explicit Margin(NcTextEdit* e) : QWidget(e), edit_(e) {}
    QSize sizeHint() const override { return {edit_->MarginWidth(), 0}; }

  protected:
    void paintEvent(QPaintEvent* e) override { edit_->PaintMargin(e); }

  private:
    NcTextEdit* edit_;
};

// Menu 105 and accelerator table 174.
struct EditorCommand {
    int id;
    QKeySequence::StandardKey key;
    const char* extraKey; // a key Qt has no standard name for
};
constexpr EditorCommand kFileCommands[] = {
    {CMD_EDITOR_NEW, QKeySequence::UnknownKey, nullptr},
    {CMD_EDITOR_OPEN, QKeySequence::UnknownKey, "Ctrl+O"},
    {CMD_EDITOR_SAVE, QKeySequence::UnknownKey, "Ctrl+S"},
    {CMD_EDITOR_SAVE_AS, QKeySequence::UnknownKey, nullptr},
};
constexpr EditorCommand kEditCommands[] = {
    {CMD_EDITOR_UNDO, QKeySequence::UnknownKey, "Ctrl+Z"},
    {0, QKeySequence::UnknownKey, nullptr}, // redo, below
    {CMD_EDITOR_CUT, QKeySequence::UnknownKey, "Ctrl+X"},
    {CMD_EDITOR_COPY, QKeySequence::UnknownKey, "Ctrl+C"},
    {CMD_EDITOR_PASTE, QKeySequence::UnknownKey, "Ctrl+V"},
    {CMD_EDITOR_DELETE, QKeySequence::UnknownKey, "Del"},
    {-1, QKeySequence::UnknownKey, nullptr},
    {CMD_EDITOR_FIND, QKeySequence::UnknownKey, "Ctrl+F"},
    {CMD_EDITOR_FIND_NEXT, QKeySequence::UnknownKey, "F3"},
    {CMD_EDITOR_REPLACE, QKeySequence::UnknownKey, "Ctrl+H"},
    {-1, QKeySequence::UnknownKey, nullptr},
    {CMD_EDITOR_NUMBER, QKeySequence::UnknownKey, "Ctrl+N"},
};

} // namespace

NcTextEdit::NcTextEdit(QWidget* parent) : QPlainTextEdit(parent), margin_(new Margin(this)) {
    setLineWrapMode(NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    setAccessibleName(QStringLiteral("Programmtext"));
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(MarginWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        if (dy)
            margin_->scroll(0, dy);
        else
            margin_->update(0, r.y(), margin_->width(), r.height());
    });
    setViewportMargins(MarginWidth(), 0, 0, 0);
}

int NcTextEdit::MarginWidth() const {
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void NcTextEdit::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    margin_->setGeometry(QRect(cr.left(), cr.top(), MarginWidth(), cr.height()));
}

void NcTextEdit::PaintMargin(QPaintEvent* e) {
    QPainter p(margin_);
    p.fillRect(e->rect(), palette().color(QPalette::AlternateBase).darker(104));
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int h = fontMetrics().height();
    while (block.isValid() && top <= e->rect().bottom()) {
        if (block.isVisible() && top + h >= e->rect().top())
            p.drawText(0, top, margin_->width() - 4, h, Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

EditorDialog::EditorDialog(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(Str(LoadString(IDS_EDITOR)));
    setObjectName(QStringLiteral("EditorDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 560);

    edit_ = new NcTextEdit(this);
    highlighter_ = new NcHighlighter(edit_->document());
    highlighter_->SetWanted([this](int block) {
        if (edit_->document()->blockCount() < 5000) return true;
        const int first = edit_->FirstVisibleLine();
        return block >= first - 20 && block <= first + 200;
    });
    connect(edit_, &QPlainTextEdit::updateRequest, this, [this] { ColourVisible(); });

    auto* bar = new QMenuBar(this);
    auto addMenu = [&](const QString& title, std::span<const EditorCommand> cmds) {
        QMenu* m = bar->addMenu(title);
        for (const EditorCommand& c : cmds) {
            if (c.id < 0) {
                m->addSeparator();
                continue;
            }
            QAction* a;
            if (c.id == 0) {
                a = m->addAction(QStringLiteral("&Wiederherstellen"));
                a->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
                connect(a, &QAction::triggered, edit_, &QPlainTextEdit::redo);
            } else {
                const std::string_view full = FindCommand(c.id)->menuText;
                a = m->addAction(Str(full.substr(0, full.find('\t'))));
                a->setData(c.id);
                a->setObjectName(QStringLiteral("cmd%1").arg(c.id));
                if (c.extraKey) a->setShortcut(QKeySequence(QString::fromLatin1(c.extraKey)));
                const int id = c.id;
                connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
            }
            // The edit keeps its own keys for the editing commands; the menu only shows them.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
    };
    addMenu(QStringLiteral("&Datei"), kFileCommands);
    addMenu(QStringLiteral("&Bearbeiten"), kEditCommands);

    auto* apply = new QPushButton(QStringLiteral("Übernehmen"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    for (QPushButton* b : {apply, ok, cancel}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
    }
    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Apply()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &EditorDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(edit_);
    layout->addLayout(buttons);

    FillFromProgram();
    EnableSave();
}

EditorDialog::~EditorDialog() {
    // The edit outlives this object's own part while QObject tears the children down.
    highlighter_->setDocument(nullptr);
    disconnect(edit_, nullptr, this, nullptr);
    if (find_) find_->close();
}

QAction* EditorDialog::Action(int command) const {
    for (QAction* a : actions())
        if (a->data().toInt() == command) return a;
    return nullptr;
}

FindReplaceDialog* EditorDialog::FindDialog() const {
    return find_;
}
NumberingDialog* EditorDialog::NumberDialog() const {
    return numbering_;
}

bool EditorDialog::Modified() const {
    return edit_->document()->isModified();
}

QString EditorDialog::Text() const {
    // toPlainText would turn no-break spaces into blanks; the raw text keeps every character.
    QString t = edit_->document()->toRawText();
    t.replace(QChar::ParagraphSeparator, u'\n');
    return t;
}

void EditorDialog::WithoutHighlighting(const std::function<void()>& change) {
    // The highlighter would colour every block of the new text at once (seconds for a million lines);
    // it is unhooked for the change and colours the visible blocks afterwards, the rest as they appear.
    QTextDocument* doc = edit_->document();
    QObject::disconnect(doc, SIGNAL(contentsChange(int, int, int)), highlighter_,
                        SLOT(_q_reformatBlocks(int, int, int)));
    change();
    QObject::connect(doc, SIGNAL(contentsChange(int, int, int)), highlighter_,
                     SLOT(_q_reformatBlocks(int, int, int)));
    ColourVisible();
}

void EditorDialog::SetText(const QString& text) {
    WithoutHighlighting([&] { edit_->setPlainText(text); });
    edit_->document()->setModified(false);
    highlighter_->SetFileType(s_.editor.fileType);
    ColourVisible(true);
}

void EditorDialog::ReplaceWholeText(const QString& text) {
    // One undoable step that keeps the caret's line where it can.
    const int line = edit_->textCursor().blockNumber();
    WithoutHighlighting([&] {
        QTextCursor c(edit_->document());
        c.beginEditBlock();
        c.select(QTextCursor::Document);
        c.insertText(text);
        c.endEditBlock();
    });
    QTextCursor caret(
        edit_->document()->findBlockByNumber(std::min(line, edit_->document()->blockCount() - 1)));
    edit_->setTextCursor(caret);
    edit_->ensureCursorVisible();
}

void EditorDialog::ColourVisible(bool force) {
    const int first = std::max(0, edit_->FirstVisibleLine());
    highlighter_->ColourRange(
        first, first + edit_->viewport()->height() / std::max(1, edit_->fontMetrics().height()) + 2, force);
}

void EditorDialog::FillFromProgram() {
    std::size_t caret = 0;
    const EditorText t = EditorTextFromProgram(s_, &caret);
    SetText(QString::fromUtf8(t.utf8.data(), qsizetype(t.utf8.size())));
    const QTextBlock b = edit_->document()->findBlockByNumber(int(caret));
    if (b.isValid()) {
        edit_->setTextCursor(QTextCursor(b));
        edit_->centerCursor();
    }
    EnableSave();
}

void EditorDialog::EnableSave() {
    if (QAction* a = Action(CMD_EDITOR_SAVE)) a->setEnabled(!s_.editor.fileName.empty());
}

bool EditorDialog::LoadFile(const std::string& path) {
    const std::optional<EditorText> t = ReadEditorFile(path);
    if (!t) {
        SetText({});
        s_.host.MessageBox(IDS_FILE_LOAD, std::string(LoadString(IDS_EDITOR_LOAD_FAILED)), MsgIcon::Warning,
                           MsgButtons::Ok);
        return false;
    }
    s_.editor.encoding = t->encoding;
    s_.editor.eol = t->eol;
    s_.editor.bom = t->bom;
    SetText(QString::fromUtf8(t->utf8.data(), qsizetype(t->utf8.size())));
    return true;
}

bool EditorDialog::SaveFile(const std::string& path) {
    if (!WriteEditorFile(s_.editor, path, Utf8(Text()))) return false;
    edit_->document()->setModified(false);
    return true;
}

bool EditorDialog::Apply() {
    const bool ok = ApplyEditorText(s_, Utf8(Text()));
    if (ok) emit Applied();
    return ok;
}

bool EditorDialog::AskDiscard() {
    if (!Modified()) return true;
    return s_.host.MessageBox(IDS_EDITOR, std::string(LoadString(IDS_EDITOR_DISCARD)), MsgIcon::Question,
                              MsgButtons::YesNo) == MsgAnswer::Yes;
}

void EditorDialog::reject() {
    if (AskDiscard()) QDialog::reject();
}

void EditorDialog::RunCommand(int command) {
    EditorState& e = s_.editor;
    switch (command) {
    case CMD_EDITOR_NEW:
        if (AskDiscard()) SetText({});
        break;
    case CMD_EDITOR_OPEN: {
        if (!AskDiscard()) break;
        std::string path = e.fileName;
        int type = e.fileType;
        if (!s_.host.AskFileName(IDS_EDITOR_OPEN_FILTER, IDS_EDITOR_OPEN_TITLE, false, "", "PgmDir", path,
                                 &type))
            break;
        if (!LoadFile(path)) {
            s_.host.MessageBox(IDS_FILE_OPEN, FormatMessage(IDS_FILE_OPEN_FAILED, {path}), MsgIcon::Warning,
                               MsgButtons::Ok);
            break;
        }
        e.fileName = path;
        if (type >= 1 && type <= 3) e.fileType = type;
        highlighter_->SetFileType(e.fileType);
        EnableSave();
        break;
    }
    case CMD_EDITOR_SAVE:
        if (!e.fileName.empty() && !SaveFile(e.fileName))
            s_.host.MessageBox(IDS_FILE_SAVE, FormatMessage(IDS_FILE_SAVE_FAILED, {e.fileName}),
                               MsgIcon::Warning, MsgButtons::Ok);
        break;
    case CMD_EDITOR_SAVE_AS: {
        static constexpr int filters[] = {IDS_EDITOR_SAVE_FILTER_DIN, IDS_EDITOR_SAVE_FILTER_HEIDENHAIN,
                                          IDS_EDITOR_SAVE_FILTER_ISEL};
        static constexpr const char* exts[] = {"din", "h", "ncp"};
        const int t = (e.fileType >= 1 && e.fileType <= 3) ? e.fileType - 1 : 0;
        std::string path = e.fileName;
        if (!s_.host.AskFileName(filters[t], IDS_EDITOR_SAVE_TITLE, true, exts[t], "PgmDir", path, nullptr))
            break;
        if (!SaveFile(path)) {
            s_.host.MessageBox(IDS_FILE_SAVE, FormatMessage(IDS_FILE_SAVE_FAILED, {path}), MsgIcon::Warning,
                               MsgButtons::Ok);
            break;
        }
        e.fileName = path;
        EnableSave();
        break;
    }
    case CMD_EDITOR_UNDO:
        edit_->undo();
        break;
    case CMD_EDITOR_CUT:
        edit_->cut();
        break;
    case CMD_EDITOR_COPY:
        edit_->copy();
        break;
    case CMD_EDITOR_PASTE:
        edit_->paste();
        break;
    case CMD_EDITOR_DELETE:
        edit_->textCursor().removeSelectedText();
        break;
    case CMD_EDITOR_FIND:
        OpenFind(false);
        break;
    case CMD_EDITOR_REPLACE:
        OpenFind(true);
        break;
    case CMD_EDITOR_FIND_NEXT:
        if (findText_.isEmpty())
            OpenFind(false);
        else
            Search();
        break;
    case CMD_EDITOR_NUMBER:
        if (numbering_) {
            numbering_->raise();
            numbering_->activateWindow();
            break;
        }
        numbering_ = new NumberingDialog(e.numbering, this);
        connect(numbering_, &NumberingDialog::Number, this, &EditorDialog::OnNumber);
        numbering_->show();
        break;
    default:
        break;
    }
}

void EditorDialog::OpenFind(bool replaceMode) {
    if (find_) find_->close();
    replaceMode_ = replaceMode;
    found_ = false;
    find_ = new FindReplaceDialog(replaceMode, this);
    const QString selected = edit_->textCursor().selectedText();
    find_->SetFindText(selected.isEmpty() || selected.contains(QChar::ParagraphSeparator) ? findText_
                                                                                          : selected);
    auto take = [this] {
        findText_ = find_->FindText();
        replaceText_ = find_->ReplaceText();
        findFlags_ = {find_->MatchCase(), find_->WholeWord()};
    };
    connect(find_, &FindReplaceDialog::FindNext, this, [this, take] {
        take();
        Search();
    });
    connect(find_, &FindReplaceDialog::ReplaceOne, this, [this, take] {
        take();
        OnReplaceOne();
    });
    connect(find_, &FindReplaceDialog::ReplaceAll, this, [this, take] {
        take();
        OnReplaceAll();
    });
    connect(find_, &QDialog::finished, this, [this] { edit_->setFocus(); });
    find_->show();
}

bool EditorDialog::Search() {
    const QTextCursor cur = edit_->textCursor();
    // One character past the start of the selection, so the match just found is not found again.
    const std::size_t from = std::size_t(cur.hasSelection() ? cur.selectionStart() + 1 : cur.position());
    const QString text = Text();
    const std::size_t at = FindInText(text.toStdU16String(), findText_.toStdU16String(), from, findFlags_);
    if (at == std::u16string::npos) {
        const std::string what = Utf8(findText_);
        if (replaceMode_)
            s_.host.MessageBox(IDS_REPLACE, FormatMessage(IDS_FIND_ENDED, {what}), MsgIcon::Warning,
                               MsgButtons::Ok);
        else
            s_.host.MessageBox(IDS_SEARCH, FormatMessage(IDS_FIND_NOT_FOUND, {what}), MsgIcon::Warning,
                               MsgButtons::Ok);
        return false;
    }
    if (!replaceMode_ && find_) find_->close();
    QTextCursor sel(edit_->document());
    sel.setPosition(int(at));
    sel.setPosition(int(at + std::size_t(findText_.size())), QTextCursor::KeepAnchor);
    edit_->setTextCursor(sel);
    edit_->ensureCursorVisible();
    edit_->setFocus();
    found_ = true;
    return true;
}

void EditorDialog::OnReplaceOne() {
    if (!found_ && !Search()) return;
    edit_->textCursor().insertText(replaceText_);
    Search();
}

void EditorDialog::OnReplaceAll() {
    std::u16string text = Text().toStdU16String();
    if (ReplaceAllInText(text, findText_.toStdU16String(), replaceText_.toStdU16String(), findFlags_) == 0) {
        s_.host.MessageBox(IDS_REPLACE, FormatMessage(IDS_FIND_NOT_FOUND, {Utf8(findText_)}),
                           MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    ReplaceWholeText(QString::fromStdU16String(text));
    if (find_) find_->close();
    edit_->setFocus();
}

void EditorDialog::OnNumber(const Numbering& n) {
    s_.editor.numbering = n;
    const std::string numbered = NumberLines(Utf8(Text()), s_.editor.fileType, n);
    ReplaceWholeText(QString::fromUtf8(numbered.data(), qsizetype(numbered.size())));
}

} // namespace kavrion::gui
