// The window "Parameter": its frame, buttons and page switching. The pages
// themselves are in param_window_pages.cpp.
#include "params/windows/param_window.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "editor/program_links.h"
#include "params/param_pages.h"
#include "params/windows/macro_window.h"
#include "params/windows/param_binding.h"
#include "platform/widgets/twips.h"
#include "platform/wincolor.h"

namespace korvida {

namespace {

// Builds the parameter window around a ParamDialog and forwards its buttons, tabs and keys to it.
// The pages create their text fields through field(), which registers them with the binder for
// display and in fields_ for lookup by control. After a button has acted on the dialog, refresh()
// brings the widgets in line with the model. Pages are numbered from 1 in the model, but from 0 in
// the tab strip and the page stack. OK and cancel hide the window and emit left() instead of
// closing it.
int px(int twips)
{
    return twips_px(twips);
}

// The order has to match the pages array in the constructor, since tab and page are paired by
// position alone.
const char* const TABS[10] = {"Werkzeuge", "Maschine",          "Geschwindigkeit", "Koordinaten",      "Schnittstelle",
                              "Makro",     "Ein- und Ausgänge", "Endschalter",     "Referenzschalter", "Bahnplanung"};

// The window's buttons, with their ids in the old window layout; each runs
// the dialog's press_… of its caption. "SET AUTARK"'s caption follows the
// model.
const WindowButton BUTTONS[] = {
    {"Command1", &ParamWindow::ok_button, "OK", 0, "ok_button"},
    {"Command2", &ParamWindow::cancel_button, "Abbrechen", 0, "cancel_button"},
    {"Command3", &ParamWindow::save_default_button, "Save as Default", 0, "save_default_button"},
    {"Command12", &ParamWindow::autark_button, "", 0, "autark_button"},
    {"Command9", &ParamWindow::preset_button, "Standard Tovo-Maschinen", PAGE_ENDSCHALTER, "preset_button"},
};

} // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const WindowButton> window_buttons()
{
    return BUTTONS;
}

ParamWindow::ParamWindow(ParamDialog& dialog, QString default_file, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dialog_(dialog),
      default_file_(std::move(default_file))
{
    setWindowTitle(QStringLiteral("Parameter"));
    setModal(false);
    move(px(1875), px(2505));
    // Must exist before the pages are built, because field() binds each new text field through it.
    binder_ = new ModelBinder(dialog_.model, this);

    // All buttons are made here, before the pages, so that a page can already place its own. Those
    // with page 0 belong to the frame and go into the row at the bottom.
    for (const WindowButton& b : BUTTONS) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption));
        button->setObjectName(QString::fromLatin1(b.name));
        // A click does not take the focus from the field being edited, so that field gets no
        // focus-out event. This is why ok() has to leave it explicitly.
        button->setFocusPolicy(Qt::NoFocus);
        if (b.page == 0)
            button->setAutoDefault(false);
        this->*b.button = button;
    }
    autark_button->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192)"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    tab_strip = new QTabBar(this);
    tab_strip->setFocusPolicy(Qt::NoFocus);
    tab_strip->setUsesScrollButtons(false); // the window is as wide as all its tabs
    for (const char* t : TABS)
        tab_strip->addTab(QString::fromUtf8(t));
    outer->addWidget(tab_strip);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_, 1);
    macro_page = new QWidget;
    QWidget* pages[10] = {page_tools(),
                          page_machine(),
                          page_speeds(),
                          page_coordinates(),
                          page_interface(),
                          macro_page,
                          grid_page(param_page_table(PAGE_EIN_AUSGAENGE)),
                          grid_page(param_page_table(PAGE_ENDSCHALTER)),
                          grid_page(param_page_table(PAGE_REFERENZSCHALTER)),
                          page_planning()};
    for (size_t i = 0; i < 10; ++i) {
        frames_[i] = pages[i];
        pages_->addWidget(pages[i]);
    }

    auto* buttons = new QHBoxLayout;
    for (const WindowButton& b : BUTTONS)
        if (b.page == 0)
            buttons->addWidget(this->*b.button);
    outer->addLayout(buttons);
    binder_->bind_button(autark_button, dialog_.model.autark_button);

    // tabBarClicked comes from the mouse only, so setCurrentIndex in select_page does not call
    // back. A click on the third tab arrives as 2 and selects page 3.
    connect(tab_strip, &QTabBar::tabBarClicked, this, [this](int i) { select_page(i + 1); });
    connect(ok_button, &QPushButton::clicked, this, &ParamWindow::ok);
    connect(cancel_button, &QPushButton::clicked, this, &ParamWindow::cancel);
    connect(save_default_button, &QPushButton::clicked, this, [this] {
        dialog_.press_save_as_default(default_file_);
        refresh();
    });
    connect(autark_button, &QPushButton::clicked, this, [this] {
        dialog_.press_set_autark();
        refresh();
    });
    connect(preset_button, &QPushButton::clicked, this, [this] {
        dialog_.press_switch_preset();
        refresh();
    });
    select_page(dialog_.model.selected_page);
    refresh();
    // The old window's size, grown where a page or the tab strip needs more.
    setFixedSize(QSize(px(11640), px(6345)).expandedTo(minimumSizeHint()));
}

