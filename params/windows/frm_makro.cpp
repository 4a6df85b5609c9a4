// The macro page: layout, wiring of its lists and buttons to the model, and
// the macro files.
#include "params/windows/frm_makro.h"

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

// Handed to the chooser for loading and saving alike.
const QString kFilter = QStringLiteral("Makrodaten (*.mak)");
const QString kTitle = QStringLiteral("Makro");

// Opens in the given folder with the proposed name filled in. Qt returns an empty string when the
// dialog is cancelled, which load_file and save_file take as "do nothing".
QString ask_file(QWidget* owner, const QString& title, const QString& filter, const QString& dir,
                 const QString& proposed, bool save)
{
    const QString start = dir + QLatin1Char('/') + proposed;
    return save ? QFileDialog::getSaveFileName(owner, title, start, filter)
                : QFileDialog::getOpenFileName(owner, title, start, filter);
}

} // namespace

// Builds the widgets, connects them and only then selects the first rows, because the lists of
// lines and the command fields are filled by the selection handlers. The initializers move the
// folder and the chooser, so the body uses the members.
FrmMakro::FrmMakro(UserPort& user, MacroTable& table, QStringList& messages, QString folder, QWidget* parent,
                   FileChooser chooser)
    : QWidget(parent), user_(user), table_(table), folder_(std::move(folder)), chooser_(std::move(chooser)),
      model_(table, messages)
{
    // A chooser passed in replaces the file dialogs altogether; otherwise the dialogs get this
    // page as their owner.
    if (!chooser_)
        chooser_ = [this](const QString& t, const QString& f, const QString& d, const QString& p, bool s) {
            return ask_file(this, t, f, d, p, s);
        };
    auto* grid = new QGridLayout(this);
    auto caption = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

    list1_ = new QListWidget(this);
    list1_->addItems(macro_event_names());
    list2_ = new QListWidget(this);
    list3_ = new QListWidget(this);
    list3_->addItems(macro_command_names());
    grid->addWidget(caption("Makro ausführen bei...."), 0, 0);
    grid->addWidget(list1_, 1, 0, 6, 1);
    grid->addWidget(caption("Aktuelles Makro..."), 0, 1);
    grid->addWidget(list2_, 1, 1, 6, 1);
    grid->addWidget(caption("Befehle..."), 0, 2);
    grid->addWidget(list3_, 1, 2, 6, 1);

    text19_ = new QLineEdit(this);
    text19_->setReadOnly(true);
    text18_ = new QLineEdit(this);
    // The value field keeps whole numbers only.
    text18_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), text18_));
    label40_ = caption("Parameter...");
    label35_ = new QLabel(this);
    label45_ = caption("Eingang");
    combo11_ = new QComboBox(this);
    grid->addWidget(caption("neuer Makrobefehl..."), 0, 3);
    grid->addWidget(text19_, 1, 3);
    grid->addWidget(label40_, 2, 3);
    grid->addWidget(text18_, 3, 3);
    grid->addWidget(label35_, 3, 4);
    grid->addWidget(label45_, 4, 3);
    grid->addWidget(combo11_, 5, 3, 1, 2);

    // captions[i] goes to buttons_[i], so this list must follow the order of the Button values.
    // The last two captions belong to the message list, which is why two texts occur twice.
    const char* captions[] = {"Einfügen",        "Ersetzen", "Löschen", "Makro laden",
                              "Makro speichern", "Einfügen", "Löschen"};
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
    auto* line_buttons = new QHBoxLayout;
    // Relies on the values from Insert to Save being consecutive; the two message buttons are
    // placed separately below.
    for (int i = Insert; i <= Save; ++i)
        line_buttons->addWidget(buttons_[i]);
    grid->addLayout(line_buttons, 7, 0, 1, 5);

    list4_ = new QListWidget(this);
    // Several messages can be marked and deleted in one go.
    list4_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    text26_ = new QLineEdit(this);
    grid->addWidget(caption("Meldungen..."), 8, 0);
    grid->addWidget(list4_, 9, 0, 3, 2);
    grid->addWidget(caption("neue Meldung..."), 9, 2);
    grid->addWidget(text26_, 10, 2, 1, 2);
    grid->addWidget(buttons_[AddMessage], 11, 2);
    grid->addWidget(buttons_[DeleteMessages], 11, 3);

    // Also called with row -1 when the selection is cleared, as bring_to_front does.
    connect(list1_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.choose_event(row);
        show_lines();
    });
    // Only passes the row on. Nothing is redrawn here, since show_lines in turn sets the row from
    // the model.
    connect(list2_, &QListWidget::currentRowChanged, this, [this](int row) { model_.select_line(row); });
    connect(list3_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.choose_command(row);
        show_command();
    });
    connect(combo11_, &QComboBox::currentIndexChanged, this, [this](int i) { model_.pin_entry = i; });

    // Button table: what each one does with the model.
    const std::pair<Button, std::function<void()>> actions[] = {
        {Insert,
         [this] {
             // The typed value reaches the model only through this call, so it has to come before
             // insert; the same holds for replace.
             take_fields();
             const QString refused = model_.insert();
             if (!refused.isEmpty())
                 user_.message_box(refused, kTitle, QStringLiteral("OK"), QString());
             // Runs after a refusal too: the field then shows whatever value the model holds.
             text18_->setText(model_.value_text);
             show_lines();
         }},
        {Replace,
         [this] {
             take_fields();
             model_.replace();
             text18_->setText(model_.value_text);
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
             model_.add_message(text26_->text());
             show_messages();
         }},
        {DeleteMessages,
         [this] {
             // The row numbers are collected before the model changes, because show_messages
             // clears the list and deletes the items they are read from.
             std::vector<int> rows;
             for (const QListWidgetItem* item : list4_->selectedItems())
                 rows.push_back(list4_->row(item));
             model_.delete_messages(rows);
             show_messages();
         }},
    };
    // connect keeps its own copy of each action, so the local table may go out of scope when the
    // constructor ends.
    for (const auto& [b, action] : actions)
        connect(buttons_[b], &QPushButton::clicked, this, action);

    // No selection handler fills the message list, so it is shown explicitly. bring_to_front must
    // follow the connects, or its row changes would reach no handler.
    show_messages();
    bring_to_front();
}

