#include "gui/times_dialog.h"

#include "app/session.h"
#include "gui/text.h"
#include "gui/tool_list.h"
#include "ui_times_dialog.h"

namespace kavrion::gui {

TimesDialog::TimesDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::TimesDialog>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A lathe runs without optimised feeds: one column, titled "Zeit".
    if (s_.settings.Turning) {
        ui_->beforeLabel->setText(Ui(Tr("Gui", "Zeit")));
        for (QWidget* w :
             {static_cast<QWidget*>(ui_->afterLabel), static_cast<QWidget*>(ui_->rapidAfterValue),
              static_cast<QWidget*>(ui_->cuttingAfterValue), static_cast<QWidget*>(ui_->emptyAfterValue),
              static_cast<QWidget*>(ui_->toolChangeAfterValue), static_cast<QWidget*>(ui_->totalAfterValue)})
            w->setVisible(false);
    }
    connect(ui_->toolList, &QListWidget::itemSelectionChanged, this, &TimesDialog::Recompute);
    connect(ui_->refreshButton, &QPushButton::clicked, this, &TimesDialog::Recompute);
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::close);
    Refresh();
}

TimesDialog::~TimesDialog() = default;

void TimesDialog::Refresh() {
    tools_ = FillToolList(ui_->toolList, s_, s_.analysis.times.tools);
    RefreshTimes(s_);
    Show();
}

void TimesDialog::Recompute() {
    ReadToolList(ui_->toolList, tools_, s_.analysis.times.tools);
    RefreshTimes(s_);
    Show();
}

void TimesDialog::Show() {
    const TimesResults& t = s_.analysis.times;
    auto put = [](QLineEdit* field, double minutes) {
        field->setText(QString::fromStdString(FormatHms(minutes)));
    };
    put(ui_->rapidBeforeValue, t.before[0]);
    put(ui_->cuttingBeforeValue, t.before[1]);
    put(ui_->emptyBeforeValue, t.before[2]);
    put(ui_->toolChangeBeforeValue, t.toolChangeBefore);
    put(ui_->totalBeforeValue, t.before[3]);
    put(ui_->rapidAfterValue, t.after[0]);
    put(ui_->cuttingAfterValue, t.after[1]);
    put(ui_->emptyAfterValue, t.after[2]);
    put(ui_->toolChangeAfterValue, t.toolChangeAfter);
    put(ui_->totalAfterValue, t.after[3]);
}

} // namespace kavrion::gui
