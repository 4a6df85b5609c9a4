// The window "Parameter": its frame, buttons and page switching. The pages
// themselves are in frm_param_pages.cpp.
#include "params/windows/frm_param.h"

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

#include "params/windows/param_binding.h"
#include "platform/wincolor.h"

namespace korvida {

namespace {

// 15 twips are one pixel.
constexpr int px(int twips)
{
    // Integer division drops a remainder; the values used here divide evenly, e.g. 11640 / 15 =
    // 776.
    return twips / 15;
}

// Shares its order with pages[] in the constructor and the model's page numbers: TABS[i] heads
// page i + 1. Read as UTF-8 because of the umlaut.
const char* const TABS[10] = {"Werkzeuge", "Maschine",          "Geschwindigkeit", "Koordinaten",      "Schnittstelle",
                              "Makro",     "Ein- und Ausgänge", "Endschalter",     "Referenzschalter", "Bahnplanung"};

} // namespace

// The dialog is held by reference and so must outlive the window. The binder has to exist before
// the page functions run, since they bind controls while building, and the page switch at the end
// needs the fields_ they have filled.
FrmParam::FrmParam(ParamDialog& dialog, QString default_file, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dialog_(dialog),
      default_file_(std::move(default_file))
{
    setWindowTitle(QStringLiteral("Parameter"));
    setModal(false);
    setFixedSize(px(11640), px(6345));
    move(px(1875), px(2505));
    binder_ = new ModelBinder(dialog_.model, this);
    // The model holds Windows RGB values, converted on the way into the Qt dialog and back.
    // Cancelling gives an invalid QColor, and the old colour is returned.
    choose_colour = [this](int32_t old) {
        const QColor c = QColorDialog::getColor(QColor::fromRgb(win_rgb_to_argb(static_cast<WinRgb>(old))), this);
        return c.isValid() ? static_cast<int32_t>(argb_to_win_rgb(c.rgb())) : old;
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setFocusPolicy(Qt::NoFocus);
    for (const char* t : TABS)
        TabStrip1->addTab(QString::fromUtf8(t));
    outer->addWidget(TabStrip1);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_, 1);
    // The page "Makro" is empty, but it holds sixth place so that the pages after it keep their
    // numbers.
    Frame18 = new QWidget;
    QWidget* pages[10] = {
        page_tools(), page_machine(), page_speeds(),         page_coordinates(),        page_interface(),
        Frame18,      page_io(),      page_limit_switches(), page_reference_switches(), page_planning()};
    for (size_t i = 0; i < 10; ++i) {
        frames_[i] = pages[i];
        pages_->addWidget(pages[i]);
    }

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("OK"));
    Command2 = new QPushButton(QStringLiteral("Abbrechen"));
    Command3 = new QPushButton(QStringLiteral("Save as Default"));
    Command12 = new QPushButton;
    Command12->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192)"));
    // Without a focus policy a clicked button leaves the focus in the edited field, so ok() has to
    // leave that field itself. autoDefault is off so that Enter presses none of them.
    for (QPushButton* b : {Command1, Command2, Command3, Command12}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    binder_->bind_button(Command12, dialog_.model.Command12);

    // tabBarClicked reports clicks by the user, so the setCurrentIndex() in TabStrip1_Click does
    // not call back in here. Qt counts tabs from 0, the model pages from 1.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) { TabStrip1_Click(i + 1); });
    connect(Command1, &QPushButton::clicked, this, &FrmParam::ok);
    connect(Command2, &QPushButton::clicked, this, &FrmParam::cancel);
    connect(Command3, &QPushButton::clicked, this, [this] {
        dialog_.Command3_Click(default_file_);
        refresh();
    });
    connect(Command12, &QPushButton::clicked, this, [this] {
        dialog_.Command12_Click();
        refresh();
    });
    TabStrip1_Click(dialog_.model.selected_page);
    refresh();
}

// Notes which control the new line edit shows, for line_edit() and ok(). The control is kept by
// address, so it must stay in place in the model.
QLineEdit* FrmParam::field(TextControl& c)
{
    auto* w = new QLineEdit;
    binder_->bind(w, c);
    fields_.emplace_back(w, &c);
    return w;
}

QLineEdit* FrmParam::line_edit(const TextControl& c) const
{
    for (const auto& [w, control] : fields_)
        if (control == &c)
            return w;
    return nullptr;
}

void FrmParam::refresh()
{
    binder_->refresh();
    // colour_box() does not bind its buttons, so they are coloured here from Picture1; a place
    // without a box is null and skipped.
    for (size_t i = 0; i < 10; ++i)
        if (colour_boxes_[i])
            colour_boxes_[i]->setStyleSheet(
                QStringLiteral("background-color: %1")
                    .arg(QColor::fromRgb(win_rgb_to_argb(static_cast<WinRgb>(dialog_.model.Picture1[i]))).name()));
}

// The model decides first: tab and page follow selected_page after the call, not the argument.
// Then the Tab order is set anew for the page shown.
void FrmParam::TabStrip1_Click(int page)
{
    ParamDialogModel& m = dialog_.model;
    m.TabStrip1_Click(page);
    TabStrip1->setCurrentIndex(m.selected_page - 1);
    pages_->setCurrentIndex(m.selected_page - 1);

    // The page's fields in the order Tab walks them.
    std::vector<TextControl*> order;
    auto add = [&](auto& controls) {
        for (auto& c : controls)
            order.push_back(&c);
    };
    switch (m.selected_page) {
    case PAGE_WERKZEUGE:
        // Row by row across the tool table: Tab goes through the eight fields of the first tool
        // before it reaches Text1[1].
        for (size_t i = 0; i < 10; ++i)
            for (TextControl* c : {&m.Text1[i], &m.Text80[i], &m.Text2[i], &m.Text3[i], &m.Text4[i], &m.Text5[i],
                                   &m.Text6[i], &m.Text7[i]})
                order.push_back(c);
        break;
    case PAGE_MASCHINE:
        add(m.Text8), add(m.Text9), add(m.Text24), add(m.Text10);
        order.push_back(&m.Text36);
        break;
    case PAGE_GESCHWINDIGKEIT:
        add(m.Text11), add(m.Text12), add(m.Text13), add(m.Text20), add(m.Text21);
        break;
    case PAGE_KOORDINATEN:
        add(m.Text22), add(m.Text23), add(m.Text14), add(m.Text15), add(m.Text16), add(m.Text17);
        break;
    case PAGE_EIN_AUSGAENGE:
        add(m.Text27), add(m.Text28);
        for (TextControl* c : {&m.Text29, &m.Text30, &m.Text31, &m.Text32, &m.Text33, &m.Text34})
            order.push_back(c);
        break;
    case PAGE_BAHNPLANUNG:
        add(m.Text25);
        break;
    default:
        break;
    }
    // Chains the fields in pairs: for a, b, c it sets a-b, then b-c. A control without a widget is
    // passed over and previous stays, so the chain has no gap.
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

// hide() sends no close event, so closeEvent() cannot block it, and the window can be shown again
// later.
void FrmParam::leave_dialog()
{
    hide();
    if (on_left)
        on_left();
}

void FrmParam::ok()
{
    // A field being edited is left first, as a click on the button does.
    if (auto* w = qobject_cast<QLineEdit*>(focusWidget()))
        for (const auto& [edit, control] : fields_)
            if (edit == w)
                dialog_.model.leave(*const_cast<TextControl*>(control));
    // False keeps the window open; the refresh before the test shows the model's state in both
    // cases.
    const bool taken = dialog_.Command1_Click();
    refresh();
    if (taken)
        leave_dialog();
}

void FrmParam::cancel()
{
    dialog_.Command2_Click();
    refresh();
    leave_dialog();
}

bool FrmParam::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        dialog_.Form_Activate();
        refresh();
    }
    return QDialog::event(e);
}

void FrmParam::closeEvent(QCloseEvent* e)
{
    // Left only through "OK" or "Abbrechen".
    e->ignore();
}

// QDialog would reject on Escape and press a default button on Enter. Accepting the event stops it
// here; other keys take the normal way.
void FrmParam::keyPressEvent(QKeyEvent* e)
{
    // Escape and Enter do not close the window.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvida
