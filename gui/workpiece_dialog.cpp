#include "gui/workpiece_dialog.h"

#include "app/session.h"
#include "app/workpiece.h"
#include "gui/design_dialog.h"
#include "gui/number_field.h"
#include "gui/text.h"
#include "ui_workpiece_dialog.h"

namespace kavrion::gui {

namespace {

constexpr int kStlOpenFilter = 198; // "STL (.stl):*.stl"
constexpr int kStlOpenTitle = 199;  // "Werkstück öffnen"

} // namespace

WorkpieceDialog::WorkpieceDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::WorkpieceDialog>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    ui_->nameEdit->setMaxLength(255);
    // The lathe's stock is a cylinder or tube along Z: no STL model, no rotation, only a Z position.
    if (s_.settings.Turning) {
        ui_->blockRadio->setText(Ui(Tr("Gui", "Zylinder/Rohr")));
        ui_->blockRadio->setAccessibleName(ui_->blockRadio->text());
        ui_->sizeXLabel->setText(QStringLiteral("D"));
        ui_->sizeYLabel->setText(QStringLiteral("d"));
        ui_->ofsXYLabel->setText(Ui(Tr("Gui", "Aufmaß X")));
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui_->stlRadio, ui_->nameLabel, ui_->nameEdit, ui_->browseButton, ui_->posXLabel,
                 ui_->posXEdit, ui_->posYLabel, ui_->posYEdit, ui_->rotXLabel, ui_->rotXEdit, ui_->rotYLabel,
                 ui_->rotYEdit, ui_->rotZLabel, ui_->rotZEdit, ui_->scaleLabel, ui_->scaleEdit,
                 ui_->designButton}) // a turned part is not compared with a design
            w->setVisible(false);
    }
    for (QRadioButton* r : {ui_->blockRadio, ui_->autoRadio, ui_->stlRadio})
        connect(r, &QRadioButton::toggled, this, [this] { UpdateControlStates(); });
    connect(ui_->browseButton, &QPushButton::clicked, this, &WorkpieceDialog::Browse);
    connect(ui_->designButton, &QPushButton::clicked, this, [this] {
        auto* d = new DesignDialog(s_, this);
        d->setModal(true);
        d->show();
    });
    connect(ui_->applyButton, &QPushButton::clicked, this, &WorkpieceDialog::Apply);
    connect(ui_->okButton, &QPushButton::clicked, this, [this] {
        if (Apply()) close();
    });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::close);
    Fill();
}

WorkpieceDialog::~WorkpieceDialog() = default;

void WorkpieceDialog::done(int result) {
    DiscardPendingStl(s_); // a model read but not applied goes with the dialog
    QDialog::done(result);
}

void WorkpieceDialog::Fill() {
    const WorkpieceRecord& w = s_.workpiece;
    (w.Type == WorkpieceAuto  ? ui_->autoRadio
     : w.Type == WorkpieceStl ? ui_->stlRadio
                              : ui_->blockRadio)
        ->setChecked(true);
    ui_->nameEdit->setText(QString::fromStdString(w.NameText()));
    WriteNumberField(ui_->sizeXEdit, w.SizeX);
    WriteNumberField(ui_->sizeYEdit, w.SizeY);
    WriteNumberField(ui_->sizeZEdit, w.SizeZ);
    WriteNumberField(ui_->posXEdit, w.PosX);
    WriteNumberField(ui_->posYEdit, w.PosY);
    WriteNumberField(ui_->posZEdit, w.PosZ);
    WriteNumberField(ui_->rotXEdit, w.RotX);
    WriteNumberField(ui_->rotYEdit, w.RotY);
    WriteNumberField(ui_->rotZEdit, w.RotZ);
    WriteNumberField(ui_->ofsXYEdit, w.OfsXY);
    WriteNumberField(ui_->ofsTEdit, w.OfsT);
    WriteNumberField(ui_->ofsBEdit, w.OfsB);
    WriteNumberField(ui_->resEdit, w.Res);
    WriteNumberField(ui_->scaleEdit, w.Scale);
    UpdateControlStates();
}

void WorkpieceDialog::UpdateControlStates() {
    const bool stl = ui_->stlRadio->isChecked();
    const bool automatic = ui_->autoRadio->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->nameLabel, ui_->nameEdit, ui_->scaleLabel, ui_->scaleEdit, ui_->rotXLabel, ui_->rotXEdit,
             ui_->rotYLabel, ui_->rotYEdit, ui_->rotZLabel, ui_->rotZEdit, ui_->browseButton})
        w->setEnabled(stl);
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->ofsXYLabel, ui_->ofsXYEdit, ui_->ofsTLabel,
                                                      ui_->ofsTEdit, ui_->ofsBLabel, ui_->ofsBEdit})
        w->setEnabled(automatic);
    for (QLineEdit* e : {ui_->sizeXEdit, ui_->sizeYEdit, ui_->sizeZEdit})
        e->setReadOnly(stl || automatic);
}

void WorkpieceDialog::Browse() {
    std::string path = ui_->nameEdit->text().toStdString();
    if (!s_.host.AskFileName(kStlOpenFilter, kStlOpenTitle, false, "stl", "StlDir", path, nullptr)) return;
    Vec3 sizes{};
    const bool read = ReadPendingStl(s_, path, ReadNumberField(ui_->scaleEdit), &sizes);
    if (read) ui_->nameEdit->setText(QString::fromStdString(path));
    WriteNumberField(ui_->sizeXEdit, sizes[0]);
    WriteNumberField(ui_->sizeYEdit, sizes[1]);
    WriteNumberField(ui_->sizeZEdit, sizes[2]);
}

bool WorkpieceDialog::Apply() {
    WorkpieceRecord w = s_.workpiece;
    w.Type = ui_->stlRadio->isChecked()    ? WorkpieceStl
             : ui_->autoRadio->isChecked() ? WorkpieceAuto
                                           : WorkpieceBlock;
    w.SetName(ui_->nameEdit->text().toStdString());
    w.Res = ReadNumberField(ui_->resEdit);
    w.Scale = ReadNumberField(ui_->scaleEdit);
    w.OfsXY = ReadNumberField(ui_->ofsXYEdit);
    w.OfsT = ReadNumberField(ui_->ofsTEdit);
    w.OfsB = ReadNumberField(ui_->ofsBEdit);
    // Fields the lathe's form lacks read as 0.
    const bool turning = s_.settings.Turning != 0;
    w.PosX = turning ? 0 : ReadNumberField(ui_->posXEdit);
    w.PosY = turning ? 0 : ReadNumberField(ui_->posYEdit);
    w.PosZ = ReadNumberField(ui_->posZEdit);
    w.RotX = turning ? 0 : ReadNumberField(ui_->rotXEdit);
    w.RotY = turning ? 0 : ReadNumberField(ui_->rotYEdit);
    w.RotZ = turning ? 0 : ReadNumberField(ui_->rotZEdit);
    w.SizeX = ReadAbsNumberField(ui_->sizeXEdit);
    w.SizeY = ReadAbsNumberField(ui_->sizeYEdit);
    w.SizeZ = ReadAbsNumberField(ui_->sizeZEdit);
    if (!ApplyWorkpiece(s_, w)) return false;
    Fill(); // the automatic block shows its computed size
    return true;
}

} // namespace kavrion::gui
