// The options window: pages, field checks, loading and saving.
#include "mainwindow/option_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "platform/user_port.h"
#include "platform/widgets/fit_texts.h"
#include "platform/widgets/twips.h"

namespace korvida {

namespace {

// Builds the options window and moves the option values between the ini file, the text form in
// fields and the widgets. Reading goes from the file into values_ and fields and then to the
// widgets; saving goes back the same way, with a check of the texts before the file is touched.
// Each activation of the window reads the file again, so entries live only until they are saved or
// the window is activated anew. Typing is checked at once, field by field, and leaving a field
// tidies its text. Positions are given in twips and converted here.
int px(int twips)
{
    return twips_px(twips);
}

// Wraps the text within the given width, so a long caption needs a height for two lines, such as
// the 495 twips used below.
QLabel* label(const QString& text, QWidget* parent, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(px(x), px(y), px(w), px(h));
    l->setWordWrap(true);
    return l;
}

QLineEdit* field(const char* name, QWidget* parent, int x, int y)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(px(x), px(y), px(1000), px(315));
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// The dialog keeps references to user and values, so both must outlive it. The window flags leave
// a title bar without a close button. The options are not read here but by LoadOptions or on
// activation.
OptionDialog::OptionDialog(QWidget* owner, UserPort& user, OptionValues& values, QString read_path, QString write_path)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), user_(user), values_(values),
      read_path_(std::move(read_path)), write_path_(std::move(write_path))
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("Optionen"));
    setFixedSize(px(4635), px(6405));

    page_tabs = new QTabBar(this);
    page_tabs->setObjectName(QStringLiteral("page_tabs"));
    // The tab order must match the order of pages, because show_page uses the tab index as the
    // page index.
    for (const char* t : {"HPGL", "DIN-ISO", "Kreisauflösung", "Fangraster"})
        page_tabs->addTab(QString::fromUtf8(t));
    page_tabs->setGeometry(px(120), px(120), px(4335), px(480));
    page_tabs->setExpanding(false);
    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    // The frame starts two pixels above the lower edge of the tabs, so that they join. It is a
    // sibling of the pages and is lowered to stay behind them.
    body->setGeometry(px(120), px(120) + page_tabs->height() - 2, px(4335), px(5535) - page_tabs->height());
    body->lower();

    const char* names[] = {"hpgl_page", "din_iso_page", "arc_page", "grid_page"};
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new QFrame(this);
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        pages[i]->setGeometry(px(240), px(600), px(4095), px(4935));
    }
    // HPGL
    label(QStringLiteral("Glättungsfaktor bei HPGL Dateien"), pages[0], 120, 240, 2400, 495);
    hpgl_smoothing_field = field("hpgl_smoothing_field", pages[0], 2520, 240);
    label(QStringLiteral("1/40mm"), pages[0], 3600, 270, 495, 255);
    // DIN-ISO
    ignore_file_feed_check = new QCheckBox(QStringLiteral("Geschwindigkeit in Datei ignorieren"), pages[1]);
    ignore_file_feed_check->setObjectName(QStringLiteral("ignore_file_feed_check"));
    ignore_file_feed_check->setGeometry(px(120), px(120), px(3800), px(300));
    const char* feeds[] = {"Vorschub ist inch/min", "Vorschub ist mm/min", "Vorschub ist mm/sek", "Benutzerdefiniert"};
    for (size_t i = 0; i < 4; ++i) {
        // Radio buttons with the same parent exclude each other. The index is the stored
        // feed_unit, so the order of the texts must not change.
        feed_unit_options[i] = new QRadioButton(QString::fromUtf8(feeds[i]), pages[1]);
        feed_unit_options[i]->setObjectName(QStringLiteral("feed_unit_%1").arg(i));
        // Rows are 300 twips apart, so button 2 stands at 480 + 600 = 1080.
        feed_unit_options[i]->setGeometry(px(240), px(480 + 300 * static_cast<int>(i)), px(2400), px(285));
    }
    label(QStringLiteral("Umrechnungs- faktor in mm/sek"), pages[1], 240, 1740, 1900, 495);
    feed_factor_field = field("feed_factor_field", pages[1], 2520, 1800);
    auto* length_unit_frame = new QFrame(pages[1]);
    length_unit_frame->setObjectName(QStringLiteral("length_unit_frame"));
    length_unit_frame->setFrameShape(QFrame::StyledPanel);
    length_unit_frame->setGeometry(px(120), px(2400), px(3855), px(2400));
    const char* units[] = {"Einheit ist Zoll / Inch", "Einheit ist mm", "legt  Programm fest (G20, G21)",
                           "Benutzerdefiniert"};
    auto* unit_group = new QWidget(length_unit_frame); // the two groups of option buttons exclude apart
    unit_group->setGeometry(0, 0, length_unit_frame->width(), length_unit_frame->height());
    for (size_t i = 0; i < 4; ++i) {
        length_unit_options[i] = new QRadioButton(QString::fromUtf8(units[i]), unit_group);
        // As with the feed units, the index is the stored length_unit.
        length_unit_options[i]->setObjectName(QStringLiteral("length_unit_%1").arg(i));
        length_unit_options[i]->setGeometry(px(120), px(120 + 300 * static_cast<int>(i)), px(3500), px(285));
    }
    label(QStringLiteral("1 Einheit sind ... mm"), unit_group, 120, 1500, 2200, 255);
    length_factor_field = field("length_factor_field", unit_group, 2400, 1440);
    // Arc resolution and snap grid
    label(QStringLiteral("Segmentlänge"), pages[2], 120, 240, 2200, 255);
    arc_segment_field = field("arc_segment_field", pages[2], 2280, 200);
    label(QStringLiteral("1/100 mm"), pages[2], 3360, 240, 700, 255);
    label(QStringLiteral("Abstand der Fangpunkte"), pages[3], 120, 240, 2200, 255);
    grid_spacing_field = field("grid_spacing_field", pages[3], 2280, 200);
    label(QStringLiteral("mm"), pages[3], 3360, 240, 500, 255);

    apply_button = new QPushButton(QStringLiteral("Übernehmen"), this);
    apply_button->setObjectName(QStringLiteral("apply_button"));
    apply_button->setGeometry(px(240), px(5760), px(1215), px(375));
    cancel_button = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_button->setObjectName(QStringLiteral("cancel_button"));
    cancel_button->setGeometry(px(3120), px(5760), px(1215), px(375));
    // Without auto-default buttons, Enter in a text field neither saves nor cancels.
    for (QPushButton* b : {apply_button, cancel_button})
        b->setAutoDefault(false);

    // Called only after all five fields exist, because watch_field looks its field up among the
    // members.
    watch_field(hpgl_smoothing_field, PointRule::Drop);
    watch_field(grid_spacing_field, PointRule::ToComma);
    watch_field(arc_segment_field, PointRule::Drop);
    watch_field(feed_factor_field, PointRule::Drop);
    watch_field(length_factor_field, PointRule::Drop);
    // Texts longer than their old places widen them and the window; the
    // frame under the tabs follows the window.
    grow_to_texts(this);
    // Both margins of 120 twips are taken off the new width; the height does not change.
    body->resize(width() - 2 * px(120), body->height());
    connect(page_tabs, &QTabBar::currentChanged, this, &OptionDialog::show_page);
    connect(apply_button, &QPushButton::clicked, this, [this] { SaveOptions(); });
    connect(cancel_button, &QPushButton::clicked, this, &OptionDialog::hide_window);
    // The first addTab made tab 0 current before currentChanged was connected, so the first page
    // has to be shown by hand.
    show_page(0);
}

