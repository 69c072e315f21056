#pragma once
// Text between the core's bytes and the widgets: valid UTF-8 is shown as UTF-8, anything else as
// code page 1252 (the program files and records of older setups).

#include <string>
#include <string_view>

#include <QString>

#include "resources/language.h"

namespace kavrion {

QString ShowText(std::string_view bytes);
// A string-table text (UTF-8).
QString TableText(int id);
// A text of the catalogue in the current language: Ui(Tr("Gui", "Konfiguration")).
QString Ui(std::string_view text);
// A menu text (translated) with its mnemonic and without the shortcut after the tab.
QString MenuText(std::string_view menuText);
// The menu text as plain words: no '&', no shortcut.
QString PlainText(std::string_view menuText);

} // namespace kavrion
