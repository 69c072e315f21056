/*
 * Builds a read-only grid of value fields for the current block, with one layout for milling and
 * another for turning, and fills it from PositionDisplayValues. Rows gives each caption and the
 * control numbers of its fields. Build turns these into labelled QLineEdits, recorded in fields_
 * by control number, plus an error line. RefreshPositionDisplay rebuilds only when the machine
 * type differs from the one built, then writes every value whose control has a field.
 */
#include "gui/position_pane.h"

#include <initializer_list>
#include <vector>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "app/session.h"
#include "gui/text.h"
#include "nc/information.h"

namespace kavrion {

namespace {

// The control number keys the field in fields_ and matches the numbers PositionDisplayValues
// returns. name is marked for translation and translated in Build.
struct Field {
    int control;
    const char* name; // accessible name
};
struct Row {
    const char* label;
    std::vector<Field> fields;
};

// Only the G and M rows hold several fields, laid side by side, and every other row has one. Some
// control numbers appear in both layouts under different captions, so a field's meaning depends on
// which layout is built.
std::vector<Row> Rows(bool turning) {
    if (turning)
        return {
            {"G",
             {{1022, TextMark("Gui", "G Bewegungsart").data()},
              {1034, TextMark("Gui", "G Radiuskorrektur").data()},
              {1227, TextMark("Gui", "G Vorschubart").data()},
              {1228, TextMark("Gui", "G Drehzahlart").data()}}},
            {"M",
             {{1036, TextMark("Gui", "M Spindel").data()}, {1037, TextMark("Gui", "M Kühlmittel").data()}}},
            {"T", {{1021, "T"}}},
            {"X", {{1016, "X"}}},
            {"Z", {{1018, "Z"}}},
            {"K", {{1028, "K"}}},
            {"F", {{1019, "F"}}},
            {"S", {{1020, "S"}}},
            {"N", {{1029, "N"}}},
            {TextMark("Gui", "Zeit (min)").data(), {{1025, TextMark("Gui", "Zeit (min)").data()}}},
            {TextMark("Gui", "Drehzahl (U/min)").data(),
             {{1026, TextMark("Gui", "Drehzahl (U/min)").data()}}},
            {TextMark("Gui", "Steigung (mm)").data(), {{1027, TextMark("Gui", "Steigung (mm)").data()}}},
            {TextMark("Gui", "Schnittgeschwind. (m/min)").data(),
             {{1030, TextMark("Gui", "Schnittgeschwind. (m/min)").data()}}}};
    return {
        {"G",
         {{1022, TextMark("Gui", "G Bewegungsart").data()},
          {1033, TextMark("Gui", "G Ebene").data()},
          {1034, TextMark("Gui", "G Radiuskorrektur").data()}}},
        {"M", {{1036, TextMark("Gui", "M Spindel").data()}, {1037, TextMark("Gui", "M Kühlmittel").data()}}},
        {"T", {{1021, "T"}}},
        {"X", {{1016, "X"}}},
        {"Y", {{1017, "Y"}}},
        {"Z", {{1018, "Z"}}},
        {"I", {{1023, "I"}}},
        {"J", {{1024, "J"}}},
        {"K", {{1028, "K"}}},
        {"F", {{1019, "F"}}},
        {"S", {{1020, "S"}}},
        {"N", {{1029, "N"}}},
        {TextMark("Gui", "Zeit (min)").data(), {{1025, TextMark("Gui", "Zeit (min)").data()}}},
        {TextMark("Gui", "Zeitspanvolumen (cm³/min)").data(),
         {{1026, TextMark("Gui", "Zeitspanvolumen (cm³/min)").data()}}},
        {TextMark("Gui", "Zeitspanvolumen max.").data(),
         {{1027, TextMark("Gui", "Zeitspanvolumen max.").data()}}}};
}

} // namespace

PositionPane::PositionPane(Session& s, QWidget* parent) : QScrollArea(parent), s_(s) {
    setObjectName(QStringLiteral("Positionsanzeige"));
    setAccessibleName(Ui(Tr("Gui", "Positionsanzeige")));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(10);
    verticalScrollBar()->setPageStep(100);
    setCursor(Qt::ArrowCursor);
    RefreshPositionDisplay();
}

void PositionPane::Build(bool turning) {
    // fields_ is emptied first because its edits belong to the page that setWidget below replaces.
    fields_.clear();
    auto* page = new QWidget;
    page->setAccessibleName(turning ? Ui(Tr("Gui", "Position Drehen")) : Ui(Tr("Gui", "Position Fräsen")));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int r = 0;
    // widest is the largest field count of any row, at least 1, and sets the number of value
    // columns. It is 3 for milling from the G row and 4 for turning.
    int widest = 1;
    const std::vector<Row> rows = Rows(turning);
    for (const Row& row : rows)
        widest = std::max(widest, static_cast<int>(row.fields.size()));
    for (const Row& row : rows) {
        auto* label = new QLabel(Ui(Tr("Gui", row.label)), page);
        label->setWordWrap(true); // the long captions break rather than widen a narrow pane
        grid->addWidget(label, r, 0);
        const int n = static_cast<int>(row.fields.size());
        for (int i = 0; i < n; ++i) {
            auto* edit = new QLineEdit(page);
            edit->setReadOnly(true);
            // The fields are read-only and outside the focus chain, so they show values without
            // taking keyboard focus.
            edit->setFocusPolicy(Qt::NoFocus);
            edit->setMinimumWidth(20);
            // An ignored horizontal policy lets the fields shrink below their text width in a
            // narrow pane.
            edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            edit->setAccessibleName(Ui(Tr("Gui", row.fields[static_cast<std::size_t>(i)].name)));
            edit->setObjectName(QStringLiteral("pos%1").arg(row.fields[static_cast<std::size_t>(i)].control));
            // A single field spans all value columns and is right-aligned. With widest 3, X covers
            // columns 1 to 3 while each G field takes one column.
            if (n == 1) {
                edit->setAlignment(Qt::AlignRight);
                grid->addWidget(edit, r, 1, 1, widest);
            } else {
                grid->addWidget(edit, r, 1 + i);
            }
            // The caption's buddy is the row's first field, linking the label to that field.
            if (i == 0) label->setBuddy(edit);
            fields_[row.fields[static_cast<std::size_t>(i)].control] = edit;
        }
        ++r;
    }
    // The error line spans the caption column and every value column. It is keyed 1032 in fields_
    // like the value fields, so the refresh can fill it the same way.
    auto* error = new QLineEdit(page);
    error->setReadOnly(true);
    error->setFocusPolicy(Qt::NoFocus);
    error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    error->setAccessibleName(Ui(Tr("Gui", "Fehlermeldung")));
    QPalette pal = error->palette();
    pal.setColor(QPalette::Text, QColor(200, 0, 0));
    error->setPalette(pal);
    grid->addWidget(error, r++, 0, 1, widest + 1);
    fields_[1032] = error;
    // The stretching empty row after the last one keeps the rows packed at the top when the pane
    // is taller than the grid. Spare width goes 3 parts to the captions and 2 to each value
    // column.
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(0, 3);
    for (int c = 1; c <= widest; ++c)
        grid->setColumnStretch(c, 2);
    setWidget(page);
    turning_ = turning;
    built_ = true;
}

void PositionPane::RefreshPositionDisplay() {
    const bool turning = s_.settings.Turning != 0;
    // The grid is built on the first refresh, which the constructor makes, and rebuilt only when
    // the machine type no longer matches the one built.
    if (!built_ || turning != turning_) Build(turning);
    for (const auto& [control, text] : PositionDisplayValues(s_)) {
        const auto it = fields_.find(control);
        // Values for controls that have no field in this layout are skipped.
        if (it != fields_.end()) it->second->setText(ShowText(text));
    }
}

QString PositionPane::FieldText(int control) const {
    const auto it = fields_.find(control);
    // An unknown control yields an empty string rather than an error.
    return it == fields_.end() ? QString() : it->second->text();
}

} // namespace kavrion
