// The unit dialog of the DXF import ("Maßeinheit in DXF-Datei"): the drawing
// unit of the file, or a user value in drawing units per inch. It shows the
// choice it is given and hands back what the user confirmed; the choice
// itself lives in the core (ImportState::dxf_unit_choice), not in the widgets.
#pragma once

#include <QDialog>

#include "formats/dxf_reader.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvida {

class DXFScale : public QDialog, public DxfUnitPrompt {
    Q_OBJECT
public:
    explicit DXFScale(QWidget* parent = nullptr);

    // Shows the dialog modal over the program's windows; true on "OK".
    bool ask_dxf_unit(DxfUnitChoice& choice) override;

    // The dialog's controls: member, old control id, caption.
    QComboBox* unit_choice = nullptr;          // Combo1 "Millimeter", "Zoll", ...
    QLineEdit* units_per_inch_field = nullptr; // Text1 "Benutzer (Einheiten/Zoll)"
    QPushButton* OKButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace korvida
