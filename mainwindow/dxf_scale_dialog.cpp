// The unit dialog of the DXF import: layout and the exchange with its model.
#include "mainwindow/dxf_scale_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvida {

DXFScale::DXFScale(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Maßeinheit in DXF-Datei"));
    setObjectName(QStringLiteral("DXFScale"));
    auto* frame = new QGroupBox(QStringLiteral("Skalierungsfaktor"), this);
    unit_choice = new QComboBox(frame);
    unit_choice->setObjectName(QStringLiteral("dxf_unit_choice"));
    // Only the listed units: a typed name the table does not know would
    // leave the factor as it was and load the drawing in a unit no one chose.
    // Typing still picks an entry by its first letters.
    unit_choice->setEditable(false);
    unit_choice->addItems({QStringLiteral("Zoll"), QStringLiteral("Fuß"), QStringLiteral("Meter"),
                           QStringLiteral("Zentimeter"), QStringLiteral("Millimeter"),
                           QStringLiteral("Benutzerspezifisch")});
    unit_choice->setCurrentText(QStringLiteral("Millimeter"));
    // Return in the unit box takes the unit shown at once.
    unit_choice->installEventFilter(this);
    units_per_inch_field = new QLineEdit(QStringLiteral("25,4"), frame);
    units_per_inch_field->setAlignment(Qt::AlignRight);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(unit_choice);
    inner->addWidget(new QLabel(QStringLiteral("Benutzer (Einheiten/Zoll)"), frame));
    inner->addWidget(units_per_inch_field);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("dxf_ok_button"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

bool DXFScale::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == unit_choice) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !unit_choice->view()->isVisible()) {
            OKButton->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool DXFScale::ask_dxf_unit(DxfUnitChoice& choice)
{
    unit_choice->setCurrentText(choice.unit_text);
    units_per_inch_field->setText(choice.user_value);
    if (exec() != QDialog::Accepted)
        return false;
    choice.unit_text = unit_choice->currentText();
    choice.user_value = units_per_inch_field->text();
    return true;
}

} // namespace korvida
