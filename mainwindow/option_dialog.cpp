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

namespace korvida {

namespace {

int px(int twips)
{
    return twips / 15;
}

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

OptionDialog::OptionDialog(QWidget* owner, UserPort& user, OptionValues& values, QString read_path, QString write_path)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), user_(user), values_(values),
      read_path_(std::move(read_path)), write_path_(std::move(write_path))
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("Optionen"));
    setFixedSize(px(4635), px(6405));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (const char* t : {"HPGL", "DIN-ISO", "Kreisauflösung", "Fangraster"})
        TabStrip1->addTab(QString::fromUtf8(t));
    TabStrip1->setGeometry(px(120), px(120), px(4335), px(480));
    TabStrip1->setExpanding(false);
    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    body->setGeometry(px(120), px(120) + TabStrip1->height() - 2, px(4335), px(5535) - TabStrip1->height());
    body->lower();

    const char* names[] = {"Frame2", "Frame1", "Frame4", "Frame3"};
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new QFrame(this);
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        pages[i]->setGeometry(px(240), px(600), px(4095), px(4935));
    }
    // HPGL
    label(QStringLiteral("Glättungsfaktor bei HPGL Dateien"), pages[0], 120, 240, 2400, 495);
    Text1 = field("Text1", pages[0], 2520, 240);
    label(QStringLiteral("1/40mm"), pages[0], 3600, 270, 495, 255);
    // DIN-ISO
    Check1 = new QCheckBox(QStringLiteral("Geschwindigkeit in Datei ignorieren"), pages[1]);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(px(120), px(120), px(3800), px(300));
    const char* feeds[] = {"Vorschub ist inch/min", "Vorschub ist mm/min", "Vorschub ist mm/sek", "Benutzerdefiniert"};
    for (size_t i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(feeds[i]), pages[1]);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1[i]->setGeometry(px(240), px(480 + 300 * static_cast<int>(i)), px(2400), px(285));
    }
    label(QStringLiteral("Umrechnungs- faktor in mm/sek"), pages[1], 240, 1740, 1900, 495);
    Text4 = field("Text4", pages[1], 2520, 1800);
    auto* frame5 = new QFrame(pages[1]);
    frame5->setObjectName(QStringLiteral("Frame5"));
    frame5->setFrameShape(QFrame::StyledPanel);
    frame5->setGeometry(px(120), px(2400), px(3855), px(2400));
    const char* units[] = {"Einheit ist Zoll / Inch", "Einheit ist mm", "legt  Programm fest (G20, G21)",
                           "Benutzerdefiniert"};
    auto* unit_group = new QWidget(frame5); // the two groups of option buttons exclude apart
    unit_group->setGeometry(0, 0, frame5->width(), frame5->height());
    for (size_t i = 0; i < 4; ++i) {
        Option2[i] = new QRadioButton(QString::fromUtf8(units[i]), unit_group);
        Option2[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        Option2[i]->setGeometry(px(120), px(120 + 300 * static_cast<int>(i)), px(3500), px(285));
    }
    label(QStringLiteral("1 Einheit sind ... mm"), unit_group, 120, 1500, 2200, 255);
    Text5 = field("Text5", unit_group, 2400, 1440);
    // Arc resolution and snap grid
    label(QStringLiteral("Segmentlänge"), pages[2], 120, 240, 2200, 255);
    Text3 = field("Text3", pages[2], 2280, 200);
    label(QStringLiteral("1/100 mm"), pages[2], 3360, 240, 700, 255);
    label(QStringLiteral("Abstand der Fangpunkte"), pages[3], 120, 240, 2200, 255);
    Text2 = field("Text2", pages[3], 2280, 200);
    label(QStringLiteral("mm"), pages[3], 3360, 240, 500, 255);

    Command1 = new QPushButton(QStringLiteral("Übernehmen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(px(240), px(5760), px(1215), px(375));
    Command2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(px(3120), px(5760), px(1215), px(375));
    for (QPushButton* b : {Command1, Command2})
        b->setAutoDefault(false);

    watch_field(Text1, PointRule::Drop);
    watch_field(Text2, PointRule::ToComma);
    watch_field(Text3, PointRule::Drop);
    watch_field(Text4, PointRule::Drop);
    watch_field(Text5, PointRule::Drop);
    connect(TabStrip1, &QTabBar::currentChanged, this, &OptionDialog::show_page);
    connect(Command1, &QPushButton::clicked, this, [this] { SaveOptions(); });
    connect(Command2, &QPushButton::clicked, this, &OptionDialog::hide_window);
    show_page(0);
}

void OptionDialog::show_page(int tab)
{
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->setVisible(static_cast<int>(i) == tab);
}

void OptionDialog::watch_field(QLineEdit* edit, PointRule rule)
{
    const QLineEdit* fields_in_order[] = {Text1, Text2, Text3, Text4, Text5};
    size_t i = 0;
    while (fields_in_order[i] != edit)
        ++i;
    connect(edit, &QLineEdit::textChanged, this, [this, edit, rule, i](const QString& typed) {
        if (guard_[i])
            return;
        guard_[i] = true;
        const FieldCheck r = check_option_field(typed, rule, last_accepted_[i]);
        if (r.beep)
            QApplication::beep();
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
    return QDialog::eventFilter(watched, e);
}

bool OptionDialog::event(QEvent* e)
{
    // Every activation reads the file again: unconfirmed edits are dropped.
    if (e->type() == QEvent::WindowActivate)
        LoadOptions();
    return QDialog::event(e);
}

void OptionDialog::show_fields()
{
    Text1->setText(fields.text1);
    Check1->setChecked(fields.check1);
    Text2->setText(fields.text2);
    Text3->setText(fields.text3);
    Text4->setText(fields.text4);
    Text5->setText(fields.text5);
    Option1[1]->setChecked(true);
    if (fields.option1 >= 0 && fields.option1 <= 3)
        Option1[static_cast<size_t>(fields.option1)]->setChecked(true);
    Option2[1]->setChecked(true);
    if (fields.option2 >= 0 && fields.option2 <= 3)
        Option2[static_cast<size_t>(fields.option2)]->setChecked(true);
}

void OptionDialog::take_widgets()
{
    fields.text1 = Text1->text();
    fields.text2 = Text2->text();
    fields.text3 = Text3->text();
    fields.text4 = Text4->text();
    fields.text5 = Text5->text();
    fields.check1 = Check1->isChecked();
    fields.option1 = fields.option2 = -1;
    for (int i = 3; i >= 0; --i) {
        if (Option1[static_cast<size_t>(i)]->isChecked())
            fields.option1 = i;
        if (Option2[static_cast<size_t>(i)]->isChecked())
            fields.option2 = i;
    }
}

void OptionDialog::LoadOptions()
{
    OptionValues& values = values_;
    load_options(PrivateProfile::read_file(read_path_), values, fields);
    if (move_manager)
        move_manager(values.manager_posx);
    show_fields();
}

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
    read_path_ = write_path_;
    hide_window();
    return true;
}

void OptionDialog::hide_window()
{
    hide();
    if (focus_main_window)
        focus_main_window();
}

} // namespace korvida
