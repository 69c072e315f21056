#pragma once
// The position display: the values of the current block in a pane that scrolls vertically when
// it is taller than its place. Milling and turning show different fields (dialogs 111 and 198).

#include <map>

#include <QScrollArea>

class QLineEdit;

namespace kavrion {

struct Session;

class PositionPane : public QScrollArea {
    Q_OBJECT
  public:
    PositionPane(Session& s, QWidget* parent);
    // Rebuilds the fields when the machine type changed, then shows the current block's values.
    void RefreshPositionDisplay();
    // The text of a control (1016 X, 1022 G motion, ...), for tests; empty for none.
    QString FieldText(int control) const;
    bool Turning() const { return turning_; }

  private:
    void Build(bool turning);

    Session& s_;
    bool turning_ = false;
    bool built_ = false;
    std::map<int, QLineEdit*> fields_;
};

} // namespace kavrion
