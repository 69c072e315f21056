/*
 * Shows and edits the session's optimisation settings and paints their chart. OptimiseChart draws
 * the polylines, axes and tool separators that the nc chart functions compute for its current size
 * and scroll offset. OptimiseDialog moves values between the controls and s_.analysis.optimise:
 * each option toggle or tool-selection change writes straight into the settings, reruns
 * RefreshOptimisation and calls Redraw, which refreshes the caption, the scroll bar and the chart.
 * The number fields reach the settings only through Apply. The chart keeps its own scroll offset,
 * and the scroll bar, a tool change and UpdateScrollBar all set it through SetScroll.
 */
#include "gui/optimise_dialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/session.h"
#include "gui/number_field.h"
#include "gui/text.h"
#include "gui/tool_list.h"
#include "nc/optimise.h"
#include "nc/optimise_chart.h"
#include "ui_optimise_dialog.h"

namespace kavrion::gui {

namespace {

// The chart is laid out over the widget's full current size, so a resize changes both the scroll
// limits and the polylines.
ChartArea AreaOf(const QWidget* w) {
    return {w->width(), w->height()};
}

} // namespace

OptimiseChart::OptimiseChart(const Session& s, QWidget* parent) : QWidget(parent), s_(s) {
    setAccessibleName(Ui(Tr("Gui", "Diagramm")));
    setMinimumSize(400, 180);
}

// Clamps pos against limits derived from the settings and the current widget size. A stale scroll
// bar value, or the 0 set after a tool change, therefore cannot leave the chart scrolled past its
// data.
void OptimiseChart::SetScroll(int pos) {
    scroll_ = ClampChartScroll(s_.analysis.optimise, AreaOf(this), pos);
    update();
}

void OptimiseChart::paintEvent(QPaintEvent*) {
    const OptimiseSettings& o = s_.analysis.optimise;
    const ChartArea a = AreaOf(this);
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setRenderHint(QPainter::Antialiasing, false);
    // A series is drawn only when the core returns at least two points for it, since fewer cannot
    // form a line.
    auto draw = [&](ChartSeries series, QColor colour) {
        const auto line = ChartPolyline(o, series, a, scroll_);
        if (line.size() < 2) return;
        QPainterPath path(QPointF(line[0].x, line[0].y));
        for (std::size_t i = 1; i < line.size(); ++i)
            path.lineTo(line[i].x, line[i].y);
        p.setPen(QPen(colour, 1));
        p.drawPath(path);
    };
    // Feed is drawn last, so it lies on top where the three lines cross.
    draw(ChartAverage, QColor(0, 200, 0));
    draw(ChartPeak, QColor(255, 0, 0));
    draw(ChartFeed, QColor(0, 0, 255));
    p.setPen(QPen(Qt::black, 1));
    // The horizontal axis starts at x = 10 and runs the chart area's width along its baseline. The
    // vertical axis at the same x is drawn only when ChartShowsAxis allows it for this scroll
    // offset.
    p.drawLine(QPointF(10, a.Baseline()), QPointF(10 + a.W(), a.Baseline()));
    if (ChartShowsAxis(o, scroll_)) p.drawLine(QPointF(10, a.Baseline()), QPointF(10, a.Baseline() - a.H()));
    // Dotted full-height lines are drawn at each x position that ChartToolSeparators returns.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (double x : ChartToolSeparators(o, a, scroll_))
        p.drawLine(QPointF(x, a.Baseline()), QPointF(x, a.Baseline() - a.H()));
}

OptimiseDialog::OptimiseDialog(Session& s, QWidget* parent)
    : QDialog(parent), s_(s), ui_(std::make_unique<Ui::OptimiseDialog>()) {
    ui_->setupUi(this);
    // Because the dialog is deleted on close and is not modal, it lives beside the main window and
    // frees itself, together with ui_, when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The chart goes into the designer's frame through a margin-free layout, so it fills the frame
    // and resizes with it.
    auto* layout = new QVBoxLayout(ui_->chartFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    chart_ = new OptimiseChart(s_, ui_->chartFrame);
    layout->addWidget(chart_);
    ui_->chartScroll->setSingleStep(10);

    // The five option buttons share one handler that stores the new state, recomputes and redraws.
    // beforeRadio is not connected, because ReadOptions derives afterOptimisation from afterRadio
    // alone.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(ui_->feedCheck), static_cast<QAbstractButton*>(ui_->averageCheck),
          static_cast<QAbstractButton*>(ui_->peakCheck), static_cast<QAbstractButton*>(ui_->overviewCheck),
          static_cast<QAbstractButton*>(ui_->afterRadio)})
        connect(b, &QAbstractButton::toggled, this, [this] {
            ReadOptions();
            RefreshOptimisation(s_);
            Redraw();
        });
    // A new tool selection changes what the chart spans, so the scroll offset returns to 0 before
    // Redraw sets the new range.
    connect(ui_->toolList, &QListWidget::itemSelectionChanged, this, [this] {
        ReadToolList(ui_->toolList, tools_, s_.analysis.optimise.tools);
        RefreshOptimisation(s_);
        chart_->SetScroll(0);
        Redraw();
    });
    connect(ui_->chartScroll, &QScrollBar::valueChanged, this, [this](int v) { chart_->SetScroll(v); });
    connect(ui_->applyButton, &QPushButton::clicked, this, &OptimiseDialog::Apply);
    // OK closes only when Apply accepted the values, so refused input stays open for correction.
    connect(ui_->okButton, &QPushButton::clicked, this, [this] {
        if (Apply()) close();
    });
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->saveButton, &QPushButton::clicked, this, [this] { SaveOptimisedProgramCommand(s_); });
    // The suggestion runs before Fill, so the fields show whatever values it sets.
    SuggestOptimisation(s_);
    Fill();
    Refresh();
}

