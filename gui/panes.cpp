/*
 * Hosts the 3D view, position and listing widgets and places them from PaneLayout on every resize
 * and every divider move. A left press on the area picks the nearer divider, later moves shift it
 * and relayout, and the release ends the drag.
 */
#include "gui/panes.h"
#include "gui/text.h"

#include <QMouseEvent>

namespace kavrion {

ViewPane::ViewPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ansicht"));
    setAccessibleName(Ui(Tr("Gui", "3D-Ansicht")));
    // A native window with non-native ancestors gives this pane a window of its own without making
    // its parents native.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Until the viewer's window covers it, the pane shows the viewer's background colour.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(51, 51, 51));
    setPalette(pal);
    setCursor(Qt::ArrowCursor);
    setMinimumSize(1, 1);
}

void ViewPane::resizeEvent(QResizeEvent*) {
    if (onResize) onResize();
}

PaneArea::PaneArea(QWidget* view, QWidget* position, QWidget* listing, QWidget* parent)
    : QWidget(parent), view_(view), position_(position), listing_(listing) {
    setObjectName(QStringLiteral("Fensterbereich"));
    for (QWidget* w : {view_, position_, listing_})
        w->setParent(this);
    setCursor(Qt::SizeAllCursor);
    setMinimumSize(100, 100);
}

void PaneArea::Relayout() {
    const PaneRects r = layout_.Rects(width(), height());
    view_->setGeometry(r.view.x, r.view.y, r.view.w, r.view.h);
    position_->setGeometry(r.position.x, r.position.y, r.position.w, r.position.h);
    listing_->setGeometry(r.listing.x, r.listing.y, r.listing.w, r.listing.h);
    // onLayout runs after every geometry change, whether it came from a resize or a drag.
    if (onLayout) onLayout();
}

void PaneArea::resizeEvent(QResizeEvent*) {
    Relayout();
}

void PaneArea::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    if (onPress) onPress();
    const QPoint p = e->position().toPoint();
    layout_.BeginDrag(p.x(), p.y(), width());
}

void PaneArea::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Moves without a drag also reach DragTo, which then returns false, so nothing is relaid.
    if (layout_.DragTo(p.x(), p.y(), width())) Relayout();
}

void PaneArea::mouseReleaseEvent(QMouseEvent* e) {
    // A release that ended no drag is passed on to the base class.
    if (!layout_.EndDrag()) QWidget::mouseReleaseEvent(e);
}

} // namespace kavrion
