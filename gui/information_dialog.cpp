#include "gui/information_dialog.h"

#include <QVBoxLayout>

#include "app/design.h"
#include "app/session.h"
#include "gui/number_field.h"
#include "gui/text.h"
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
    design_ = new QGroupBox(Ui(Tr("Gui", "Fertigteil")), this);
    design_->setAccessibleName(design_->title());
    designFigures_ = new QListWidget(design_);
    designFigures_->setAccessibleName(Ui(Tr("Gui", "Vergleich mit dem Fertigteil")));
    designFigures_->setMinimumHeight(designFigures_->fontMetrics().height() * 8);
    auto* designLayout = new QVBoxLayout(design_);
    designLayout->addWidget(designFigures_);
    ui_->mainLayout->insertWidget(ui_->mainLayout->count() - 1, design_);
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
    ShowDesign();
}

// One row per figure and per gouging line: caption, value and where, separated by tabs' widths.
void InformationDialog::ShowDesign() {
    const DesignComparison c = CompareWithDesign(s_);
    design_->setVisible(c.valid);
    designFigures_->clear();
    if (!c.valid) return;
    std::vector<DesignRow> rows = DesignFigureRows(c);
    for (DesignRow& r : DesignLineRows(c))
        rows.push_back(std::move(r));
    for (const DesignRow& r : rows) {
        QString text = ShowText(r.caption) + QStringLiteral(": ") + ShowText(r.value);
        if (!r.position.empty()) text += QStringLiteral("   ") + ShowText(r.position);
        designFigures_->addItem(text);
    }
}

} // namespace kavrion::gui
