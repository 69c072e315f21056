#include "gui/tools_dialog.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialog_apply.h"
#include "app/session.h"
#include "app/tools.h"
#include "gui/number_field.h"
#include "gui/text.h"
#include "platform/numbers.h"
#include "resources/strings.h"
#include "ui_tools_dialog.h"

namespace kavrion::gui {

namespace {

constexpr int kTolSaveFilter = 237, kTolSaveTitle = 238, kTolOpenFilter = 239, kTolOpenTitle = 240;
constexpr int kMaxToolName = 63;

} // namespace

ToolPreviewArea::ToolPreviewArea(QWidget* parent) : QWidget(parent) {
    setAccessibleName(Ui(Tr("Gui", "Vorschau")));
    setMinimumSize(180, 240);
}

void ToolPreviewArea::Show(const ToolRecord& t, bool turning) {
    shown_ = t;
    turning_ = turning;
    consistent_ = MakeToolPreview(t, turning, 1, 1).consistent;
    update();
}

void ToolPreviewArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const ToolPreview preview = MakeToolPreview(shown_, turning_, width(), height());
    for (const PreviewLine& line : preview.lines) {
        if (line.points.size() < 2) continue;
        QPainterPath path(QPointF(line.points[0][0], line.points[0][1]));
        for (std::size_t i = 1; i < line.points.size(); ++i)
            path.lineTo(line.points[i][0], line.points[i][1]);
        p.setPen(QPen(line.red ? QColor(255, 0, 0) : QColor(0, 0, 0), line.width));
        p.drawPath(path);
    }
}

ToolsDialog::ToolsDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::ToolsDialog>()), turning_(s.settings.Turning != 0) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    ui_->millingGroup->setVisible(!turning_);
    ui_->latheGroup->setVisible(turning_);
    ui_->numberEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), this));
    ui_->nameEdit->setMaxLength(kMaxToolName);
    auto* layout = new QVBoxLayout(ui_->previewFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    preview_ = new ToolPreviewArea(ui_->previewFrame);
    layout->addWidget(preview_);

    // Leaving a field re-reads the form; entering a number field selects its text.
    for (QLineEdit* e : NumberFields()) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::editingFinished, this, &ToolsDialog::Reread);
    }
    connect(ui_->numberEdit, &QLineEdit::editingFinished, this, &ToolsDialog::Reread);
    connect(ui_->nameEdit, &QLineEdit::editingFinished, this, &ToolsDialog::Reread);
    ui_->profileText->installEventFilter(this);
    ui_->profileText->setTabChangesFocus(true); // Tab leaves the profile like every other field
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(ui_->parametricRadio), static_cast<QAbstractButton*>(ui_->freeRadio),
          static_cast<QAbstractButton*>(ui_->drillCheck)})
        connect(b, &QAbstractButton::clicked, this, &ToolsDialog::Reread);
    connect(ui_->magazineList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < list_.size())
            RecordToForm(list_[static_cast<std::size_t>(row)]);
        UpdateControlStates();
    });
    connect(ui_->loadButton, &QPushButton::clicked, this, &ToolsDialog::Load);
    connect(ui_->unloadButton, &QPushButton::clicked, this, &ToolsDialog::Unload);
    connect(ui_->openButton, &QPushButton::clicked, this, &ToolsDialog::OpenTol);
    connect(ui_->saveButton, &QPushButton::clicked, this, &ToolsDialog::SaveTol);
    connect(ui_->applyButton, &QPushButton::clicked, this, &ToolsDialog::Apply);
    connect(ui_->okButton, &QPushButton::clicked, this, [this] {
        Apply();
        close();
    });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::close);

    for (const ToolRecord& t : s_.tools.magazine)
        if (ToolRecordIsValid(t, turning_)) list_.push_back(t);
    FillList();
    if (!turning_) {
        // The milling group keeps one height in both forms, so that the dialog does not jump when
        // "parametrisch" and "frei" are switched.
        int height = 0;
        for (bool free : {false, true}) {
            ShowFreeForm(free);
            height = std::max(height, ui_->millingGroup->sizeHint().height());
        }
        ui_->millingGroup->setMinimumHeight(height);
    }
    RecordToForm(s_.tools.form);
}