// The field is created without a parent and gets one when its page puts it into a layout. The
// entry in fields_ is what line_edit, ok and the tab order rely on.
QLineEdit* ParamWindow::field(TextControl& c)
{
    auto* w = new QLineEdit;
    // Named as the conversion names it ("Weg pro Umdrehung X"): scripts
    // find a field by it.
    w->setObjectName(dialog_.model.field_caption(c));
    binder_->bind(w, c);
    fields_.emplace_back(w, &c);
    return w;
}

// Controls are compared by address, not by content, so a copy of a control finds nothing. The
// result is null for a control that has no field, and callers must check it.
QLineEdit* ParamWindow::line_edit(const TextControl& c) const
{
    for (const auto& [w, control] : fields_)
        if (control == &c)
            return w;
    return nullptr;
}

void ParamWindow::refresh()
{
    binder_->refresh();
    // A colour box exists only where a page has created one; the other places are null and
    // skipped.
    for (size_t i = 0; i < 10; ++i)
        if (colour_boxes_[i])
            colour_boxes_[i]->setStyleSheet(
                QStringLiteral("background-color: %1")
                    .arg(QColor::fromRgb(win_rgb_to_argb(static_cast<WinRgb>(dialog_.model.tool_colours[i]))).name()));
}

void ParamWindow::select_page(int page)
{
    ParamDialogModel& m = dialog_.model;
    m.select_page(page);
    // Tab and page follow the number the model holds after the call, not the argument, so the two
    // cannot differ from the model.
    tab_strip->setCurrentIndex(m.selected_page - 1);
    pages_->setCurrentIndex(m.selected_page - 1);

    // The page's fields in the order Tab walks them.
    const ParamPageTable& table = param_page_table(static_cast<ParamPage>(m.selected_page));
    // Rows without text controls are left out, and longest bounds the column walk over rows of
    // unequal length.
    std::vector<std::span<TextControl>> rows;
    size_t longest = 0;
    for (const ParamControl& row : table.controls) {
        const ControlGroup g = row.controls(m);
        if (!g.texts.empty())
            rows.push_back(g.texts);
        longest = std::max(longest, g.texts.size());
    }
    // With the rows a1 a2 a3 and b1 b2, ByRow gives a1 a2 a3 b1 b2 and ByColumn gives a1 b1 a2 b2
    // a3; the shorter row simply drops out of the third column.
    std::vector<TextControl*> order;
    if (table.tab_walk == TabWalk::ByRow)
        for (auto row : rows)
            for (TextControl& c : row)
                order.push_back(&c);
    if (table.tab_walk == TabWalk::ByColumn)
        for (size_t e = 0; e < longest; ++e)
            for (auto row : rows)
                if (e < row.size())
                    order.push_back(&row[e]);
    // Each field is linked to the last one that really has a widget, so a control without one
    // leaves no gap in the chain.
    QWidget* previous = nullptr;
    for (TextControl* c : order) {
        QLineEdit* w = line_edit(*c);
        if (!w)
            continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// hide() sends no close event, so it works although closeEvent refuses every one. The window
// object stays alive and can be shown again.
void ParamWindow::leave_dialog()
{
    hide();
    emit left();
}

// A cancelled colour dialog yields an invalid colour, and the old value is returned unchanged.
int32_t ParamWindow::choose_colour(int32_t old)
{
    const QColor c = QColorDialog::getColor(QColor::fromRgb(win_rgb_to_argb(static_cast<WinRgb>(old))), this);
    return c.isValid() ? static_cast<int32_t>(argb_to_win_rgb(c.rgb())) : old;
}

void ParamWindow::ok()
{
    // A field being edited is left first, as a click on the button does.
    if (auto* w = qobject_cast<QLineEdit*>(focusWidget()))
        for (const auto& [edit, control] : fields_)
            if (edit == w)
                dialog_.model.leave(*const_cast<TextControl*>(control));
    // When the dialog does not accept the values, the window stays open and the refresh shows the
    // state the model is now in.
    const bool taken = dialog_.press_ok();
    refresh();
    if (taken)
        leave_dialog();
}

void ParamWindow::cancel()
{
    dialog_.press_cancel();
    refresh();
    leave_dialog();
}

bool ParamWindow::event(QEvent* e)
{
    // This runs whenever the window becomes active, not just on first showing. Form_Activate comes
    // first so that the pin names are taken from the machine after it. The macro page then returns
    // to its first event and command.
    if (e->type() == QEvent::WindowActivate) {
        dialog_.Form_Activate();
        // The macro page shows the pins of the machine as it now stands.
        if (macro_window) {
            macro_window->set_pin_names(macro_pin_names(dialog_.machine));
            macro_window->bring_to_front();
        }
        refresh();
    }
    // The base class still has to see the activation, so the event is passed on in all cases.
    return QDialog::event(e);
}

void ParamWindow::closeEvent(QCloseEvent* e)
{
    // Left only through "OK" or "Abbrechen".
    e->ignore();
}

void ParamWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape is "Abbrechen", as in the options window; Enter belongs to the
    // fields and closes nothing.
    if (e->key() == Qt::Key_Escape) {
        // Left to QDialog, Escape would reject the dialog and hide it without press_cancel or
        // left().
        e->accept();
        cancel();
        return;
    }
    // QDialog would look for a default button to press. Enter in a bound field normally does not
    // get this far, since the binder consumes it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvida
