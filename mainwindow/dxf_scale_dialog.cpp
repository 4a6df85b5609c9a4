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
    Combo1 = new QComboBox(frame);
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("Zoll"), QStringLiteral("Fuß"), QStringLiteral("Meter"),
                      QStringLiteral("Zentimeter"), QStringLiteral("Millimeter"),
                      QStringLiteral("Benutzerspezifisch")});
    Combo1->setCurrentText(QStringLiteral("Millimeter"));
    Text1 = new QLineEdit(QStringLiteral("25,4"), frame);
    Text1->setAlignment(Qt::AlignRight);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(Combo1);
    inner->addWidget(new QLabel(QStringLiteral("Benutzer (Einheiten/Zoll)"), frame));
    inner->addWidget(Text1);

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
    Combo1->setCurrentText(choice.unit_text);
    Text1->setText(choice.user_value);
    if (exec() != QDialog::Accepted)
        return false;
    choice.unit_text = Combo1->currentText();
    choice.user_value = Text1->text();
    return true;
}

} // namespace korvida
