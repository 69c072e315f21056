#include "setup/setup_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <algorithm>

#include "resources/strings.h"
#include "setup/agreement_dialog.h"
#include "ui_setup_dialog.h"

namespace kavrion::setup {

namespace {

QString Text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPixmap SidePicture(qreal ratio) {
    QSvgRenderer svg(QStringLiteral(":/setup/side.svg"));
    const QSize size = svg.defaultSize();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace

SetupDialog::SetupDialog(QString sourceDir, const QString& presetTarget, Language language, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::SetupDialog>()), sourceDir_(std::move(sourceDir)),
      texts_(language) {
    ui_->setupUi(this);
    setWindowTitle(Text(texts_.SetupString(IDS_SETUP_CAPTION)));
    setWindowIcon(QIcon(QStringLiteral(":/setup/kavrion.svg")));
    ui_->picture->setPixmap(SidePicture(devicePixelRatioF()));
    if (!presetTarget.isEmpty()) {
        ui_->target->setText(presetTarget);
        ui_->target->setReadOnly(true);
        ui_->browse->setEnabled(false);
    } else {
        ui_->target->setText(QString::fromStdString(DefaultTarget()));
    }
    ui_->menuEntries->setChecked(true);
    ui_->startProgram->setChecked(true);
    connect(ui_->browse, &QPushButton::clicked, this, &SetupDialog::Browse);
    connect(ui_->ok, &QPushButton::clicked, this, &SetupDialog::Ok);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);
}

SetupDialog::~SetupDialog() = default;

void SetupDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) { // only "Abbrechen" and closing the window end the installer
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetupDialog::Browse() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, Text(texts_.SetupString(IDS_SETUP_TARGET_TITLE)), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return;
    ui_->target->setText(QString::fromStdString(TargetInFolder(folder.toStdString())));
}

void SetupDialog::Ok() {
    SetupRequest request;
    request.sourceDir = sourceDir_.toStdString();
    request.target = ui_->target->text().toStdString();
    request.menuEntries = ui_->menuEntries->isChecked();
    request.startProgram = ui_->startProgram->isChecked();
    request.language = texts_.GetLanguage();
    QFile icon(QStringLiteral(":/setup/kavrion.svg"));
    icon.open(QIODevice::ReadOnly);
    QFile mime(QStringLiteral(":/setup/kavrion-mime.xml"));
    mime.open(QIODevice::ReadOnly);
    const SetupPlaces places = DefaultPlaces(icon.readAll().toStdString(), mime.readAll().toStdString());

    ui_->ok->setEnabled(false);
    ui_->cancel->setEnabled(false);
    const OkOutcome outcome = RunOk(*this, request, places);
    ui_->ok->setEnabled(true);
    ui_->cancel->setEnabled(true);
    if (outcome != OkOutcome::Stay) accept();
}

void SetupDialog::Message(int textId, const std::string& arg) {
    const std::string text = FormatText(texts_.SetupString(textId), {arg});
    QMessageBox box(QMessageBox::Warning, Text(texts_.SetupString(IDS_SETUP_CAPTION)), Text(text),
                    QMessageBox::Ok, this);
    box.exec();
}

bool SetupDialog::AskOverwrite() {
    QMessageBox box(QMessageBox::Question, Text(texts_.SetupString(IDS_SETUP_CAPTION)),
                    Text(texts_.SetupString(IDS_SETUP_OVERWRITE)), QMessageBox::Yes | QMessageBox::No, this);
    return box.exec() == QMessageBox::Yes;
}

bool SetupDialog::AskAgreement(const std::string& text) {
    AgreementDialog dialog(text, texts_, this);
    return dialog.exec() == QDialog::Accepted;
}

void SetupDialog::Status(const std::string& text) {
    ui_->status->setText(QString::fromStdString(text));
    ui_->status->repaint();
}

void SetupDialog::ProgressRange(std::int64_t maximum) {
    ui_->progress->setRange(0, static_cast<int>(std::clamp<std::int64_t>(maximum, 0, INT32_MAX)));
}

void SetupDialog::ProgressPos(std::int64_t pos) {
    ui_->progress->setValue(static_cast<int>(std::clamp<std::int64_t>(pos, 0, INT32_MAX)));
    // Keep the window painted during a long copy; input waits until the installation returns.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SetupDialog::StartProgram(const std::string& program, const std::string& workDir) {
    QProcess::startDetached(QString::fromStdString(program), {}, QString::fromStdString(workDir));
}

} // namespace kavrion::setup
