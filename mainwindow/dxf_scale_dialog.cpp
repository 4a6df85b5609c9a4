// The unit dialog of the DXF import: layout and the exchange with its model.
#include "mainwindow/dxf_scale_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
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
    auto* frame = new QGroupBox(QStringLiteral("Skalierungsfaktor"), this);
    unit_choice = new QComboBox(frame);
    unit_choice->setEditable(true);
    unit_choice->addItems({QStringLiteral("Zoll"), QStringLiteral("Fuß"), QStringLiteral("Meter"),
                           QStringLiteral("Zentimeter"), QStringLiteral("Millimeter"),
                           QStringLiteral("Benutzerspezifisch")});
    unit_choice->setCurrentText(QStringLiteral("Millimeter"));
    units_per_inch_field = new QLineEdit(QStringLiteral("25,4"), frame);
    units_per_inch_field->setAlignment(Qt::AlignRight);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(unit_choice);
    inner->addWidget(new QLabel(QStringLiteral("Benutzer (Einheiten/Zoll)"), frame));
    inner->addWidget(units_per_inch_field);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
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
