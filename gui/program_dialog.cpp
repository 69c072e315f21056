/*
 * Edits the session's program record. Fill copies the record into the controls, Read builds a new
 * record from them, and Apply hands that record to ApplyProgramDialog and refills the dialog from
 * the result. fileType_ carries the dialect between Fill, Browse and Read, and decides whether the
 * units and arc-centre groups are enabled. The zero offsets are handled as 18 fields, X, Y and Z
 * for each of G54 to G59 in that order.
 */
#include "gui/program_dialog.h"

#include "app/dialog_apply.h"
#include "app/session.h"
#include "app/workpiece.h"
#include "gui/number_field.h"
#include "nc/program_ops.h"
#include "platform/numbers.h"
#include "ui_program_dialog.h"

namespace kavrion::gui {

namespace {

constexpr int kProgramOpenFilter = 200; // "DIN/ISO (.din;.iso;.nc):...:Heidenhain (.h):*.h:Isel (.ncp):*.ncp"
constexpr int kProgramOpenTitle = 201;  // "Programm öffnen"

} // namespace

ProgramDialog::ProgramDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::ProgramDialog>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    ui_->fileNameEdit->setMaxLength(255);
    // The turning dialog has only the X and Z columns.
    if (s_.settings.Turning) {
        ui_->offsetYHeader->setVisible(false);
        const auto fields = OffsetFields();
        // With three fields per offset, index g * 3 + 1 is the Y field of offset g.
        for (std::size_t g = 0; g < 6; ++g)
            fields[g * 3 + 1]->setVisible(false);
    }
    connect(ui_->browseButton, &QPushButton::clicked, this, &ProgramDialog::Browse);
    connect(ui_->applyButton, &QPushButton::clicked, this, &ProgramDialog::Apply);
    connect(ui_->okButton, &QPushButton::clicked, this, [this] {
        Apply();
        close();
    });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->restoreStockButton, &QPushButton::clicked, this, [this] {
        RestoreRawStock(s_);
        ShowStock();
    });
    Fill();
}

ProgramDialog::~ProgramDialog() = default;

std::array<QLineEdit*, 18> ProgramDialog::OffsetFields() const {
    return {ui_->g54xEdit, ui_->g54yEdit, ui_->g54zEdit, ui_->g55xEdit, ui_->g55yEdit, ui_->g55zEdit,
            ui_->g56xEdit, ui_->g56yEdit, ui_->g56zEdit, ui_->g57xEdit, ui_->g57yEdit, ui_->g57zEdit,
            ui_->g58xEdit, ui_->g58yEdit, ui_->g58zEdit, ui_->g59xEdit, ui_->g59yEdit, ui_->g59zEdit};
}

void ProgramDialog::Fill() {
    const ProgramRecord& r = s_.program.record;
    // A stored file type outside FileDin..FileIsel falls back to FileDin.
    fileType_ = r.fileType >= FileDin && r.fileType <= FileIsel ? r.fileType : FileDin;
    ui_->fileNameEdit->setText(QString::fromStdString(r.fileName));
    ui_->defaultToolEdit->setText(QString::number(r.defaultTool));
    (r.inch ? ui_->inchRadio : ui_->mmRadio)->setChecked(true);
    (r.relativeIjk ? ui_->ijkRelativeRadio : ui_->ijkAbsoluteRadio)->setChecked(true);
    (r.zeroReference == 2   ? ui_->zeroTopRadio
     : r.zeroReference == 1 ? ui_->zeroBottomRadio
                            : ui_->zeroMachineRadio)
        ->setChecked(true);
    const auto fields = OffsetFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        WriteNumberField(fields[i], r.zeroOffsets[i]);
    ShowStock();
    UpdateControlStates();
}

void ProgramDialog::ShowStock() {
    ui_->stockLabel->setText(QString::fromStdString(StockText(s_)));
    // Restoring is offered only when the program does not already start from the raw stock.
    ui_->restoreStockButton->setEnabled(s_.workpieceModel.stock != StockOrigin::Raw);
}

void ProgramDialog::UpdateControlStates() {
    // Units and the arc-centre mode are words of the DIN/ISO dialect only.
    ui_->unitsGroup->setEnabled(fileType_ == FileDin);
    ui_->ijkGroup->setEnabled(fileType_ == FileDin);
}

void ProgramDialog::Browse() {
    std::string path = ui_->fileNameEdit->text().toStdString();
    int filter = fileType_;
    // filter starts at the current dialect and comes back as the one the user picked. Cancelling
    // leaves both the name and the dialect unchanged.
    if (!s_.host.AskFileName(kProgramOpenFilter, kProgramOpenTitle, false, "", "PgmDir", path, &filter))
        return;
    ui_->fileNameEdit->setText(QString::fromStdString(path));
    // When the picked filter is not a known dialect, the path decides. If that also yields 0, DIN
    // is used.
    fileType_ = filter >= FileDin && filter <= FileIsel ? filter : FileTypeOfPath(path);
    if (fileType_ == 0) fileType_ = FileDin;
    UpdateControlStates();
}

ProgramRecord ProgramDialog::Read() {
    ProgramRecord r = s_.program.record;
    // The name is cut to 255 bytes, the field's maximum length.
    r.fileName = ui_->fileNameEdit->text().toStdString().substr(0, 255);
    r.fileType = fileType_;
    r.defaultTool = static_cast<std::int32_t>(ParseLeadingInt(ui_->defaultToolEdit->text().toStdString()));
    // The parsed number is written back, so the field shows the value actually stored.
    ui_->defaultToolEdit->setText(QString::number(r.defaultTool));
    r.inch = ui_->inchRadio->isChecked();
    r.relativeIjk = ui_->ijkRelativeRadio->isChecked();
    // 2 means the top radio, 1 the bottom radio and 0 the machine radio, the same coding Fill
    // reads.
    r.zeroReference = ui_->zeroTopRadio->isChecked() ? 2 : ui_->zeroBottomRadio->isChecked() ? 1 : 0;
    const auto fields = OffsetFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        r.zeroOffsets[i] = s_.settings.Turning && i % 3 == 1 ? 0.0 : ReadNumberField(fields[i]);
    return r;
}

bool ProgramDialog::Apply() {
    const bool loaded = ApplyProgramDialog(s_, Read());
    // Refilling shows the record as ApplyProgramDialog left it.
    Fill(); // the apply may have switched the arc-centre mode
    return loaded;
}

} // namespace kavrion::gui
