// The pages of the window "Parameter", each a grid of captions and controls
// bound to the model.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "params/windows/frm_param.h"
#include "params/windows/param_binding.h"

namespace korvida {

namespace {

QLabel* caption(const char* text)
{
    return new QLabel(QString::fromUtf8(text));
}

QGroupBox* frame(const char* title, QLayout* layout)
{
    auto* g = new QGroupBox(QString::fromUtf8(title));
    g->setLayout(layout);
    return g;
}

// The port list: opening it stores the shown port first.
class PortCombo : public QComboBox {
public:
    std::function<void()> before_popup;
    void showPopup() override
    {
        if (before_popup)
            before_popup();
        QComboBox::showPopup();
    }
};

} // namespace

QWidget* FrmParam::page_tools()
{
    ParamDialogModel& m = dialog_.model;
    auto* grid = new QGridLayout;
    const char* heads[] = {"",         "Bezeichnung", "Farbe",   "aktiv",      "Durchmesser", "Einstechen",
                           "Vorschub", "Ausziehen",   "1.Tiefe", "Zustellung", "Anzahl",      "Tiefe gesamt"};
    for (int c = 0; c < 12; ++c)
        grid->addWidget(caption(heads[c]), 0, c);
    for (int i = 0; i < 10; ++i) {
        const auto k = static_cast<size_t>(i);
        const int row = i + 1;
        grid->addWidget(new QLabel(QString::number(i + 1)), row, 0);
        grid->addWidget(field(m.Text1[k]), row, 1);
        auto* box = new QPushButton;
        box->setFixedSize(24, 18);
        box->setFocusPolicy(Qt::NoFocus);
        colour_boxes_[k] = box;
        connect(box, &QPushButton::clicked, this, [this, i] {
            const int32_t old = dialog_.model.Picture1[static_cast<size_t>(i)];
            dialog_.set_tool_colour(i, choose_colour ? choose_colour(old) : old);
            refresh();
        });
        grid->addWidget(box, row, 2);
        grid->addWidget(binder_->bind(new QCheckBox, m.Check1[k]), row, 3);
        int col = 4;
        for (TextControl* c :
             {&m.Text80[k], &m.Text2[k], &m.Text3[k], &m.Text4[k], &m.Text5[k], &m.Text6[k], &m.Text7[k]})
            grid->addWidget(field(*c), row, col++);
        grid->addWidget(binder_->bind(new QLabel, m.Label1[k]), row, col);
    }
    return frame("Werkzeugparameter", grid);
}

QWidget* FrmParam::page_machine()
{
    ParamDialogModel& m = dialog_.model;
    auto* grid = new QGridLayout;
    grid->addWidget(caption("X"), 0, 1);
    grid->addWidget(caption("Y"), 0, 2);
    grid->addWidget(caption("Z"), 0, 3);
    struct Row {
        const char* name;
        Texts<3>* texts;
        const char* unit;
    };
    const Row rows[] = {{"Achsauflösung", &m.Text8, "Schritte/Umdrehung"},
                        {"Weg pro Umdrehung", &m.Text9, "mm"},
                        {"Umkehrspiel", &m.Text24, "mm"},
                        {"Maximale Geschwindigkeit", &m.Text10, "mm/s"}};
    int r = 1;
    for (const Row& row : rows) {
        grid->addWidget(caption(row.name), r, 0);
        for (size_t a = 0; a < 3; ++a)
            grid->addWidget(field((*row.texts)[a]), r, static_cast<int>(a) + 1);
        grid->addWidget(caption(row.unit), r, 4);
        ++r;
    }
    grid->addWidget(caption("Fahrtrichtung invertieren"), r, 0);
    for (size_t a = 0; a < 3; ++a)
        grid->addWidget(binder_->bind(new QCheckBox, m.Check2[a]), r, static_cast<int>(a) + 1);
    ++r;
    grid->addWidget(caption("Beschleunigung AUTARK"), r, 0);
    grid->addWidget(field(m.Text36), r, 1);
    grid->addWidget(binder_->bind(new QLabel, m.Label81), r, 2, 1, 3);
    grid->setRowStretch(r + 1, 1);
    return frame("Maschine", grid);
}

QWidget* FrmParam::page_speeds()
{
    ParamDialogModel& m = dialog_.model;
    auto* grid = new QGridLayout;
    grid->addWidget(caption("X"), 0, 1);
    grid->addWidget(caption("Y"), 0, 2);
    grid->addWidget(caption("Z"), 0, 3);
    const std::pair<const char*, Texts<3>*> rows[] = {{"Eilgeschwindigkeit", &m.Text11},
                                                      {"Manuell schnell", &m.Text12},
                                                      {"Manuell langsam", &m.Text13},
                                                      {"Referenz 1", &m.Text20},
                                                      {"Referenz 2", &m.Text21}};
    int r = 1;
    for (const auto& [name, texts] : rows) {
        grid->addWidget(caption(name), r, 0);
        for (size_t a = 0; a < 3; ++a)
            grid->addWidget(field((*texts)[a]), r, static_cast<int>(a) + 1);
        grid->addWidget(caption("mm/s"), r, 4);
        ++r;
    }
    grid->setRowStretch(r, 1);
    return frame("Geschwindigkeit", grid);
}

QWidget* FrmParam::page_coordinates()
{
    ParamDialogModel& m = dialog_.model;
    auto* grid = new QGridLayout;
    grid->addWidget(caption("X"), 0, 1);
    grid->addWidget(caption("Y"), 0, 2);
    grid->addWidget(caption("Z"), 0, 3);
    const std::pair<const char*, Texts<3>*> rows[] = {{"Maschinenbereich von", &m.Text22},
                                                      {"bis", &m.Text23},
                                                      {"Werkstück-Nullpunkt in Maschinenkoordinaten", &m.Text14},
                                                      {"Parkposition in Maschinenkoordinaten", &m.Text15},
                                                      {"Skalierungsfaktor", &m.Text16}};
    int r = 1;
    for (const auto& [name, texts] : rows) {
        grid->addWidget(caption(name), r, 0);
        for (size_t a = 0; a < 3; ++a)
            grid->addWidget(field((*texts)[a]), r, static_cast<int>(a) + 1);
        if (texts != &m.Text16)
            grid->addWidget(caption("mm"), r, 4);
        ++r;
    }
    const std::pair<const char*, TextControl*> singles[] = {{"Sicherheitsabstand", &m.Text17[0]},
                                                            {"Strecke Ausziehen bei Spanbrechen", &m.Text17[1]}};
    for (const auto& [name, c] : singles) {
        grid->addWidget(caption(name), r, 0);
        grid->addWidget(field(*c), r, 1);
        grid->addWidget(caption("mm"), r, 2);
        ++r;
    }
    const std::pair<const char*, ListControl*> lists[] = {{"Maßeinheit in Datei", &m.Combo1},
                                                          {"Nullpunkt in Datei", &m.Combo2},
                                                          {"Position nach Jobende", &m.Combo5},
                                                          {"Werkzeugwechsel", &m.Combo6}};
    for (const auto& [name, c] : lists) {
        grid->addWidget(caption(name), r, 0);
        grid->addWidget(binder_->bind(new QComboBox, *c), r, 1, 1, 2);
        ++r;
    }
    return frame("Koordinaten", grid);
}

QWidget* FrmParam::page_interface()
{
    auto* grid = new QGridLayout;
    grid->addWidget(caption("COM - Schnittstelle"), 0, 0);
    grid->addWidget(binder_->bind(new QComboBox, dialog_.model.Combo3), 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return frame("Schnittstelle", grid);
}

QWidget* FrmParam::page_io()
{
    ParamDialogModel& m = dialog_.model;
    auto* page = new QWidget;
    auto* outer = new QGridLayout(page);
    auto* port_label = new QLabel(QStringLiteral("PORT"));
    QFont big = port_label->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    port_label->setFont(big);
    outer->addWidget(port_label, 0, 0);
    auto* ports = new PortCombo;
    ports->before_popup = [this] { dialog_.model.open_port_list(dialog_.store.io_page_texts); };
    binder_->bind(ports, m.Combo8);
    // Picking a port shows it (the binder has already taken the choice).
    connect(ports, &QComboBox::activated, this, [this](int index) {
        dialog_.model.pick_port(index, dialog_.store.io_page_texts);
        refresh();
    });
    Combo8 = ports;
    outer->addWidget(ports, 0, 1);

    auto* in = new QGridLayout;
    auto* out = new QGridLayout;
    auto head = [&](QGridLayout* g, int col, const char* text, LabelControl* follows) {
        QLabel* l = caption(text);
        if (follows)
            binder_->bind_state(l, *follows);
        g->addWidget(l, 0, col);
    };
    head(in, 0, "PIN", &m.input_pin_heads);
    head(in, 1, "Bezeichnung", &m.input_pin_heads);
    head(in, 2, "Logik", nullptr);
    head(in, 3, "im Fräsfenster", nullptr);
    head(out, 0, "PIN", &m.output_pin_heads);
    head(out, 1, "Bezeichnung", &m.output_pin_heads);
    head(out, 2, "Logik", &m.output_pin_heads);
    head(out, 3, "manuell schaltbar", nullptr);
    head(out, 4, "im Fräsfenster", nullptr);
    for (size_t j = 0; j < 8; ++j) {
        const int r = static_cast<int>(j) + 1;
        QLabel* pin_in = new QLabel(QString::number(j));
        binder_->bind_state(pin_in, m.input_pin_heads);
        in->addWidget(pin_in, r, 0);
        in->addWidget(field(m.Text27[j]), r, 1);
        in->addWidget(binder_->bind(new QPushButton, m.Check5[j]), r, 2);
        in->addWidget(binder_->bind(new QCheckBox, m.Check4[j]), r, 3);
        QLabel* pin_out = new QLabel(QString::number(j));
        binder_->bind_state(pin_out, m.output_pin_heads);
        out->addWidget(pin_out, r, 0);
        out->addWidget(field(m.Text28[j]), r, 1);
        out->addWidget(binder_->bind(new QPushButton, m.Check7[j]), r, 2);
        out->addWidget(binder_->bind(new QCheckBox, m.Check8[j]), r, 3);
        out->addWidget(binder_->bind(new QCheckBox, m.Check10[j]), r, 4);
    }
    auto* whole_in = binder_->bind(new QCheckBox(QStringLiteral("kompletter Port ist Eingang")), m.Check11);
    in->addWidget(whole_in, 9, 0, 1, 4);
    for (int c = 0; c < 3; ++c) {
        QLabel* l = caption(c == 0 ? "Bezeichnung" : c == 1 ? "Skalierung" : "Einheit");
        binder_->bind_state(l, m.input_scale_heads);
        in->addWidget(l, 10, c + 1);
    }
    in->addWidget(field(m.Text29), 11, 1);
    in->addWidget(field(m.Text30), 11, 2);
    in->addWidget(field(m.Text31), 11, 3);
    in->addWidget(binder_->bind(new QCheckBox, m.Check13), 11, 4);

    auto* whole_out = binder_->bind(new QCheckBox(QStringLiteral("kompletter Port ist Ausgang")), m.Check14);
    out->addWidget(whole_out, 9, 0, 1, 5);
    for (int c = 0; c < 3; ++c) {
        QLabel* l = caption(c == 0 ? "Bezeichnung" : c == 1 ? "Skalierung" : "Einheit");
        binder_->bind_state(l, m.output_scale_heads);
        out->addWidget(l, 10, c);
    }
    out->addWidget(field(m.Text32), 11, 0);
    out->addWidget(field(m.Text33), 11, 1);
    out->addWidget(field(m.Text34), 11, 2);
    out->addWidget(binder_->bind(new QCheckBox, m.Check16), 11, 3);
    out->addWidget(binder_->bind(new QCheckBox, m.Check15), 11, 4);

    outer->addWidget(frame("Eingänge", in), 1, 0, 1, 2);
    outer->addWidget(frame("Ausgänge", out), 1, 2);
    auto* g = new QVBoxLayout;
    g->addWidget(page);
    return frame("Ein- und Ausgänge", g);
}

QWidget* FrmParam::page_limit_switches()
{
    ParamDialogModel& m = dialog_.model;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* limits = new QGridLayout;
    const char* heads[] = {"Position", "angeschlossen an", "wenn ausgelöst, ist PIN", "überwachen"};
    for (int c = 0; c < 4; ++c)
        limits->addWidget(caption(heads[c]), 0, c);
    const char* positions[6] = {"X-Achse links (-Ende)",  "X-Achse rechts (+Ende)", "Y-Achse vorn (-Ende)",
                                "Y-Achse hinten (+Ende)", "Z-Achse unten (-Ende)",  "Z-Achse oben (+Ende)"};
    for (size_t i = 0; i < 6; ++i) {
        const int r = static_cast<int>(i) + 1;
        limits->addWidget(caption(positions[i]), r, 0);
        limits->addWidget(new QLabel(QStringLiteral("PORT0 PIN%1").arg(i)), r, 1);
        limits->addWidget(binder_->bind(new QComboBox, m.Combo4[i]), r, 2);
        limits->addWidget(binder_->bind(new QCheckBox, m.Check3[i]), r, 3);
    }
    layout->addWidget(frame("Endschalter", limits));

    auto* signals_grid = new QGridLayout;
    const char* sheads[] = {"Bezeichnung", "angeschlossen an", "wenn ausgelöst, ist PIN", "überwachen"};
    for (int c = 0; c < 4; ++c)
        signals_grid->addWidget(caption(sheads[c]), 0, c);
    const char* pins[4] = {"PORT0 PIN6", "PORT0 PIN7", "PORT1 PIN6", "PORT1 PIN7"};
    for (size_t i = 0; i < 4; ++i) {
        const int r = static_cast<int>(i) + 1;
        if (i < 2) {
            signals_grid->addWidget(caption(i == 0 ? "NOT- AUS" : "Spindelsignal"), r, 0);
            signals_grid->addWidget(caption(pins[i]), r, 1);
        } else {
            signals_grid->addWidget(field(m.Text35[i - 2]), r, 0);
        }
        signals_grid->addWidget(binder_->bind(new QComboBox, m.Combo9[i]), r, 2);
        signals_grid->addWidget(binder_->bind(new QCheckBox, m.Check6[i]), r, 3);
    }
    layout->addWidget(frame("NOT- AUS und Überwachung", signals_grid));
    Command9 = new QPushButton(QStringLiteral("Standard Tovo-Maschinen"));
    Command9->setFocusPolicy(Qt::NoFocus);
    connect(Command9, &QPushButton::clicked, this, [this] {
        dialog_.Command9_Click();
        refresh();
    });
    layout->addWidget(Command9, 0, Qt::AlignLeft);
    return page;
}

QWidget* FrmParam::page_reference_switches()
{
    ParamDialogModel& m = dialog_.model;
    auto* grid = new QGridLayout;
    const char* axes[3] = {"X", "Y", "Z"};
    for (size_t a = 0; a < 3; ++a) {
        auto* g = new QVBoxLayout;
        g->addWidget(binder_->bind(new QCheckBox(QStringLiteral("Endschalter ist Referenzschalter")), m.Check12[a]));
        g->addWidget(caption("Position Referenzschalter"));
        g->addWidget(binder_->bind(new QComboBox, m.Combo7[a]));
        const int col = static_cast<int>(a);
        grid->addWidget(frame(axes[a], g), 0, col);
        grid->addWidget(binder_->bind(new QCheckBox(QStringLiteral("Referenzschalter verwenden")), m.Check9[a]), 1,
                        col);
    }
    grid->addWidget(caption("Reihenfolge Referenzfahrt"), 2, 0);
    grid->addWidget(binder_->bind(new QComboBox, m.Combo10), 2, 1);
    grid->setRowStretch(3, 1);
    return frame("Referenzschalter", grid);
}

QWidget* FrmParam::page_planning()
{
    ParamDialogModel& m = dialog_.model;
    auto* grid = new QGridLayout;
    const char* rows[6] = {"Glättung", "V Start/Stopp", "Segmente", "Distanz", "Winkel", "V konst"};
    const char* notes[6] = {"in %  (0-99)", "", "", "in 1/400mm", "", ""};
    const bool red[6] = {true, false, true, false, true, false};
    for (size_t i = 0; i < 6; ++i) {
        const int r = static_cast<int>(i);
        grid->addWidget(caption(rows[i]), r, 0);
        QLineEdit* w = field(m.Text25[i]);
        if (red[i])
            w->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
        grid->addWidget(w, r, 1);
        grid->addWidget(caption(notes[i]), r, 2);
    }
    auto* square = new QLabel;
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
    grid->addWidget(square, 6, 0, Qt::AlignRight);
    grid->addWidget(caption("Änderung der Werte nur für erfahrene Benutzer zu empfehlen"), 6, 1, 1, 2);
    grid->setRowStretch(7, 1);
    return frame("Bahnplanung", grid);
}

} // namespace korvida
