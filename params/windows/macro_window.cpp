// The macro page: layout, wiring of its lists and buttons to the model, and
// the macro files.
#include "params/windows/macro_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "params/macro_file.h"
#include "params/macro_table.h"
#include "platform/user_port.h"

namespace korvida {

namespace {

// Builds the macro page and carries each user action to a MacroEditorModel. Choices in the lists
// reach the model at once through signals, while a typed value waits in its field until
// take_fields fetches it for an insert or a replace. After the model has changed, one of the show_
// methods writes its state back to the widgets with signals blocked where an echo would alter the
// model. Loading and saving go straight to the macro table that the model also works on, and a
// failure ends in a message box.
const QString kFilter = QStringLiteral("Makrodaten (*.mak)");
const QString kTitle = QStringLiteral("Makro");

QString ask_file(QWidget* owner, const QString& title, const QString& filter, const QString& dir,
                 const QString& proposed, bool save)
{
    // The dialog gets folder and name as one path, so a folder "D:/makros" and the name "Neu"
    // start it at "D:/makros/Neu".
    const QString start = dir + QLatin1Char('/') + proposed;
    return save ? QFileDialog::getSaveFileName(owner, title, start, filter)
                : QFileDialog::getOpenFileName(owner, title, start, filter);
}

// Where the page's controls stand in its grid, with their ids in the old
// window layout.
enum class Control {
    EventList,
    LineList,
    CommandList,
    CommandField,
    ValueCaption,
    ValueField,
    UnitLabel,
    PinCaption,
    PinList,
    MessageList,
    NewMessageField,
};
struct PlacedPart {
    Control part;
    const char* old_id;
    int row, column, rows, columns;
};
// The numbers are row, column, row span and column span. MessageList with 9, 0, 3, 2 fills rows 9
// to 11 in columns 0 and 1, which leaves column 2 of row 10 for NewMessageField. The lists in row
// 1 span six rows and end just above the button row 7.
const PlacedPart kParts[] = {
    {Control::EventList, "List1", 1, 0, 6, 1},         {Control::LineList, "List2", 1, 1, 6, 1},
    {Control::CommandList, "List3", 1, 2, 6, 1},       {Control::CommandField, "Text19", 1, 3, 1, 1},
    {Control::ValueCaption, "Label40", 2, 3, 1, 1},    {Control::ValueField, "Text18", 3, 3, 1, 1},
    {Control::UnitLabel, "Label35", 3, 4, 1, 1},       {Control::PinCaption, "Label45", 4, 3, 1, 1},
    {Control::PinList, "Combo11", 5, 3, 1, 2},         {Control::MessageList, "List4", 9, 0, 3, 2},
    {Control::NewMessageField, "Text26", 10, 2, 1, 2},
};

// A control without an entry in kParts is not added to the grid and nothing reports it, so a new
// Control needs its row in the table too.
void place(QGridLayout* grid, QWidget* w, Control p)
{
    for (const PlacedPart& placed : kParts)
        if (placed.part == p)
            grid->addWidget(w, placed.row, placed.column, placed.rows, placed.columns);
}

} // namespace

MacroWindow::MacroWindow(UserPort& user, MacroTable& table, QStringList& messages, QString folder, QWidget* parent,
                   FileChooser chooser)
    : QWidget(parent), user_(user), table_(table), folder_(std::move(folder)), chooser_(std::move(chooser)),
      model_(table, messages)
{
    // A chooser given by the caller replaces both file dialogs. The fallback captures this to make
    // the page the owner of the dialog.
    if (!chooser_)
        chooser_ = [this](const QString& t, const QString& f, const QString& d, const QString& p, bool s) {
            return ask_file(this, t, f, d, p, s);
        };
    auto* grid = new QGridLayout(this);
    auto caption = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

    // The lists are filled before their signals are connected, so filling them does not reach the
    // model. The first choice is made by bring_to_front at the end of the constructor.
    event_list_ = new QListWidget(this);
    event_list_->addItems(macro_event_names());
    line_list_ = new QListWidget(this);
    command_list_ = new QListWidget(this);
    command_list_->addItems(macro_command_names());
    grid->addWidget(caption("Makro ausführen bei...."), 0, 0);
    place(grid, event_list_, Control::EventList);
    grid->addWidget(caption("Aktuelles Makro..."), 0, 1);
    place(grid, line_list_, Control::LineList);
    grid->addWidget(caption("Befehle..."), 0, 2);
    place(grid, command_list_, Control::CommandList);

    command_field_ = new QLineEdit(this);
    command_field_->setReadOnly(true);
    // The pattern also lets an empty text and a lone "-" through, so the model can receive either
    // as value_text.
    value_field_ = new QLineEdit(this);
    // The value field keeps whole numbers only.
    value_field_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), value_field_));
    value_caption_ = caption("Parameter...");
    unit_label_ = new QLabel(this);
    pin_caption_ = caption("Eingang");
    pin_list_ = new QComboBox(this);
    grid->addWidget(caption("neuer Makrobefehl..."), 0, 3);
    place(grid, command_field_, Control::CommandField);
    place(grid, value_caption_, Control::ValueCaption);
    place(grid, value_field_, Control::ValueField);
    place(grid, unit_label_, Control::UnitLabel);
    place(grid, pin_caption_, Control::PinCaption);
    place(grid, pin_list_, Control::PinList);

    // The order must match the enum Button, because the position is the button's index: "Löschen"
    // at 2 removes a macro line, the one at 6 deletes messages.
    const char* captions[] = {"Einfügen",        "Ersetzen", "Löschen", "Makro laden",
                              "Makro speichern", "Einfügen", "Löschen"};
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
    auto* line_buttons = new QHBoxLayout;
    // Insert to Save are the indices 0 to 4; the two message buttons after them go beside the
    // messages list instead.
    for (int i = Insert; i <= Save; ++i)
        line_buttons->addWidget(buttons_[i]);
    grid->addLayout(line_buttons, 7, 0, 1, 5);

    message_list_ = new QListWidget(this);
    message_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    new_message_field_ = new QLineEdit(this);
    grid->addWidget(caption("Meldungen..."), 8, 0);
    place(grid, message_list_, Control::MessageList);
    grid->addWidget(caption("neue Meldung..."), 9, 2);
    place(grid, new_message_field_, Control::NewMessageField);
    grid->addWidget(buttons_[AddMessage], 11, 2);
    grid->addWidget(buttons_[DeleteMessages], 11, 3);

    connect(event_list_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.choose_event(row);
        show_lines();
    });
    connect(line_list_, &QListWidget::currentRowChanged, this, [this](int row) { model_.select_line(row); });
    connect(command_list_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.choose_command(row);
        show_command();
    });
    // Only a choice by the user should arrive here; show_command blocks this signal while it
    // refills the list.
    connect(pin_list_, &QComboBox::currentIndexChanged, this, [this](int i) { model_.pin_entry = i; });

    // Button table: what each one does with the model.
    const std::pair<Button, std::function<void()>> actions[] = {
        {Insert,
         [this] {
             take_fields();
             // An empty answer means the line was inserted, any other text is the reason to show.
             // The field and the lines are rewritten in both cases, from whatever the model then
             // holds.
             const QString refused = model_.insert();
             if (!refused.isEmpty())
                 user_.message_box(refused, kTitle, QStringLiteral("OK"), QString());
             value_field_->setText(model_.value_text);
             show_lines();
         }},
        {Replace,
         [this] {
             take_fields();
             model_.replace();
             value_field_->setText(model_.value_text);
             show_lines();
         }},
        {Delete,
         [this] {
             model_.remove();
             show_lines();
         }},
        {Load, [this] { load_file(); }},
        {Save, [this] { save_file(); }},
        {AddMessage,
         [this] {
             model_.add_message(new_message_field_->text());
             show_messages();
         }},
        {DeleteMessages,
         [this] {
             // The rows are collected first and handed over together, so all of them count
             // positions in the list as it was before anything was deleted.
             std::vector<int> rows;
             for (const QListWidgetItem* item : message_list_->selectedItems())
                 rows.push_back(message_list_->row(item));
             model_.delete_messages(rows);
             show_messages();
         }},
    };
    // connect keeps its own copy of each function, so the table may go out of scope with the
    // constructor.
    for (const auto& [b, action] : actions)
        connect(buttons_[b], &QPushButton::clicked, this, action);

    show_messages();
    // Needs the connections above: its row changes are what fill the macro lines and the command
    // fields for the first time.
    bring_to_front();
}

// Qt reports a row change only when the row differs. Going through -1 makes the step to 0 a change
// even if row 0 was already current, so the handlers run and the page is shown afresh. The model
// therefore has to accept -1 as an event and as a command.
void MacroWindow::bring_to_front()
{
    event_list_->setCurrentRow(-1);
    event_list_->setCurrentRow(0);
    command_list_->setCurrentRow(-1);
    command_list_->setCurrentRow(0);
}

void MacroWindow::set_pin_names(const MacroPinNames& names)
{
    model_.pin_names = names;
    // The current command is chosen again after the names are replaced, so the model handles it
    // with the new names before show_command reads the pin entries.
    model_.choose_command(model_.command());
    show_command();
}

// Typing in the value field is not connected to the model, so this must run before insert or
// replace, or they would work with an older value. An empty pin list gives the entry -1.
void MacroWindow::take_fields()
{
    model_.value_text = value_field_->text();
    model_.pin_entry = pin_list_->currentIndex();
}

void MacroWindow::show_lines()
{
    // Without the block, clear() would report row -1 to select_line and the model would lose the
    // selected line before it is read for setCurrentRow below.
    const QSignalBlocker block(line_list_);
    line_list_->clear();
    line_list_->addItems(model_.lines());
    line_list_->setCurrentRow(model_.selected_line());
}

