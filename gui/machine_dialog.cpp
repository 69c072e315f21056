#include "gui/machine_dialog.h"

#include "app/dialog_apply.h"
#include "app/session.h"
#include "gui/number_field.h"
#include "ui_machine_dialog.h"

namespace kavrion::gui {

MachineDialog::MachineDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::MachineDialog>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    connect(ui_->millingRadio, &QRadioButton::toggled, this, [this] { UpdateControlStates(); });
    connect(ui_->applyButton, &QPushButton::clicked, this, &MachineDialog::Apply);
    connect(ui_->okButton, &QPushButton::clicked, this, [this] {
        Apply();
        close();
    });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::close);
    Fill();
}

MachineDialog::~MachineDialog() = default;

void MachineDialog::Fill() {
    const SettingsRecord& r = s_.settings;
    WriteNumberField(ui_->minXEdit, r.MinPosX);
    WriteNumberField(ui_->minYEdit, r.MinPosY);
    WriteNumberField(ui_->minZEdit, r.MinPosZ);
    WriteNumberField(ui_->maxXEdit, r.MaxPosX);
    WriteNumberField(ui_->maxYEdit, r.MaxPosY);
    WriteNumberField(ui_->maxZEdit, r.MaxPosZ);
    WriteNumberField(ui_->maxFeedEdit, r.MaxFeed);
    WriteNumberField(ui_->fastFeedEdit, r.FastFeed);
    WriteNumberField(ui_->timeFactorEdit, r.TimeFactor);
    WriteNumberField(ui_->toolChangeEdit, r.ToolChgTime);
    WriteNumberField(ui_->spindleDiameterEdit, r.SpindleDiameter);
    WriteNumberField(ui_->spindleHeightEdit, r.SpindleHeight);
    (r.Turning ? ui_->turningRadio : ui_->millingRadio)->setChecked(true);
    (r.Orientation ? ui_->zHorizontalRadio : ui_->zVerticalRadio)->setChecked(true);
    (r.ToolBehind ? ui_->toolBehindRadio : ui_->toolFrontRadio)->setChecked(true);
    ui_->spindleControlCheck->setChecked(r.SpindleControl != 0);
    ui_->coolantControlCheck->setChecked(r.CoolantControl != 0);
    UpdateControlStates();
}

void MachineDialog::UpdateControlStates() {
    const bool turning = ui_->turningRadio->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui_->minYLabel), static_cast<QWidget*>(ui_->minYEdit),
                       static_cast<QWidget*>(ui_->maxYLabel), static_cast<QWidget*>(ui_->maxYEdit)})
        w->setEnabled(!turning);
    ui_->toolFrontRadio->setEnabled(turning);
    ui_->toolBehindRadio->setEnabled(turning);
}

void MachineDialog::Apply() {
    SettingsRecord edited = s_.settings;
    edited.MinPosX = ReadNumberField(ui_->minXEdit);
    edited.MinPosY = ReadNumberField(ui_->minYEdit);
    edited.MinPosZ = ReadNumberField(ui_->minZEdit);
    edited.MaxPosX = ReadNumberField(ui_->maxXEdit);
    edited.MaxPosY = ReadNumberField(ui_->maxYEdit);
    edited.MaxPosZ = ReadNumberField(ui_->maxZEdit);
    edited.MaxFeed = ReadAbsNumberField(ui_->maxFeedEdit);
    edited.FastFeed = ReadAbsNumberField(ui_->fastFeedEdit);
    edited.TimeFactor = ReadAbsNumberField(ui_->timeFactorEdit);
    edited.ToolChgTime = ReadAbsNumberField(ui_->toolChangeEdit);
    edited.SpindleDiameter = ReadAbsNumberField(ui_->spindleDiameterEdit);
    edited.SpindleHeight = ReadAbsNumberField(ui_->spindleHeightEdit);
    edited.Turning = ui_->turningRadio->isChecked();
    edited.Orientation = ui_->zHorizontalRadio->isChecked();
    edited.ToolBehind = ui_->toolBehindRadio->isChecked();
    edited.SpindleControl = ui_->spindleControlCheck->isChecked();
    edited.CoolantControl = ui_->coolantControlCheck->isChecked();
    ApplyMachineDialog(s_, edited);
}

} // namespace kavrion::gui
