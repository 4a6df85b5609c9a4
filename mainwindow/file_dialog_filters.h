// The filters of the program's file dialog from the program's own filter
// lists ("Name|patterns|Name|patterns", patterns separated by ";"). The
// dialog reads a filter's patterns from the brackets of its name, separated
// by spaces: "Excellon (*.exc;*.drl)" would be one pattern that matches no
// file. The names stay as the user knows them; the patterns the dialog
// filters by are the list's own.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

namespace korvida {

// The dialog's filters, one per entry of the list: "NAME (p1 p2 ...)".
QStringList dialog_name_filters(const QString& filter);

// Gives the dialog the list's filters, each shown by its name alone; gives
// the filters as set, in the list's order.
QStringList set_dialog_filters(QFileDialog& dialog, const QString& filter);

// The 1-based entry of the list the dialog's chosen filter is, 0 for none.
int chosen_filter_index(const QFileDialog& dialog, const QStringList& filters);

} // namespace korvida