void MacroWindow::show_command()
{
    const MacroFieldLayout& l = model_.layout();
    command_field_->setText(model_.command_text());
    {
        // Refilling an unblocked box would overwrite pin_entry: with entry 2 chosen, clear()
        // reports -1 and the first added item reports 0, so the last line would show entry 0
        // instead of 2.
        const QSignalBlocker block(pin_list_);
        pin_list_->clear();
        pin_list_->addItems(model_.pin_entries());
        pin_list_->setCurrentIndex(model_.pin_entry);
    }
    pin_list_->setVisible(l.pin_list_shown);
    pin_caption_->setVisible(l.pin_list_shown);
    if (l.pin_list_shown)
        pin_caption_->setText(QStringLiteral("Port/Pin Bezeichnung"));
    value_field_->setVisible(l.value_shown);
    value_caption_->setVisible(l.value_label_shown);
    unit_label_->setVisible(l.unit_shown);
    unit_label_->setText(l.unit);
}

void MacroWindow::show_messages()
{
    message_list_->clear();
    message_list_->addItems(model_.messages());
}

void MacroWindow::load_file()
{
    const QString path = chooser_(QStringLiteral("Makro laden"), kFilter, folder_, QStringLiteral("Neu"), false);
    if (path.isEmpty())
        return;
    QString error;
    if (!load_macro_file(path, table_, error)) {
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
        return;
    }
    // The file was checked, so its macros compile; a column it does not hold
    // that fails is left without codes and is not run.
    verarbeite_makro(table_);
    // The event stays the same but its macro may have changed, so it is chosen again to make the
    // model start from the loaded table.
    model_.choose_event(model_.event());
    show_lines();
}

// Writes the table only. A value still standing in the field and not yet inserted or replaced is
// not part of the file.
void MacroWindow::save_file()
{
    const QString path = chooser_(QStringLiteral("Makro speichern"), kFilter, folder_, QStringLiteral("Neu"), true);
    if (path.isEmpty())
        return;
    QString error;
    if (!save_macro_file(path, table_, error))
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
}

} // namespace korvida