void ToolsDialog::ShowFreeForm(bool free) {
    ui_->profileText->setVisible(free);
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->totalLengthLabel, ui_->totalLengthEdit, ui_->fluteLengthLabel, ui_->fluteLengthEdit,
             ui_->bevelLengthLabel, ui_->bevelLengthEdit, ui_->tipDiameterLabel, ui_->tipDiameterEdit,
             ui_->shankDiameterLabel, ui_->shankDiameterEdit, ui_->angleLabel, ui_->angleEdit,
             ui_->innerDiameterLabel, ui_->innerDiameterEdit})
        w->setVisible(!free);
}

ToolsDialog::~ToolsDialog() {
    // A field that loses the focus while the dialog goes would re-read into a half-destroyed dialog.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->disconnect(this);
        w->removeEventFilter(this);
    }
}

std::vector<QLineEdit*> ToolsDialog::NumberFields() const {
    return {ui_->fluteDiameterEdit, ui_->tipDiameterEdit,   ui_->innerDiameterEdit, ui_->shankDiameterEdit,
            ui_->angleEdit,         ui_->totalLengthEdit,   ui_->freeLengthEdit,    ui_->bevelLengthEdit,
            ui_->fluteLengthEdit,   ui_->cuttingLengthEdit, ui_->angleL1Edit,       ui_->angleL2Edit,
            ui_->angleR2Edit,       ui_->angleR1Edit,       ui_->lengthL1Edit,      ui_->lengthL2Edit,
            ui_->lengthR2Edit,      ui_->lengthR1Edit,      ui_->orientationEdit,   ui_->freeAngleEdit,
            ui_->cutAngleEdit,      ui_->radiusEdit,        ui_->heightEdit};
}

bool ToolsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, e, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut && watched == ui_->profileText) {
        Reread();
    }
    return QDialog::eventFilter(watched, event);
}

ToolRecord ToolsDialog::FormToRecord() {
    ToolRecord t = form_;
    t.number = static_cast<std::int32_t>(
        std::clamp<long>(ParseLeadingInt(ui_->numberEdit->text().toStdString()), 0, 999999));
    t.SetName(ui_->nameEdit->text().toStdString().substr(0, kMaxToolName));
    ToolShape& sh = t.shape;
    if (turning_) {
        sh.turn.drill = ui_->drillCheck->isChecked();
        if (sh.turn.drill) {
            sh.turn.AngleL1 = ReadAbsNumberField(ui_->angleL1Edit);
            sh.turn.LengthL1 = ReadAbsNumberField(ui_->lengthL1Edit);
            sh.turn.Height = ReadAbsNumberField(ui_->heightEdit);
        } else {
            sh.turn.AngleL1 = ReadNumberField(ui_->angleL1Edit);
            sh.turn.AngleL2 = ReadNumberField(ui_->angleL2Edit);
            sh.turn.AngleR2 = ReadNumberField(ui_->angleR2Edit);
            sh.turn.AngleR1 = ReadNumberField(ui_->angleR1Edit);
            sh.turn.LengthL1 = ReadAbsNumberField(ui_->lengthL1Edit);
            sh.turn.LengthL2 = ReadAbsNumberField(ui_->lengthL2Edit);
            sh.turn.LengthR2 = ReadAbsNumberField(ui_->lengthR2Edit);
            sh.turn.LengthR1 = ReadAbsNumberField(ui_->lengthR1Edit);
            sh.turn.Orientation = ReadNumberField(ui_->orientationEdit);
            sh.turn.FreeAngle = ReadAbsNumberField(ui_->freeAngleEdit);
            sh.turn.CutAngle = ReadNumberField(ui_->cutAngleEdit);
            sh.turn.Radius = ReadAbsNumberField(ui_->radiusEdit);
            sh.turn.Height = ReadAbsNumberField(ui_->heightEdit);
        }
    } else if (ui_->freeRadio->isChecked()) {
        sh.free = 1;
        sh.freeForm.FluteDiameter = ReadAbsNumberField(ui_->fluteDiameterEdit);
        sh.freeForm.FreeLength = ReadAbsNumberField(ui_->freeLengthEdit);
        sh.freeForm.CuttingLength = ReadAbsNumberField(ui_->cuttingLengthEdit);
        ParseProfileText(ui_->profileText->toPlainText().toStdString(), t);
    } else {
        sh.free = 0;
        sh.segCount = 0;
        sh.mill.FluteDiameter = ReadAbsNumberField(ui_->fluteDiameterEdit);
        sh.mill.TipDiameter = ReadAbsNumberField(ui_->tipDiameterEdit);
        sh.mill.InnerDiameter = ReadAbsNumberField(ui_->innerDiameterEdit);
        sh.mill.ShankDiameter = ReadAbsNumberField(ui_->shankDiameterEdit);
        sh.mill.Angle = ReadAbsNumberField(ui_->angleEdit);
        sh.mill.TotalLength = ReadAbsNumberField(ui_->totalLengthEdit);
        sh.mill.FreeLength = ReadAbsNumberField(ui_->freeLengthEdit);
        sh.mill.BevelLength = ReadAbsNumberField(ui_->bevelLengthEdit);
        sh.mill.FluteLength = ReadAbsNumberField(ui_->fluteLengthEdit);
        sh.mill.CuttingLength = ReadAbsNumberField(ui_->cuttingLengthEdit);
    }
    return t;
}