OptimiseDialog::~OptimiseDialog() = default;

void OptimiseDialog::Fill() {
    const OptimiseSettings& o = s_.analysis.optimise;
    // Signals are blocked while the controls are set. Otherwise each setChecked would fire the
    // toggled handler, recomputing once per box and reading half-filled options.
    const QSignalBlocker b1(ui_->feedCheck), b2(ui_->averageCheck), b3(ui_->peakCheck),
        b4(ui_->overviewCheck), b5(ui_->afterRadio), b6(ui_->beforeRadio);
    ui_->feedCheck->setChecked(o.showFeed != 0);
    ui_->averageCheck->setChecked(o.showAverage != 0);
    ui_->peakCheck->setChecked(o.showPeak != 0);
    ui_->overviewCheck->setChecked(o.overview != 0);
    (o.afterOptimisation ? ui_->afterRadio : ui_->beforeRadio)->setChecked(true);
    WriteNumberField(ui_->targetEdit, o.target);
    WriteNumberField(ui_->overshootEdit, o.overshoot);
    WriteNumberField(ui_->minFeedEdit, o.minFeed);
    WriteNumberField(ui_->maxFeedEdit, o.maxFeed);
}

void OptimiseDialog::ReadOptions() {
    OptimiseSettings& o = s_.analysis.optimise;
    o.showFeed = ui_->feedCheck->isChecked();
    o.showAverage = ui_->averageCheck->isChecked();
    o.showPeak = ui_->peakCheck->isChecked();
    o.overview = ui_->overviewCheck->isChecked();
    o.afterOptimisation = ui_->afterRadio->isChecked();
}

void OptimiseDialog::Refresh() {
    // A run finished while the dialog is open gives the values it lacked.
    const OptimiseSettings& o = s_.analysis.optimise;
    // The number fields are overwritten only when target, minimum or maximum feed is still zero or
    // negative and a suggestion succeeds. Otherwise the fields keep what the user typed, even if
    // it has not been applied.
    if ((o.target <= 0 || o.minFeed <= 0 || o.maxFeed <= 0) && SuggestOptimisation(s_)) {
        WriteNumberField(ui_->targetEdit, o.target);
        WriteNumberField(ui_->overshootEdit, o.overshoot);
        WriteNumberField(ui_->minFeedEdit, o.minFeed);
        WriteNumberField(ui_->maxFeedEdit, o.maxFeed);
    }
    // tools_ keeps the entries FillToolList returns, which ReadToolList pairs with the list's
    // selection.
    tools_ = FillToolList(ui_->toolList, s_, s_.analysis.optimise.tools);
    RefreshOptimisation(s_);
    Redraw();
}

bool OptimiseDialog::Apply() {
    // The check options go straight into the live settings, while the numbers and tools go into a
    // copy that ApplyOptimisation judges.
    ReadOptions();
    OptimiseSettings edited = s_.analysis.optimise;
    // The copy's chart data is dropped, so the edited settings carry no chart computed from the
    // previous values.
    edited.chart.clear();
    // Signed: a negative feed is refused, not turned into a positive one.
    edited.target = ReadNumberField(ui_->targetEdit);
    edited.overshoot = ReadNumberField(ui_->overshootEdit);
    edited.minFeed = ReadNumberField(ui_->minFeedEdit);
    edited.maxFeed = ReadNumberField(ui_->maxFeedEdit);
    ReadToolList(ui_->toolList, tools_, edited.tools);
    const bool applied = ApplyOptimisation(s_, edited);
    // Redraw runs whether or not the values were applied, so caption and chart show the settings
    // now in the session.
    Redraw();
    return applied;
}

void OptimiseDialog::Redraw() {
    ui_->captionLabel->setText(QString::fromStdString(ChartCaption(s_.analysis.optimise)));
    UpdateScrollBar();
    chart_->update();
}

void OptimiseDialog::UpdateScrollBar() {
    const OptimiseSettings& o = s_.analysis.optimise;
    const ChartArea a = AreaOf(chart_);
    // Blocking keeps setRange and setValue from calling SetScroll through valueChanged in
    // mid-update. The final SetScroll then uses the value the bar clamped into its new range; for
    // example, an offset of 500 with a new maximum of 300 ends at 300.
    const QSignalBlocker block(ui_->chartScroll);
    ui_->chartScroll->setRange(0, ChartScrollMax(o, a));
    ui_->chartScroll->setPageStep(ChartScrollPage(a));
    ui_->chartScroll->setValue(chart_->Scroll());
    // The bar is disabled in overview mode, although its range and value are still updated.
    ui_->chartScroll->setEnabled(!o.overview);
    chart_->SetScroll(ui_->chartScroll->value());
}

void OptimiseDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The scroll range and page depend on the chart's size, so they are recomputed after every
    // resize.
    UpdateScrollBar();
}

} // namespace kavrion::gui
