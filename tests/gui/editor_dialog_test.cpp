// The NC editor's windows as a user works them, on the offscreen platform: file round trips in both
// encodings, find and replace, numbering, the discard question, "Übernehmen", configuration, help, about.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <deque>
#include <fstream>
#include <sstream>

#include "app/editor.h"
#include "app/session.h"
#include "app/settings.h"
#include "gui/about_dialog.h"
#include "gui/config_dialog.h"
#include "gui/editor_dialog.h"
#include "gui/find_replace_dialog.h"
#include "gui/help_window.h"
#include "gui/numbering_dialog.h"
#include "nc/program_ops.h"
#include "resources/commands.h"
#include "resources/strings.h"

using namespace kavrion;
using namespace kavrion::gui;

namespace {

class TestHost : public Host {
  public:
    MsgAnswer MessageBox(int caption, const std::string& text, MsgIcon, MsgButtons buttons) override {
        messages.push_back({caption, text});
        if (buttons == MsgButtons::YesNo && !answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    void ProgressBegin(int, long long) override {}
    void ProgressPos(long long) override {}
    void ProgressEnd() override {}
    bool AskFileName(int, int, bool, const std::string&, const std::string&, std::string& path,
                     int*) override {
        if (files.empty()) return false;
        path = files.front();
        files.pop_front();
        return true;
    }
    std::vector<std::pair<int, std::string>> messages;
    std::deque<MsgAnswer> answers;
    std::deque<std::string> files;
};

std::string ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

QPushButton* Button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text().remove(u'&') == text) return b;
    return nullptr;
}

} // namespace

class EditorDialogTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;
    TestHost host_;
    std::unique_ptr<RegistryStore> registry_;
    std::unique_ptr<Session> s_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void LoadProgramText(const QString& name, const std::string& bytes) {
        WriteBytes(Path(name), bytes);
        s_->program.record.fileName = Path(name).toStdString();
        QVERIFY(LoadProgram(*s_, true, s_->program.record.fileName, FileDin));
    }

  private slots:
    void init() {
        host_ = TestHost{};
        registry_ = std::make_unique<RegistryStore>(Path("registry").toStdString());
        s_ = std::make_unique<Session>(host_, *registry_, nullptr);
        LoadSettings(*s_, nullptr);
        qputenv("TMPDIR", dir_.path().toUtf8());
    }
    void cleanup() { s_.reset(); }

    void opensOnTheCurrentBlockWithColours() {
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + " (Schlichten)\r\n";
        LoadProgramText("ten.nc", text);
        s_->program.current = 4;
        EditorDialog d(*s_, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.Edit()->textCursor().blockNumber(), 4);
        QCOMPARE(d.Edit()->document()->findBlockByNumber(4).text(), QStringLiteral("N4 G1 X4 (Schlichten)"));
        QVERIFY(!d.Modified());
        const auto formats = d.Edit()->document()->findBlockByNumber(0).layout()->formats();
        QVERIFY(formats.size() >= 4); // address, number, address, comment at least
        QVERIFY(d.Action(CMD_EDITOR_SAVE)->isEnabled());
    }

    void filesRoundTripInBothEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cp1252 crlf, no-break space")
            << QByteArray("N1 (Fr\xE4ser\xA0\xD8 6)\r\nN2 M30\r\n") << QStringLiteral("Fräser\u00A0Ø 6");
        QTest::newRow("utf8 lf") << QByteArray("N1 (Stra\xC3\x9F"
                                               "e \xE2\x82\xAC)\nN2 M30")
                                 << QStringLiteral("Straße €");
    }
    void filesRoundTripInBothEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        EditorDialog d(*s_, nullptr);
        WriteBytes(Path("in.nc"), bytes.toStdString());
        QVERIFY(d.LoadFile(Path("in.nc").toStdString()));
        QVERIFY(d.Text().contains(shown));
        QVERIFY(d.SaveFile(Path("out.nc").toStdString()));
        QCOMPARE(ReadBytes(Path("out.nc")), bytes.toStdString());
    }

    void failedSaveKeepsTheText() {
        LoadProgramText("p.nc", "N1 G0 X0\n");
        EditorDialog d(*s_, nullptr);
        d.Edit()->appendPlainText(QStringLiteral("N2 G1 X5"));
        s_->editor.fileName = Path("missing/dir/p.nc").toStdString();
        d.RunCommand(CMD_EDITOR_SAVE);
        QCOMPARE(host_.messages.size(), size_t(1));
        QCOMPARE(host_.messages[0].first, int(IDS_FILE_SAVE));
        QVERIFY(host_.messages[0].second.find("missing/dir/p.nc") != std::string::npos);
        QVERIFY(d.Text().contains(QStringLiteral("N2 G1 X5")));
        QVERIFY(d.Modified());
    }

    void replaceAllWithTheSearchTextInTheReplacementEnds() {
        LoadProgramText("r.nc", "G1 X1\nG1 X2\n");
        EditorDialog d(*s_, nullptr);
        d.show();
        d.RunCommand(CMD_EDITOR_REPLACE);
        FindReplaceDialog* f = d.FindDialog();
        QVERIFY(f && f->ReplaceMode());
        f->findChild<QLineEdit*>()->setText(QStringLiteral("x"));
        const auto edits = f->findChildren<QLineEdit*>();
        edits[1]->setText(QStringLiteral("XX"));
        Button(f, QStringLiteral("Alle ersetzen"))->click();
        QCOMPARE(d.Text(), QStringLiteral("G1 XX1\nG1 XX2\n"));
        QVERIFY(!d.FindDialog() || !d.FindDialog()->isVisible());
        d.Edit()->undo();
        QCOMPARE(d.Text(), QStringLiteral("G1 X1\nG1 X2\n"));
    }

    void findAndReplaceReportWhenNothingIsFound() {
        LoadProgramText("f.nc", "G1 X1\nG1 Y2\n");
        EditorDialog d(*s_, nullptr);
        d.show();
        d.RunCommand(CMD_EDITOR_FIND);
        d.FindDialog()->findChild<QLineEdit*>()->setText(QStringLiteral("Y2"));
        Button(d.FindDialog(), QStringLiteral("Weitersuchen"))->click();
        QCOMPARE(d.Edit()->textCursor().selectedText(), QStringLiteral("Y2"));
        QVERIFY(host_.messages.empty());
        d.RunCommand(CMD_EDITOR_FIND_NEXT); // F3: nothing after it
        QCOMPARE(host_.messages.back(),
                 std::make_pair(int(IDS_SEARCH), std::string("Zeichenfolge \"Y2\" nicht gefunden.")));

        d.RunCommand(CMD_EDITOR_REPLACE);
        d.FindDialog()->findChild<QLineEdit*>()->setText(QStringLiteral("Z9"));
        Button(d.FindDialog(), QStringLiteral("Ersetzen"))->click();
        QCOMPARE(host_.messages.back(),
                 std::make_pair(int(IDS_REPLACE), std::string("Suche nach \"Z9\" beendet.")));
        QCOMPARE(d.Text(), QStringLiteral("G1 X1\nG1 Y2\n"));
    }

    void numberingRenumbersAndRemembers() {
        LoadProgramText("n.nc", "N1 G0 X0\nG1 X5\n\nN7 G1 Y1\n");
        EditorDialog d(*s_, nullptr);
        d.show();
        d.RunCommand(CMD_EDITOR_NUMBER);
        NumberingDialog* n = d.NumberDialog();
        QVERIFY(n);
        const auto fields = n->findChildren<QLineEdit*>();
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0]->text(), QStringLiteral("1"));
        fields[0]->setText(QStringLiteral("10"));
        fields[1]->setText(QStringLiteral("10"));
        fields[2]->setText(QStringLiteral("4"));
        Button(n, QStringLiteral("OK"))->click();
        QCOMPARE(d.Text(), QStringLiteral("N0010 G0 X0\nG1 X5\nN0020 G1 Y1\n"));
        QVERIFY(d.Modified());
        QCOMPARE(s_->editor.numbering.start, 10u);
        QCOMPARE(s_->editor.numbering.digits, 4u);
    }

    void cancelAsksBeforeDiscarding() {
        LoadProgramText("c.nc", "N1 G0 X0\n");
        auto* d = new EditorDialog(*s_, nullptr);
        d->show();
        d->Edit()->insertPlainText(QStringLiteral("G4 "));
        host_.answers = {MsgAnswer::No, MsgAnswer::Yes};
        QPointer<EditorDialog> alive(d);
        Button(d, QStringLiteral("Abbrechen"))->click();
        QVERIFY(d->isVisible());
        QCOMPARE(host_.messages.back(),
                 std::make_pair(int(IDS_EDITOR), std::string("Änderungen verwerfen?")));
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QTRY_VERIFY(!alive); // deleted on close
    }

    void applyLoadsTheEditedProgramButWritesNoFile() {
        LoadProgramText("a.nc", "N1 G0 X0\r\n");
        EditorDialog d(*s_, nullptr);
        d.show();
        QTextCursor c(d.Edit()->document()->lastBlock());
        c.insertText(QStringLiteral("N2 G1 X5 F200 (Fräsen)"));
        Button(&d, QStringLiteral("Übernehmen"))->click();
        QCOMPARE(s_->program.blocks.size(), size_t(3));
        QCOMPARE(std::string(s_->program.Text(s_->program.blocks[1])),
                 std::string("N2 G1 X5 F200 (Fr\xE4sen)"));
        QCOMPARE(s_->program.record.fileName, Path("a.nc").toStdString());
        QCOMPARE(ReadBytes(Path("a.nc")), std::string("N1 G0 X0\r\n"));
        QVERIFY(QDir(dir_.path()).entryList({QStringLiteral("Kavrion*")}).isEmpty());
    }

    void configurationEnablesItsFieldsWithTheBoxAndStores() {
        registry_->RegWriteText("EditorCmd", "kate *");
        ConfigDialog d(*s_, nullptr);
        QCOMPARE(d.Command()->text(), QStringLiteral("kate *"));
        QVERIFY(!d.UseExternal()->isChecked());
        QVERIFY(!d.Command()->isEnabled());
        d.UseExternal()->click();
        QVERIFY(d.Command()->isEnabled() && d.Directory()->isEnabled());
        host_.files = {"/opt/My Editor/ed"};
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->accessibleName() == QStringLiteral("NC-Editor auswählen")) b->click();
        QCOMPARE(d.Command()->text(), QStringLiteral("'/opt/My Editor/ed' *"));
        d.Directory()->setText(QStringLiteral("/tmp/nc"));
        Button(&d, QStringLiteral("Übernehmen"))->click();
        QCOMPARE(registry_->RegReadInt("ExtEditor", 0), 1);
        QCOMPARE(registry_->RegReadText("EditorCmd", ""), std::string("'/opt/My Editor/ed' *"));
        QCOMPARE(registry_->RegReadText("EditorDir", ""), std::string("/tmp/nc"));
    }

    void manualAndAboutBox() {
        const QString page = FindManual(QStringLiteral("/nonexistent"));
        QVERIFY(page.endsWith(QStringLiteral("manual/index.html")));
        HelpWindow help(page);
        QVERIFY(help.Browser()->toPlainText().contains(QStringLiteral("Handbuch")));
        HelpWindow missing(QString{});
        QVERIFY(missing.Browser()->toPlainText().contains(QStringLiteral("nicht gefunden")));
        AboutDialog about(nullptr);
        QCOMPARE(about.windowTitle(), QStringLiteral("Info"));
        about.show();
        Button(&about, QStringLiteral("OK"))->click();
        QVERIFY(!about.isVisible());
    }
};

QTEST_MAIN(EditorDialogTest)
#include "editor_dialog_test.moc"