void ToolsDialog::RecordToForm(const ToolRecord& t) {
    form_ = t;
    ui_->numberEdit->setText(QString::number(t.number));
    ui_->nameEdit->setText(QString::fromStdString(std::string(t.Name())));
    const ToolShape& sh = t.shape;
    if (turning_) {
        ui_->drillCheck->setChecked(sh.turn.drill != 0);
        WriteNumberField(ui_->angleL1Edit, sh.turn.AngleL1);
        WriteNumberField(ui_->angleL2Edit, sh.turn.AngleL2);
        WriteNumberField(ui_->angleR2Edit, sh.turn.AngleR2);
        WriteNumberField(ui_->angleR1Edit, sh.turn.AngleR1);
        WriteNumberField(ui_->lengthL1Edit, sh.turn.LengthL1);
        WriteNumberField(ui_->lengthL2Edit, sh.turn.LengthL2);
        WriteNumberField(ui_->lengthR2Edit, sh.turn.LengthR2);
        WriteNumberField(ui_->lengthR1Edit, sh.turn.LengthR1);
        WriteNumberField(ui_->orientationEdit, sh.turn.Orientation);
        WriteNumberField(ui_->freeAngleEdit, sh.turn.FreeAngle);
        WriteNumberField(ui_->cutAngleEdit, sh.turn.CutAngle);
        WriteNumberField(ui_->radiusEdit, sh.turn.Radius);
        WriteNumberField(ui_->heightEdit, sh.turn.Height);
    } else if (sh.free) {
        ui_->freeRadio->setChecked(true);
        WriteNumberField(ui_->fluteDiameterEdit, sh.freeForm.FluteDiameter);
        WriteNumberField(ui_->freeLengthEdit, sh.freeForm.FreeLength);
        WriteNumberField(ui_->cuttingLengthEdit, sh.freeForm.CuttingLength);
        ui_->profileText->setPlainText(QString::fromStdString(ProfileText(t)));
    } else {
        ui_->parametricRadio->setChecked(true);
        WriteNumberField(ui_->fluteDiameterEdit, sh.mill.FluteDiameter);
        WriteNumberField(ui_->tipDiameterEdit, sh.mill.TipDiameter);
        WriteNumberField(ui_->innerDiameterEdit, sh.mill.InnerDiameter);
        WriteNumberField(ui_->shankDiameterEdit, sh.mill.ShankDiameter);
        WriteNumberField(ui_->angleEdit, sh.mill.Angle);
        WriteNumberField(ui_->totalLengthEdit, sh.mill.TotalLength);
        WriteNumberField(ui_->freeLengthEdit, sh.mill.FreeLength);
        WriteNumberField(ui_->bevelLengthEdit, sh.mill.BevelLength);
        WriteNumberField(ui_->fluteLengthEdit, sh.mill.FluteLength);
        WriteNumberField(ui_->cuttingLengthEdit, sh.mill.CuttingLength);
        ui_->profileText->clear();
    }
    preview_->Show(form_, turning_);
    UpdateControlStates();
}

