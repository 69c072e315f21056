#pragma once
// The manual: HTML pages of our own beside the program, shown in a help window (no web engine).

#include <QString>
#include <QWidget>

#include "resources/language.h"

class QTextBrowser;

namespace kavrion::gui {

// The manual's start page: "manual/index.html" in the program's directory, else in
// "../share/kavrion/manual" above it, else in the source tree the program was built from; empty when
// none exists. In English the page "en/index.html" of that folder, the German one where it is missing.
QString FindManual(const QString& programDir, Language language);

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(const QString& startPage, QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

} // namespace kavrion::gui
