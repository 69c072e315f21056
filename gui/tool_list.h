#pragma once
// The "T%i" tool list boxes of the information, times and optimisation dialogs.

#include <QListWidget>
#include <QSignalBlocker>
#include <vector>

#include "nc/information.h"

namespace kavrion::gui {

// Fills the list (signals blocked) and returns the entries it shows, row by row.
inline std::vector<ToolListEntry> FillToolList(QListWidget* list, const Session& s,
                                               const std::vector<std::int32_t>& selection) {
    const QSignalBlocker block(list);
    list->clear();
    auto entries = ToolListEntries(s.nc, selection);
    for (const ToolListEntry& e : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.label), list);
        item->setSelected(e.selected);
    }
    return entries;
}

// The list's selection back into the flags.
inline void ReadToolList(const QListWidget* list, const std::vector<ToolListEntry>& entries,
                         std::vector<std::int32_t>& selection) {
    std::vector<bool> selected;
    for (int row = 0; row < list->count(); ++row)
        selected.push_back(list->item(row)->isSelected());
    ApplyToolListSelection(selection, entries, selected);
}

} // namespace kavrion::gui