void ToolsDialog::Reread() {
    RecordToForm(FormToRecord());
}

void ToolsDialog::FillList() {
    const QSignalBlocker block(ui_->magazineList);
    ui_->magazineList->clear();
    for (const ToolRecord& t : list_) {
        QString text = QString::fromStdString(ToolDescription(t, turning_, true));
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
        ui_->magazineList->addItem(text);
    }
}

void ToolsDialog::UpdateControlStates() {
    const bool loadable = form_.number <= 999 && preview_->Consistent();
    ui_->loadButton->setEnabled(loadable);
    ui_->saveButton->setEnabled(loadable);
    ui_->unloadButton->setEnabled(ui_->magazineList->currentRow() >= 0);
    if (turning_) {
        const bool drill = ui_->drillCheck->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui_->rowL2Label, ui_->angleL2Edit, ui_->lengthL2Edit, ui_->rowR2Label, ui_->angleR2Edit,
                 ui_->lengthR2Edit, ui_->rowR1Label, ui_->angleR1Edit, ui_->lengthR1Edit,
                 ui_->orientationLabel, ui_->orientationEdit, ui_->freeAngleLabel, ui_->freeAngleEdit,
                 ui_->cutAngleLabel, ui_->cutAngleEdit, ui_->radiusLabel, ui_->radiusEdit})
            w->setEnabled(!drill);
    } else {
        ShowFreeForm(ui_->freeRadio->isChecked());
    }
}

void ToolsDialog::Load() {
    const ToolRecord t = FormToRecord();
    RecordToForm(t);
    if (!ui_->loadButton->isEnabled()) return; // an inconsistent tool never enters the magazine
    const auto at = std::lower_bound(list_.begin(), list_.end(), t.number,
                                     [](const ToolRecord& a, int n) { return a.number < n; });
    if (at != list_.end() && at->number == t.number)
        *at = t;
    else
        list_.insert(at, t);
    FillList();
    UpdateControlStates();
}

void ToolsDialog::Unload() {
    const int row = ui_->magazineList->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return;
    const ToolRecord t = list_[static_cast<std::size_t>(row)];
    list_.erase(list_.begin() + row);
    FillList();
    RecordToForm(t);
}

void ToolsDialog::OpenTol() {
    ToolRecord t = FormToRecord();
    std::string path = ToolDescription(t, turning_, false);
    if (!s_.host.AskFileName(kTolOpenFilter, kTolOpenTitle, false, "tol", "ToolDir", path, nullptr)) return;
    ReadTolFile(path, turning_, t);
    RecordToForm(t);
}

void ToolsDialog::SaveTol() {
    const ToolRecord t = FormToRecord();
    std::string path = ToolDescription(t, turning_, false);
    if (!s_.host.AskFileName(kTolSaveFilter, kTolSaveTitle, true, "tol", "ToolDir", path, nullptr)) return;
    if (!WriteTolFile(path, turning_, t))
        s_.host.MessageBox(IDS_FILE_SAVE, FormatMessage(IDS_FILE_SAVE_FAILED, {path}), MsgIcon::Warning, MsgButtons::Ok);
}

void ToolsDialog::Apply() {
    const ToolRecord t = FormToRecord();
    RecordToForm(t);
    ApplyToolsDialog(s_, t, list_);
}

} // namespace kavrion::gui
