// The milling window's point controls: the popups "Fahre zu Punkt" and
// "Setze Punkt" (zero point on all, two or one axes, park position), which
// open below their buttons, and the rows "Anfahren" and "Setzen" of R1..R4.
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "machine/milling_manual_controls.h"

namespace korvida {

namespace {

const char* const kZeroEntries[5] = {"Nullpunkt XYZ", "Nullpunkt XY", "Nullpunkt Z", "Nullpunkt X", "Nullpunkt Y"};

QMenu* point_menu(QWidget* parent, const char* name, const std::function<void(int)>& zero,
                  const std::function<void()>& park)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < 5; ++i)
        QObject::connect(menu->addAction(QString::fromLatin1(kZeroEntries[i])), &QAction::triggered, menu,
                         [zero, i] { zero(i); });
    QObject::connect(menu->addAction(QStringLiteral("Parkposition")), &QAction::triggered, menu, [park] { park(); });
    return menu;
}

} // namespace

void MillingManualControls::create_point_controls(QFrame* reference_frame, QFrame* point_frame)
{
    approach_menu = point_menu(
        window_, "approach_menu", [this](int i) { moves_->approach_zero(i); }, [this] { moves_->approach_park(); });
    set_menu = point_menu(
        window_, "set_menu", [this](int i) { moves_->set_zero(i); }, [this] { moves_->set_park(); });
    // One above the other, each the frame's width: side by side the
    // captions with their blanks before the ">" do not fit.
    const auto popup_button = [&](const QString& caption, const char* name, int y, QMenu* menu) {
        auto* b = new QPushButton(caption, point_frame);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(4, y, 218, 20);
        connect(b, &QPushButton::clicked, this, [b, menu] { menu->popup(b->mapToGlobal(QPoint(0, b->height()))); });
        return b;
    };
    approach_button = popup_button(QStringLiteral("Fahre zu Punkt    >"), "approach_button", 3, approach_menu);
    set_button = popup_button(QStringLiteral("Setze Punkt        >"), "set_button", 25, set_menu);

    const auto row = [&](const QString& caption, int y, const char* name, std::array<QPushButton*, 4>& buttons,
                         bool approach) {
        auto* label = new QLabel(caption, reference_frame);
        label->setGeometry(4, y, 60, 20);
        for (int k = 0; k < 4; ++k) {
            auto* b = new QPushButton(QStringLiteral("R%1").arg(k + 1), reference_frame);
            b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(k + 1));
            b->setGeometry(66 + k * 39, y, 37, 20);
            connect(b, &QPushButton::clicked, this, [this, k, approach] {
                if (approach)
                    moves_->approach_reference(k);
                else
                    moves_->set_reference(k);
            });
            buttons[static_cast<size_t>(k)] = b;
        }
    };
    row(QStringLiteral("Anfahren"), 3, "reference_approach", reference_approach, true);
    row(QStringLiteral("Setzen"), 25, "reference_set", reference_set, false);
}

} // namespace korvida
