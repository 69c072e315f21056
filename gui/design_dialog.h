#pragma once
// "Fertigteil" (from the workpiece dialog's "Fertigteil…"): the design model the machined part is
// compared with, its STL file, position, rotation, scale and tolerance; kept with the project.

#include <QDialog>

class QLineEdit;

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class DesignDialog : public QDialog {
    Q_OBJECT
  public:
    DesignDialog(Session& s, QWidget* parent);

    void Fill();
    // "OK": the design loaded from the fields (its message when that fails; the dialog stays).
    bool Apply();
    // "Entfernen": no design.
    void Remove();

  private:
    void Browse();

    Session& s_;
    QLineEdit* name_ = nullptr;
    QLineEdit* pos_[3] = {};
    QLineEdit* rot_[3] = {};
    QLineEdit* scale_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
};

} // namespace kavrion::gui