void OptionDialog::show_page(int tab)
{
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->setVisible(static_cast<int>(i) == tab);
}

// Has each change of the text checked and, if need be, replaced. The field's position in
// fields_in_order picks its own guard_ and last_accepted_ entry, so the fields do not disturb one
// another.
void OptionDialog::watch_field(QLineEdit* edit, PointRule rule)
{
    const QLineEdit* fields_in_order[] = {hpgl_smoothing_field, grid_spacing_field, arc_segment_field,
                                          feed_factor_field, length_factor_field};
    size_t i = 0;
    // The search ends only at a match, so edit must be one of the five fields; a new field has to
    // be added to the array, with room in guard_ and last_accepted_. grid_spacing_field, for
    // example, gets index 1.
    while (fields_in_order[i] != edit)
        ++i;
    connect(edit, &QLineEdit::textChanged, this, [this, edit, rule, i](const QString& typed) {
        // setText below sends textChanged again from inside this handler; the guard ends that
        // inner call, so a corrected text is not checked a second time.
        if (guard_[i])
            return;
        guard_[i] = true;
        const FieldCheck r = check_option_field(typed, rule, last_accepted_[i]);
        if (r.beep)
            QApplication::beep();
        // Setting an unchanged text is avoided because setText moves the cursor to the end, which
        // would disturb typing in the middle.
        if (r.text != typed)
            edit->setText(r.text);
        if (r.select)
            edit->selectAll();
        guard_[i] = false;
    });
    edit->installEventFilter(this);
}

