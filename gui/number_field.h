#pragma once
// Number fields of the settings dialogs: read through the dialog number reader and shown back
// with "%.7G", so what the user sees is what the core took.

#include <QLineEdit>
#include <QString>

#include "app/settings.h"
#include "nc/analysis_state.h"

namespace kavrion::gui {

inline void WriteNumberField(QLineEdit* field, double v) {
    field->setText(QString::fromStdString(WriteNumberText(v)));
}

// Signed value; the field is rewritten with what was read.
inline double ReadNumberField(QLineEdit* field) {
    const double v = ReadNumberText(field->text().toStdString());
    WriteNumberField(field, v);
    return v;
}

inline double ReadAbsNumberField(QLineEdit* field) {
    const double v = ReadNumberText(field->text().toStdString());
    const double a = v < 0 ? -v : v;
    WriteNumberField(field, a);
    return a;
}

// Search bounds: an empty field is no bound (kNoBound) and no bound shows as an empty field.
inline void WriteBoundField(QLineEdit* field, double v) {
    if (v == kNoBound)
        field->clear();
    else
        WriteNumberField(field, v);
}

inline double ReadBoundField(QLineEdit* field) {
    if (field->text().trimmed().isEmpty()) {
        field->clear();
        return kNoBound;
    }
    return ReadNumberField(field);
}

} // namespace kavrion::gui
