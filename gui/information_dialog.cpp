#include "gui/information_dialog.h"

#include "app/session.h"
#include "gui/number_field.h"
#include "gui/tool_list.h"
#include "ui_information_dialog.h"

namespace kavrion::gui {

InformationDialog::InformationDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::InformationDialog>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const bool turning = s_.settings.Turning != 0;
    ui_->yLabel->setVisible(!turning);
    ui_->yFromValue->setVisible(!turning);
    ui_->yToValue->setVisible(!turning);
    connect(ui_->toolList, &QListWidget::itemSelectionChanged, this, &InformationDialog::Recompute);
    connect(ui_->refreshButton, &QPushButton::clicked, this, &InformationDialog::Recompute);
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::close);
    Refresh();
}

InformationDialog::~InformationDialog() = default;

void InformationDialog::Refresh() {
    tools_ = FillToolList(ui_->toolList, s_, s_.analysis.information.tools);
    RefreshInformation(s_.nc);
    Show();
}

void InformationDialog::Recompute() {
    ReadToolList(ui_->toolList, tools_, s_.analysis.information.tools);
    RefreshInformation(s_.nc);
    Show();
}

void InformationDialog::Show() {
    const InformationResults& r = s_.analysis.information;
    WriteNumberField(ui_->xFromValue, r.min[0]);
    WriteNumberField(ui_->xToValue, r.max[0]);
    WriteNumberField(ui_->yFromValue, r.min[1]);
    WriteNumberField(ui_->yToValue, r.max[1]);
    WriteNumberField(ui_->zFromValue, r.min[2]);
    WriteNumberField(ui_->zToValue, r.max[2]);
    WriteNumberField(ui_->fFromValue, r.feed[0]);
    WriteNumberField(ui_->fToValue, r.feed[1]);
    WriteNumberField(ui_->sFromValue, r.speed[0]);
    WriteNumberField(ui_->sToValue, r.speed[1]);
    ui_->rapidValue->setText(QString::number(r.moves[0]));
    ui_->linearValue->setText(QString::number(r.moves[1]));
    ui_->arcValue->setText(QString::number(r.moves[2]));
    ui_->linesValue->setText(QString::number(r.blocks));
    ui_->toolsValue->setText(QString::number(r.toolCount));
}

} // namespace kavrion::gui