bool OptionDialog::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving a field that holds only "-" makes it "0".
    if (e->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            if (const QString t = finish_option_field(edit->text()); t != edit->text())
                edit->setText(t);
    // The event is passed on after the correction, so the field still handles its loss of focus.
    return QDialog::eventFilter(watched, e);
}

bool OptionDialog::event(QEvent* e)
{
    // Every activation reads the file again: unconfirmed edits are dropped.
    // The splitter stays where it stands: its stored place is a distance
    // from the window's left edge, and in a window made larger since (a
    // maximised one) it would widen the side windows over the canvas.
    if (e->type() == QEvent::WindowActivate)
        read_options();
    return QDialog::event(e);
}

// Puts the texts in through setText, so they pass the same checks as typed input wherever they
// differ from what the field shows.
void OptionDialog::show_fields()
{
    hpgl_smoothing_field->setText(fields.hpgl_smoothing);
    ignore_file_feed_check->setChecked(fields.ignore_file_feed);
    grid_spacing_field->setText(fields.grid_spacing_mm);
    arc_segment_field->setText(fields.arc_segment);
    feed_factor_field->setText(fields.feed_factor);
    length_factor_field->setText(fields.length_factor);
    // Button 1 is the fallback: a stored unit outside 0..3, say 7, leaves "mm/min" chosen here and
    // "mm" for the lengths. A valid unit then replaces it, since the buttons exclude each other.
    feed_unit_options[1]->setChecked(true);
    if (fields.feed_unit >= 0 && fields.feed_unit <= 3)
        feed_unit_options[static_cast<size_t>(fields.feed_unit)]->setChecked(true);
    length_unit_options[1]->setChecked(true);
    if (fields.length_unit >= 0 && fields.length_unit <= 3)
        length_unit_options[static_cast<size_t>(fields.length_unit)]->setChecked(true);
}

// Copies the widgets as they stand, without converting the numbers; take_option_fields does that
// and may refuse them.
void OptionDialog::take_widgets()
{
    fields.hpgl_smoothing = hpgl_smoothing_field->text();
    fields.grid_spacing_mm = grid_spacing_field->text();
    fields.arc_segment = arc_segment_field->text();
    fields.feed_factor = feed_factor_field->text();
    fields.length_factor = length_factor_field->text();
    fields.ignore_file_feed = ignore_file_feed_check->isChecked();
    // -1 stays if no button of a group is checked. Counting down would let the lowest checked
    // index win.
    fields.feed_unit = fields.length_unit = -1;
    for (int i = 3; i >= 0; --i) {
        if (feed_unit_options[static_cast<size_t>(i)]->isChecked())
            fields.feed_unit = i;
        if (length_unit_options[static_cast<size_t>(i)]->isChecked())
            fields.length_unit = i;
    }
}

void OptionDialog::LoadOptions()
{
    read_options();
    // Sent after reading, so that the receiver gets the position from the file just read.
    emit manager_position_read(values_.manager_posx);
}

// Overwrites values_ as well as the fields, so both follow the file each time.
void OptionDialog::read_options()
{
    load_options(PrivateProfile::read_file(read_path_), values_, fields);
    show_fields();
}

// Returns true only once the file is written; the window is then hidden. A refused entry or a
// failed write shows a message, returns false and does not hide the window.
bool OptionDialog::SaveOptions()
{
    take_widgets();
    OptionValues& values = values_;
    if (const auto refused = take_option_fields(fields, values)) {
        user_.message_box(*refused, QStringLiteral("Optionen"), QStringLiteral("OK"), QString());
        return false;
    }
    // Keys and lines of others (the milling window's job options, comments)
    // stay: the file is read, changed and written back whole.
    PrivateProfile file = PrivateProfile::read_file(QFileInfo::exists(write_path_) ? write_path_ : read_path_);
    write_options(values, file);
    QString why;
    if (!file.write_file(write_path_, &why)) {
        user_.message_box(
            QStringLiteral("Die Optionen konnten nicht in \"%1\" gespeichert werden:\n%2").arg(write_path_, why),
            QStringLiteral("Optionen"), QStringLiteral("OK"), QString());
        return false;
    }
    // From now on the saved file is the one to read, or the next activation would bring back the
    // old values. After a failed write the old path stays in use.
    read_path_ = write_path_;
    hide_window();
    return true;
}

void OptionDialog::hide_window()
{
    // Hidden before the signal, so receivers already find the window closed. Saving and cancelling
    // both end here.
    hide();
    emit window_hidden();
}

} // namespace korvida
