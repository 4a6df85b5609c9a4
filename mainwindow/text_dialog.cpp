// The text tool's dialog.
#include "mainwindow/text_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "canvas/render/canvas_renderer.h"
#include "canvas/render/text_plot.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "mainwindow/main_window.h"
#include "platform/widgets/fit_texts.h"
#include "program/program.h"

namespace korvida {

namespace {

// The dialog's controls, placed in pixels (15 twips each).
//   old id    control         left top width height
//   Text1     text_field        0    0   249    83
//   Combo1    font_box          0   88   129    21
//   Label1    size_label      168   88    33    17
//   Text2     size_field      208   88    41    19
//   Command2  ok_button         8  120    81    25
//   Command1  cancel_button   160  120    81    25
constexpr int kWidth = 249;
constexpr int kHeight = 148;

} // namespace

TextDialog::TextDialog(MainWindow& form, std::vector<FontEntry> fonts)
    : QDialog(&form, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form), fonts_(std::move(fonts))
{
    setObjectName(QStringLiteral("frmText"));
    setWindowTitle(QStringLiteral("Form2"));
    setModal(false);
    setFixedSize(kWidth, kHeight);

    text_field = new QPlainTextEdit(QStringLiteral("Text"), this);
    text_field->setObjectName(QStringLiteral("text_field"));
    text_field->setGeometry(0, 0, 249, 83);
    font_box = new QComboBox(this);
    font_box->setEditable(true);
    font_box->setInsertPolicy(QComboBox::InsertAlphabetically);
    font_box->setObjectName(QStringLiteral("font_box"));
    font_box->setGeometry(0, 88, 129, 21);
    for (const FontEntry& f : fonts_)
        font_box->addItem(f.name);
    size_label = new QLabel(QStringLiteral("Grad:"), this);
    size_label->setObjectName(QStringLiteral("size_label"));
    size_label->setGeometry(168, 88, 33, 17);
    size_field = new QLineEdit(QStringLiteral("300"), this);
    size_field->setAlignment(Qt::AlignRight);
    size_field->setObjectName(QStringLiteral("size_field"));
    size_field->setGeometry(208, 88, 41, 19);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    ok_button->setObjectName(QStringLiteral("ok_button"));
    ok_button->setGeometry(8, 120, 81, 25);
    ok_button->setAutoDefault(false);
    cancel_button = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_button->setObjectName(QStringLiteral("cancel_button"));
    cancel_button->setGeometry(160, 120, 81, 25);
    cancel_button->setAutoDefault(false);
    fit_font_list();

    // Load: the text, the size and the line height of the values shown.
    TextPlacement& t = placement();
    t.text = typed_text();
    t.font_size = size_field_value(size_field->text()).value_or(1);
    take_font(font_box->currentText());

    connect(font_box, &QComboBox::currentTextChanged, this, &TextDialog::font_chosen);
    connect(text_field, &QPlainTextEdit::textChanged, this, &TextDialog::text_changed);
    connect(size_field, &QLineEdit::textChanged, this, &TextDialog::size_changed);
    connect(ok_button, &QPushButton::clicked, this, &TextDialog::accept_text);
    connect(cancel_button, &QPushButton::clicked, this, &TextDialog::cancel_text);
}

void TextDialog::fit_font_list()
{
    // The font list as wide as its longest name: the controls right of it
    // and the dialog move over by what it grows.
    font_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int grow = std::max(0, font_box->sizeHint().width() - font_box->width());
    font_box->resize(font_box->width() + grow, font_box->height());
    for (QWidget* w : std::initializer_list<QWidget*> {size_label, size_field, cancel_button})
        w->move(w->x() + grow, w->y());
    text_field->resize(text_field->width() + grow, text_field->height());
    setFixedSize(kWidth + grow, kHeight);
    grow_to_texts(this);
}

TextPlacement& TextDialog::placement()
{
    return form_.program().text_placement;
}

QString TextDialog::typed_text() const
{
    // The text box breaks its lines with a line feed; the text keeps the
    // carriage return before it that the conversion breaks lines at.
    QString s = text_field->toPlainText();
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

void TextDialog::toggle_preview()
{
    if (!opening_)
        draw_text_preview(form_.canvas_renderer().surface, placement());
}

void TextDialog::show_canvas()
{
    form_.commands().canvas().repaint_canvas();
}

void TextDialog::take_font(const QString& name)
{
    TextPlacement& t = placement();
    t.face = name;
    const FontEntry* f = find_font(fonts_, name);
    t.file = f ? f->file : std::string();
    t.face_index = f ? f->face_index : 0;
    QFont shown = text_field->font();
    shown.setFamily(name);
    text_field->setFont(shown);
    measure_line_height(t);
}

void TextDialog::open_at(IntPoint corner)
{
    TextPlacement& t = placement();
    // A box dragged while the dialog is open moves its preview there.
    if (isVisible())
        toggle_preview();
    t.hx = corner.x;
    t.hy = corner.y;
    if (!isVisible()) {
        // Showing selects the first font; the preview is drawn once after,
        // in that font.
        opening_ = true;
        move(form_.geometry().center() - rect().center());
        show();
        if (font_box->count() > 0)
            font_box->setCurrentIndex(0);
        take_font(font_box->currentText());
        opening_ = false;
    }
    toggle_preview();
    show_canvas();
}

void TextDialog::font_chosen(const QString& name)
{
    toggle_preview();
    show_canvas();
    take_font(name);
    toggle_preview();
    show_canvas();
}

void TextDialog::text_changed()
{
    toggle_preview();
    placement().text = typed_text();
    toggle_preview();
    show_canvas();
}

void TextDialog::size_changed()
{
    if (size_busy_)
        return;
    size_busy_ = true;
    const SizeFieldEdit e = filter_size_text(size_field->text(), last_valid_size_);
    if (e.beep)
        QApplication::beep();
    if (e.text != size_field->text())
        size_field->setText(e.text);
    if (e.select_first)
        size_field->setSelection(0, 1);
    size_busy_ = false;
    take_size();
}

// The preview follows the size as it is typed, as it follows the text and
// the font: a size taken only at Return would show letters of a size the
// user no longer sees in the field.
void TextDialog::take_size()
{
    TextPlacement& t = placement();
    toggle_preview();
    // "0," begins a fraction: the preview keeps the smallest size meanwhile.
    t.font_size = std::max(1, size_field_value(size_field->text()).value_or(1));
    measure_line_height(t);
    toggle_preview();
    show_canvas();
}

void TextDialog::back_to_selection()
{
    CommandContext& c = form_.commands();
    release_cad_buttons(c);
    c.toolbars.cad.set_pressed(1, true);
    enter_select_mode(c);
    update_edit_commands(c);
    update_cam_commands(c);
    c.editor.edit_mode = EditMode::Select;
}

void TextDialog::accept_text()
{
    Program& p = form_.program();
    ConstructEnv env = p.construct_env();
    if (size_field_is_fraction(size_field->text())) {
        form_.commands().user.message_box(
            QStringLiteral("Die Schriftgröße muss eine ganze Zahl sein. Der Text wurde nicht eingefügt."),
            QStringLiteral("Korvida"), QStringLiteral("OK"), QString());
        return; // the dialog and its preview stay
    }
    const int32_t size = size_field_value(size_field->text()).value_or(0);
    if (insert_text(placement(), typed_text(), size, env, form_.commands().user) < 0)
        return; // refused with a message: the dialog and its preview stay
    back_to_selection();
    // The redraw leaves the preview off: the tool has ended.
    form_.commands().canvas().redraw_canvas(false);
    hide();
}

void TextDialog::cancel_text()
{
    toggle_preview();
    show_canvas();
    back_to_selection();
    hide();
}

void TextDialog::reject()
{
    if (isVisible())
        cancel_text();
}

TextDialog& text_dialog_of(MainWindow& form)
{
    if (auto* d = form.findChild<TextDialog*>())
        return *d;
    return *new TextDialog(form);
}

} // namespace korvida