// Qt signals only an actual change of row. Going through -1 makes the handlers run even when row 0
// is already current, so the lines and fields are drawn again.
void FrmMakro::bring_to_front()
{
    list1_->setCurrentRow(-1);
    list1_->setCurrentRow(0);
    list3_->setCurrentRow(-1);
    list3_->setCurrentRow(0);
}

// Choosing the current command once more lets the model work with the new names before the fields
// are drawn from it.
void FrmMakro::set_pin_names(const MacroPinNames& names)
{
    model_.pin_names = names;
    model_.choose_command(model_.command());
    show_command();
}

// The value field has no change handler, so its text is fetched here when a button needs it. The
// pin index is read again along with it.
void FrmMakro::take_fields()
{
    model_.value_text = text18_->text();
    model_.pin_entry = combo11_->currentIndex();
}

void FrmMakro::show_lines()
{
    // Clearing and refilling the list would emit currentRowChanged, and the handler would
    // overwrite the model's selected line before the last statement reads it.
    const QSignalBlocker block(list2_);
    list2_->clear();
    list2_->addItems(model_.lines());
    list2_->setCurrentRow(model_.selected_line());
}

void FrmMakro::show_command()
{
    const MacroFieldLayout& l = model_.layout();
    text19_->setText(model_.command_text());
    {
        // Without the blocker, clear() would report index -1 and the handler would store it in
        // pin_entry, losing the entry to be restored. The inner scope ends the blocking right
        // after the refill.
        const QSignalBlocker block(combo11_);
        combo11_->clear();
        combo11_->addItems(model_.pin_entries());
        combo11_->setCurrentIndex(model_.pin_entry);
    }
    // Each field has its own flag in the layout of the chosen command, so fields of the previous
    // command disappear here.
    combo11_->setVisible(l.pin_list_shown);
    label45_->setVisible(l.pin_list_shown);
    if (l.pin_list_shown)
        label45_->setText(QStringLiteral("Port/Pin Bezeichnung"));
    text18_->setVisible(l.value_shown);
    label40_->setVisible(l.value_label_shown);
    label35_->setVisible(l.unit_shown);
    label35_->setText(l.unit);
}

// The list has no handler connected for its selection, so it is refilled without a signal blocker.
// Refilling drops the selection.
void FrmMakro::show_messages()
{
    list4_->clear();
    list4_->addItems(model_.messages());
}

void FrmMakro::load_file()
{
    const QString path = chooser_(QStringLiteral("Makro laden"), kFilter, folder_, QStringLiteral("Neu"), false);
    if (path.isEmpty())
        return;
    QString error;
    // On failure only the message is shown; the macros are not processed again and the page is not
    // redrawn.
    if (!load_macro_file(path, table_, error)) {
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
        return;
    }
    // The file was checked, so its macros compile; a column it does not hold
    // that fails is left without codes and is not run.
    verarbeite_makro(table_);
    // The event stays the same but its macro may have changed, so it is chosen again before the
    // lines are drawn.
    model_.choose_event(model_.event());
    show_lines();
}

// Writes the table itself, not the fields: a value typed but not yet inserted or replaced is not
// part of the file.
void FrmMakro::save_file()
{
    const QString path = chooser_(QStringLiteral("Makro speichern"), kFilter, folder_, QStringLiteral("Neu"), true);
    if (path.isEmpty())
        return;
    QString error;
    if (!save_macro_file(path, table_, error))
        user_.message_box(error, kTitle, QStringLiteral("OK"), QString());
}

} // namespace korvida
