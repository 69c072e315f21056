#pragma once
// The manual: HTML pages of our own beside the program, shown in a help window (no web engine).

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace kavrion::gui {

// The manual's start page: "manual/index.html" in the program's directory, else in
// "../share/kavrion/manual" above it, else in the source tree the program was built from; empty when
// none exists.
QString FindManual(const QString& programDir);

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(const QString& startPage, QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

} // namespace kavrion::gui
