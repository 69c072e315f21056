#include "gui/config_dialog.h"
#include "gui/text.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/session.h"
#include "resources/strings.h"

namespace kavrion::gui {

namespace {

QString Str(int id) {
    return QString::fromUtf8(LoadString(id).data(), qsizetype(LoadString(id).size()));
}
QString Str(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The registry holds at most 255 bytes; a longer text is cut at a character boundary, not inside one.
std::string Cut255(const QString& text) {
    std::string s = text.toUtf8().toStdString();
    if (s.size() <= 255) return s;
    std::size_t n = 255;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

// A path as one word of the command line (quoted when it holds blanks or quoting characters).
QString CommandWord(const QString& path) {
    static const QString special = QStringLiteral(" \t'\"\\*");
    bool plain = !path.isEmpty();
    for (QChar c : path)
        if (special.contains(c)) plain = false;
    if (plain) return path;
    QString q = path;
    q.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + q + u'\'';
}

} // namespace

ConfigDialog::ConfigDialog(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(Ui(Tr("Gui", "Konfiguration")));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* group = new QGroupBox(Ui(Tr("Gui", "NC-Editor")), this);
    useExternal_ = new QCheckBox(Ui(Tr("Gui", "e&xternen Editor verwenden")), group);
    command_ = new QLineEdit(Str(s.registry.RegReadText("EditorCmd", "")), group);
    directory_ = new QLineEdit(Str(s.registry.RegReadText("EditorDir", "")), group);
    commandLabel_ = new QLabel(Ui(Tr("Gui", "&Befehlszeile")), group);
    directoryLabel_ = new QLabel(Ui(Tr("Gui", "ausführen &in")), group);
    commandLabel_->setBuddy(command_);
    directoryLabel_->setBuddy(directory_);
    commandBrowse_ = new QPushButton(QStringLiteral("..."), group);
    directoryBrowse_ = new QPushButton(QStringLiteral("..."), group);
    useExternal_->setAccessibleName(Ui(Tr("Gui", "externen Editor verwenden")));
    command_->setAccessibleName(Ui(Tr("Gui", "Befehlszeile")));
    directory_->setAccessibleName(Ui(Tr("Gui", "ausführen in")));
    commandBrowse_->setAccessibleName(Ui(Tr("Gui", "NC-Editor auswählen")));
    directoryBrowse_->setAccessibleName(Ui(Tr("Gui", "Verzeichnis für NC-Editor")));
    command_->setMinimumWidth(320);
    useExternal_->setChecked(s.registry.RegReadInt("ExtEditor", 0) != 0);

    auto* grid = new QGridLayout(group);
    grid->addWidget(useExternal_, 0, 0, 1, 3);
    grid->addWidget(commandLabel_, 1, 0);
    grid->addWidget(command_, 1, 1);
    grid->addWidget(commandBrowse_, 1, 2);
    grid->addWidget(directoryLabel_, 2, 0);
    grid->addWidget(directory_, 2, 1);
    grid->addWidget(directoryBrowse_, 2, 2);

    // The language of the texts, from the next start on: the desktop's, or one chosen here.
    auto* languageGroup = new QGroupBox(Ui(Tr("Gui", "Sprache")), this);
    language_ = new QComboBox(languageGroup);
    language_->addItems({QStringLiteral("System"), QStringLiteral("Deutsch"), QStringLiteral("English")});
    language_->setAccessibleName(Ui(Tr("Gui", "Sprache")));
    language_->setCurrentIndex(std::clamp(s.registry.RegReadInt("Language", 0), 0, 2));
    auto* languageNote = new QLabel(Ui(Tr("Gui", "Gilt ab dem nächsten Start.")), languageGroup);
    auto* languageRow = new QHBoxLayout(languageGroup);
    languageRow->addWidget(language_);
    languageRow->addWidget(languageNote, 1);

    auto* apply = new QPushButton(Ui(Tr("Gui", "Übernehmen")), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(Ui(Tr("Gui", "Abbrechen")), this);
    ok->setDefault(true);
    for (QPushButton* b : {apply, ok, cancel})
        b->setAccessibleName(b->text());
    connect(apply, &QPushButton::clicked, this, &ConfigDialog::Store);
    connect(ok, &QPushButton::clicked, this, [this] {
        Store();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(useExternal_, &QCheckBox::toggled, this, &ConfigDialog::UpdateEnabled);
    connect(commandBrowse_, &QPushButton::clicked, this, &ConfigDialog::BrowseCommand);
    connect(directoryBrowse_, &QPushButton::clicked, this, &ConfigDialog::BrowseDirectory);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(languageGroup);
    layout->addLayout(buttons);
    UpdateEnabled();
}

void ConfigDialog::UpdateEnabled() {
    const bool on = useExternal_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{command_, directory_, commandLabel_, directoryLabel_,
                                                      commandBrowse_, directoryBrowse_})
        w->setEnabled(on);
}

void ConfigDialog::Store() {
    s_.registry.RegWriteText("EditorCmd", Cut255(command_->text()));
    s_.registry.RegWriteText("EditorDir", Cut255(directory_->text()));
    s_.registry.RegWriteInt("ExtEditor", useExternal_->isChecked() ? 1 : 0);
    s_.registry.RegWriteInt("Language", language_->currentIndex());
}

QString ConfigDialog::AskProgram() {
    if (chooseProgram_) return chooseProgram_();
    // The table's filter names programs by the extension ".exe"; here a program is a file with the
    // executable bit, so the dialog lists every executable file under the table's label.
    QFileDialog dialog(this, Str(IDS_EDITOR_EXE_TITLE), Str(s_.registry.RegReadText("ExeDir", "")));
    dialog.setOption(QFileDialog::DontUseNativeDialog); // a desktop's own dialog ignores the filter below
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Str(IDS_EDITOR_EXE_FILTER).section(u'(', 0, 0).trimmed() + QStringLiteral(" (*)"));
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDot);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().first();
    s_.registry.RegWriteText("ExeDir", QFileInfo(chosen).absolutePath().toStdString());
    return chosen;
}

void ConfigDialog::BrowseCommand() {
    const QString path = AskProgram();
    if (path.isEmpty()) return;
    const QFileInfo chosen(path);
    if (!chosen.isFile() || !chosen.isExecutable()) {
        s_.host.MessageBox(
            IDS_NC_EDITOR,
            FormatText(Tr("Gui", "Die Datei \"%s\" ist kein ausführbares Programm."), {path.toStdString()}),
            MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    // The chosen program opens the NC program: its path as one word, then the placeholder.
    command_->setText(CommandWord(path) + QStringLiteral(" *"));
}

void ConfigDialog::BrowseDirectory() {
    const QString dir = QFileDialog::getExistingDirectory(this, Str(IDS_NC_EDITOR_DIR_TITLE),
                                                          directory_->text(), QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty()) directory_->setText(dir);
}

} // namespace kavrion::gui
