// The file dialog's filters from the program's filter lists.
#include "mainwindow/file_dialog_filters.h"

#include <QFileDialog>

namespace korvida {

QStringList dialog_name_filters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!p.trimmed().isEmpty())
                    patterns << p.trimmed();
        // The dialog takes the patterns from the last brackets and, with
        // their details hidden, shows what stands before them: the name.
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

QStringList set_dialog_filters(QFileDialog& dialog, const QString& filter)
{
    const QStringList filters = dialog_name_filters(filter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    return filters;
}

int chosen_filter_index(const QFileDialog& dialog, const QStringList& filters)
{
    // The dialog names the chosen filter by what it shows, the name alone.
    const QString chosen = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& f = filters[i];
        if (chosen == f || chosen == f.left(f.lastIndexOf(QLatin1Char('('))).trimmed())
            return static_cast<int>(i) + 1;
    }
    return 0;
}

} // namespace korvida
