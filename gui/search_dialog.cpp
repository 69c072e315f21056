/*
 * Edits the session's search settings and starts searches in the NC run. Fill copies stored
 * settings into the controls, Read builds settings from them on top of the stored ones, and
 * RefreshControlStates enables only the fields of the chosen criterion. A button's index in
 * CriterionButtons serves as the criterion value and as the argument to CriterionFields. The code
 * therefore relies on that order matching the Search constants.
 */
#include "gui/search_dialog.h"

#include "app/session.h"
#include "gui/number_field.h"
#include "nc/conditions.h"
#include "nc/control.h"
#include "platform/numbers.h"
#include "ui_search_dialog.h"

namespace kavrion::gui {

namespace {

// The search text field of the file holds at most 255 bytes.
constexpr int kMaxSearchText = 255;

} // namespace

SearchDialog::SearchDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::SearchDialog>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    ui_->textEdit->setMaxLength(kMaxSearchText);
    // The milling dialog searches removal rates, the turning dialog cutting speeds.
    const bool turning = s_.settings.Turning != 0;
    for (QWidget* w : CriterionFields(SearchRemovalRate))
        w->setVisible(!turning);
    ui_->rateRadio->setVisible(!turning);
    for (QWidget* w : CriterionFields(SearchCuttingSpeed))
        w->setVisible(turning);
    ui_->speedRadio->setVisible(turning);
    ui_->condTableCheck->setVisible(!turning);
    if (turning) {
        for (QWidget* w : {static_cast<QWidget*>(ui_->yFromLabel), static_cast<QWidget*>(ui_->yFromEdit),
                           static_cast<QWidget*>(ui_->yToLabel), static_cast<QWidget*>(ui_->yToEdit)})
            w->setVisible(false);
    }
    // Each toggle changes which fields belong to the chosen criterion, so the states are
    // refreshed.
    for (QRadioButton* r : CriterionButtons())
        connect(r, &QRadioButton::toggled, this, [this] { RefreshControlStates(); });
    connect(ui_->searchButton, &QPushButton::clicked, this, [this] {
        StartSearch(s_.nc, Read());
        // The states are refreshed after starting, since the run state decides whether the search
        // buttons stay enabled.
        RefreshControlStates();
    });
    connect(ui_->beginButton, &QPushButton::clicked, this, [this] { JumpToFirstBlock(s_.nc); });
    connect(ui_->endButton, &QPushButton::clicked, this, [this] { JumpToLastBlock(s_.nc); });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::close);
    Fill(s_.analysis.search);
    RefreshControlStates();
}

SearchDialog::~SearchDialog() = default;

std::vector<QRadioButton*> SearchDialog::CriterionButtons() const {
    return {ui_->lineRadio,  ui_->textRadio,      ui_->coordinatesRadio, ui_->rateRadio,
            ui_->speedRadio, ui_->operationRadio, ui_->conditionRadio,   ui_->breakpointRadio};
}

std::vector<QWidget*> SearchDialog::CriterionFields(int criterion) const {
    switch (criterion) {
    case SearchLine:
        return {ui_->lineLabel, ui_->lineEdit};
    case SearchText:
        return {ui_->textLabel, ui_->textEdit};
    case SearchCoordinates:
        return {ui_->xFromLabel, ui_->xFromEdit, ui_->xToLabel, ui_->xToEdit,
                ui_->yFromLabel, ui_->yFromEdit, ui_->yToLabel, ui_->yToEdit,
                ui_->zFromLabel, ui_->zFromEdit, ui_->zToLabel, ui_->zToEdit};
    case SearchRemovalRate:
        return {ui_->rateFromLabel, ui_->rateFromEdit, ui_->rateToLabel, ui_->rateToEdit, ui_->rateUnitLabel};
    case SearchCuttingSpeed:
        return {ui_->speedFromLabel, ui_->speedFromEdit, ui_->speedToLabel, ui_->speedToEdit,
                ui_->speedUnitLabel};
    case SearchOperation:
        return {ui_->op0Check, ui_->op1Check, ui_->op2Check, ui_->op3Check,
                ui_->op4Check, ui_->op5Check, ui_->op6Check};
    case SearchCondition:
        return {ui_->condCollisionCheck, ui_->condTableCheck,  ui_->condLimitCheck,
                ui_->condEmptyMoveCheck, ui_->condRapidCheck,  ui_->condToolMissingCheck,
                ui_->condCoolantCheck,   ui_->condSpindleCheck};
    default:
        return {};
    }
}

void SearchDialog::Fill(const SearchSettings& q) {
    const auto buttons = CriterionButtons();
    // A stored criterion outside the button range falls back to 0, the first button.
    const int criterion =
        q.criterion >= 0 && q.criterion < static_cast<int>(buttons.size()) ? q.criterion : 0;
    buttons[static_cast<std::size_t>(criterion)]->setChecked(true);
    (q.up ? ui_->upRadio : ui_->downRadio)->setChecked(true);
    ui_->lineEdit->setText(QString::number(q.lineNumber));
    ui_->textEdit->setText(QString::fromStdString(q.text));
    QLineEdit* coords[] = {ui_->xFromEdit, ui_->xToEdit,   ui_->yFromEdit,
                           ui_->yToEdit,   ui_->zFromEdit, ui_->zToEdit};
    // coordinates holds from/to pairs in X, Y, Z order, matching coords.
    for (std::size_t i = 0; i < 6; ++i)
        WriteBoundField(coords[i], q.coordinates[i]);
    WriteBoundField(ui_->rateFromEdit, q.removalRate[0]);
    WriteBoundField(ui_->rateToEdit, q.removalRate[1]);
    WriteBoundField(ui_->speedFromEdit, q.cuttingSpeed[0]);
    WriteBoundField(ui_->speedToEdit, q.cuttingSpeed[1]);
    const auto ops = CriterionFields(SearchOperation);
    // The checks come in CriterionFields order, which is also their index into operations and
    // conditions.
    for (std::size_t i = 0; i < ops.size(); ++i)
        static_cast<QCheckBox*>(ops[i])->setChecked(q.operations[i] != 0);
    const auto conds = CriterionFields(SearchCondition);
    for (std::size_t i = 0; i < conds.size(); ++i)
        static_cast<QCheckBox*>(conds[i])->setChecked(q.conditions[i] != 0);
}

SearchSettings SearchDialog::Read() {
    // Starting from the stored settings keeps every value the dialog does not expose.
    SearchSettings q = s_.analysis.search;
    const auto buttons = CriterionButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) q.criterion = static_cast<std::int32_t>(i);
    q.up = ui_->upRadio->isChecked();
    q.lineNumber = static_cast<std::int32_t>(ParseLeadingInt(ui_->lineEdit->text().toStdString()));
    // The parsed number is written back, so the field shows the value stored.
    ui_->lineEdit->setText(QString::number(q.lineNumber));
    // The text is cut to the 255 bytes the field holds.
    q.text = ui_->textEdit->text().toStdString().substr(0, kMaxSearchText);
    QLineEdit* coords[] = {ui_->xFromEdit, ui_->xToEdit,   ui_->yFromEdit,
                           ui_->yToEdit,   ui_->zFromEdit, ui_->zToEdit};
    for (std::size_t i = 0; i < 6; ++i)
        q.coordinates[i] = ReadBoundField(coords[i]);
    if (s_.settings.Turning) q.coordinates[2] = q.coordinates[3] = kNoBound; // no Y on a lathe
    q.removalRate = {ReadBoundField(ui_->rateFromEdit), ReadBoundField(ui_->rateToEdit)};
    q.cuttingSpeed = {ReadBoundField(ui_->speedFromEdit), ReadBoundField(ui_->speedToEdit)};
    const auto ops = CriterionFields(SearchOperation);
    for (std::size_t i = 0; i < ops.size(); ++i)
        q.operations[i] = static_cast<QCheckBox*>(ops[i])->isChecked();
    const auto conds = CriterionFields(SearchCondition);
    for (std::size_t i = 0; i < conds.size(); ++i)
        q.conditions[i] = static_cast<QCheckBox*>(conds[i])->isChecked();
    return q;
}

void SearchDialog::RefreshControlStates() {
    const auto buttons = CriterionButtons();
    // usable is indexed like the condition checks and is consulted only for that criterion's
    // fields.
    const auto usable = EnableErrorChecks(s_.nc);
    for (int c = 0; c < static_cast<int>(buttons.size()); ++c) {
        const bool chosen = buttons[static_cast<std::size_t>(c)]->isChecked();
        const auto fields = CriterionFields(c);
        for (std::size_t i = 0; i < fields.size(); ++i)
            fields[i]->setEnabled(chosen && (c != SearchCondition || usable[i]));
    }
    // Searching and jumping are offered only while the NC is not running.
    const bool stopped = !IsRunning(s_.nc);
    ui_->searchButton->setEnabled(stopped);
    ui_->beginButton->setEnabled(stopped);
    ui_->endButton->setEnabled(stopped);
}

} // namespace kavrion::gui
