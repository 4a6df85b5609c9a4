// The options window `frmOption`: four pages (HPGL, DIN-ISO, arc resolution,
// snap grid) bound to `OptionFields`, and LoadOptions/SaveOptions between
// the fields, the program's option values and the options file.
#pragma once

#include <QDialog>
#include <array>

#include "state/options.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace korvida {

class UserPort;

class OptionDialog : public QDialog {
    Q_OBJECT
public:
    // read_path and write_path: where the options file is read and written;
    // `values`: the program's options the dialog loads and saves.
    OptionDialog(QWidget* owner, UserPort& user, OptionValues& values, QString read_path, QString write_path);

    // Reads the file into the values and the fields and moves the splitter
    // (at start-up; an activation reads the file and leaves the splitter).
    void LoadOptions();
    // Takes the fields and writes every key. False, with a message, when a
    // value is refused or the file cannot be written.
    bool SaveOptions();
    // Where the options file is read and written.
    const QString& read_path() const { return read_path_; }
    const QString& write_path() const { return write_path_; }

    OptionFields fields;

    // The window's controls: member, old control id, caption.
    QTabBar* page_tabs;                // TabStrip1
    std::array<QFrame*, 4> pages {};   // Frame2 "HPGL", Frame1 "DIN-ISO", Frame4 "Kreisauflösung", Frame3 "Fangraster"
    QLineEdit* hpgl_smoothing_field;   // Text1 "Glättungsfaktor bei HPGL Dateien"
    QLineEdit* grid_spacing_field;     // Text2 "Abstand der Fangpunkte"
    QLineEdit* arc_segment_field;      // Text3 "Segmentlänge"
    QLineEdit* feed_factor_field;      // Text4 "Umrechnungs- faktor in mm/sek"
    QLineEdit* length_factor_field;    // Text5 "1 Einheit sind ... mm"
    QCheckBox* ignore_file_feed_check; // Check1 "Geschwindigkeit in Datei ignorieren"
    std::array<QRadioButton*, 4> feed_unit_options {};   // Option1(0..3) "Vorschub ist ..."
    std::array<QRadioButton*, 4> length_unit_options {}; // Option2(0..3) "Einheit ist ..."; Frame5 holds them
    QPushButton* apply_button;                           // Command1 "Übernehmen"
    QPushButton* cancel_button;                          // Command2 "Abbrechen"

signals:
    // LoadOptions read manager_posx (the main window's splitter).
    void manager_position_read(int x);
    // The window hid itself (the main window takes the focus).
    void window_hidden();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void read_options();
    void show_page(int tab);
    void show_fields();
    void take_widgets();
    void watch_field(QLineEdit* field, PointRule rule);
    void hide_window();

    UserPort& user_;
    OptionValues& values_;
    QString read_path_, write_path_;
    std::array<QString, 5> last_accepted_;
    std::array<bool, 5> guard_ {};
};

} // namespace korvida
