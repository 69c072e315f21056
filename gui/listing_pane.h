#pragma once
// The program listing pane: the loaded program around the current block, which always stands in
// the vertical middle with a red arrow; breakpoints as green discs, error conditions as red bars,
// lines with notes on an amber ground (the notes as the line's tooltip).
// Scroll bars, double click and wheel move the current block without simulating.

#include <functional>

#include <QAbstractScrollArea>

namespace kavrion {

struct Session;

class ListingPane : public QAbstractScrollArea {
    Q_OBJECT
  public:
    ListingPane(Session& s, QWidget* parent);

    // Both scroll bars from the program; repaint.
    void ResetListingScroll();
    // While a run is under way the vertical scroll bar is hidden.
    void SetRunning(bool running);
    int LineHeight() const;
    int HorizontalOffset() const { return offset_; }

    // Called with the wheel's block count before the current block moves (the frame starts timer 1).
    std::function<void(int)> onWheel;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool viewportEvent(QEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void VerticalAction(int action);
    void VerticalReleased();

    Session& s_;
    int offset_ = 0; // horizontal shift, 0..400 pixels
};

} // namespace kavrion
