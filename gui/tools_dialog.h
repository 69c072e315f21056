#pragma once
// Tools dialog (107 milling, 194 turning: "Werkzeuge"): one tool in the form with its preview, the
// magazine as a working list, single tools to and from ".tol" files.

#include <QDialog>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/tool_preview.h"
#include "records/tool_record.h"

namespace Ui {
class ToolsDialog;
}

namespace kavrion {
struct Session;
}

namespace kavrion::gui {

class ToolPreviewArea : public QWidget {
    Q_OBJECT
  public:
    explicit ToolPreviewArea(QWidget* parent);
    void Show(const ToolRecord& t, bool turning);
    bool Consistent() const { return consistent_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ToolRecord shown_;
    bool turning_ = false;
    bool consistent_ = false;
};

class ToolsDialog : public QDialog {
    Q_OBJECT
  public:
    ToolsDialog(Session& s, QWidget* parent = nullptr);
    ~ToolsDialog() override;

    // The form as a record; its numbers are shown back as read.
    ToolRecord FormToRecord();
    void RecordToForm(const ToolRecord& t);
    // The working list, in number order.
    const std::vector<ToolRecord>& List() const { return list_; }
    void Load();
    void Unload();
    void Apply();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Reread();
    void FillList();
    void UpdateControlStates();
    void ShowFreeForm(bool free); // the profile text in place of the parametric fields
    void OpenTol();
    void SaveTol();
    std::vector<QLineEdit*> NumberFields() const;

    Session& s_;
    std::unique_ptr<Ui::ToolsDialog> ui_;
    ToolPreviewArea* preview_ = nullptr;
    ToolRecord form_;
    std::vector<ToolRecord> list_;
    bool turning_;
};

} // namespace kavrion::gui
