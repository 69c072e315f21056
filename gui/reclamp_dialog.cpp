/*
 * Moves the workpiece to a new position and can turn it over. A position and a turn choice are
 * read from the dialog and passed to ApplyReclamp.
 */
#include "gui/reclamp_dialog.h"

#include "app/session.h"
#include "app/workpiece.h"
#include "gui/number_field.h"
#include "ui_reclamp_dialog.h"

namespace kavrion::gui {

ReclampDialog::ReclampDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::ReclampDialog>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A lathe moves its part along Z only.
    const bool turning = s_.settings.Turning != 0;
    for (QWidget* w : {static_cast<QWidget*>(ui_->xLabel), static_cast<QWidget*>(ui_->xEdit),
                       static_cast<QWidget*>(ui_->yLabel), static_cast<QWidget*>(ui_->yEdit)})
        w->setVisible(!turning);
    // Each opening starts with no turn and the workpiece's stored position in the fields.
    ui_->noTurnRadio->setChecked(true);
    const WorkpieceRecord& w = s_.workpiece;
    WriteNumberField(ui_->xEdit, w.PosX);
    WriteNumberField(ui_->yEdit, w.PosY);
    WriteNumberField(ui_->zEdit, w.PosZ);
    connect(ui_->applyButton, &QPushButton::clicked, this, &ReclampDialog::Apply);
    connect(ui_->okButton, &QPushButton::clicked, this, [this] {
        Apply();
        close();
    });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::close);
}

ReclampDialog::~ReclampDialog() = default;

void ReclampDialog::Apply() {
    const bool turning = s_.settings.Turning != 0;
    // On a lathe X and Y are hidden and passed as 0, so only Z comes from the dialog.
    const Vec3 position{turning ? 0.0 : ReadNumberField(ui_->xEdit),
                        turning ? 0.0 : ReadNumberField(ui_->yEdit), ReadNumberField(ui_->zEdit)};
    // The turn is coded 1 for the X radio, 2 for the Y radio and 0 for neither.
    const int turn = ui_->turnXRadio->isChecked() ? 1 : ui_->turnYRadio->isChecked() ? 2 : 0;
    ApplyReclamp(s_, position, turn);
}

} // namespace kavrion::gui
