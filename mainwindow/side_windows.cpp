// Side windows: a frame without border with its caption and its list.
#include "mainwindow/side_windows.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvida {

SideWindow::SideWindow(const QString& name, const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("Caption"));
    list = new QTreeWidget(this);
    list->setObjectName(name == QStringLiteral("frmObjManager") ? QStringLiteral("ExtLV1")
                                                                 : QStringLiteral("TreeView1"));
    list->setRootIsDecorated(false);
    list->header()->setStretchLastSection(true);
    list->setHeaderHidden(name != QStringLiteral("frmObjManager"));
    if (name == QStringLiteral("frmObjManager"))
        list->setHeaderLabels({QStringLiteral("Objekt"), QStringLiteral("Wz"), QStringLiteral("Korr."),
                               QStringLiteral("Vorschub")});
    layout->addWidget(title);
    layout->addWidget(list, 1);
}

} // namespace korvida
